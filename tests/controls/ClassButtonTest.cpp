// Windowless buttons driven through their click catchers and their click host's tick,
// checked against the faces read back from the paint host's surface.

#include <QEventLoop>
#include <QTimer>

#include "controls/clsPushButton.h"
#include "common/ControlsTestSupport.h"

namespace {

// Builds one of five button kinds on a watched paint surface and plays letter scripts on it, both
// from a table and in single tests. Input enters through the click catcher or the button's
// setters, a tick of the click host or the real timer lets the button act on it, and one log
// string collects the painted faces and the raised Clicks in the order they happen. Comparing that
// string checks the order as well as the counts. Further tests drive two buttons from one tick and
// follow background, face and labels through hiding, disabling and moving.
enum class Kind { Push, Text, Modal, Radio, BiState };

constexpr int kLeft = 20, kTop = 30;

// One button of a kind on a watching host. A modal text button belongs to a fake dialog
// whose own click host dispatches it; the others go through the owner's host.
struct Harness : DialogButtonHost {
    // Member order matters: the hosts and faces stand before the button, so the button is
    // destroyed first, while the surface and click host it was set up with still exist.
    WatchingHost host;
    ClickHost dialogHost;
    StagedFaces faces{"AlbumNew"};
    ClickCatcher* catcher = new ClickCatcher(&host);
    // A child of host, which deletes it; nothing here may delete it as well.
    QLabel* text = new QLabel(&host);
    std::unique_ptr<ClassButton> button;
    // The host whose Tick reaches this button: dialogHost for a modal button, the owner passed in
    // for the others. Ticking the wrong one would leave the script's clicks unanswered.
    ClickHost* ticks;
    std::string log;
    int clicks = 0;
    bool pressedInHandler = false;
    // Runs inside the next Click only; the slot empties it before calling it.
    std::function<void()> inHandler;

    Harness(Kind kind, ClickHost& owner) : ticks(kind == Kind::Modal ? &dialogHost : &owner)
    {
        host.show();
        switch (kind) {
        case Kind::Push: {
            auto b = std::make_unique<clsPushButton>();
            b->SetControls(catcher, &host);
            b->ButtonSetup(kTop, kLeft, "AlbumNew", "png");
            button = std::move(b);
            break;
        }
        case Kind::Text: {
            auto b = std::make_unique<clsPushButtonText>();
            b->SetControls(catcher, text, &host);
            b->ButtonSetup(kTop, kLeft, "AlbumNew", "png", "Text", 5);
            button = std::move(b);
            break;
        }
        case Kind::Modal: {
            auto b = std::make_unique<clsPushButtonTextModal>();
            b->SetControls(catcher, text, *this);
            b->ButtonSetup(kTop, kLeft, "AlbumNew", "png", "OK", 5);
            button = std::move(b);
            break;
        }
        // Both kinds share PressableButton, so one base pointer sets up either of them.
        case Kind::Radio:
        case Kind::BiState: {
            std::unique_ptr<PressableButton> b;
            if (kind == Kind::Radio)
                b = std::make_unique<clsPushButtonRadio>();
            else
                b = std::make_unique<clsPushButtonBiState>();
            b->SetControls(catcher, &host);
            b->ButtonSetup(kTop, kLeft, "AlbumNew", "png");
            button = std::move(b);
            break;
        }
        }
        QObject::connect(button.get(), &ClassButton::Click, [this] {
            // Logged into the same string as the faces, so "DRC" proves that the ready face was
            // back before Click was raised.
            log += 'C';
            ++clicks;
            // The cast gives null for the push and text kinds, and pressedInHandler then stays
            // false.
            if (auto* p = dynamic_cast<PressableButton*>(button.get()))
                pressedInHandler = p->Pressed();
            // The exchange empties inHandler before the call, so a Click raised from within the
            // nested loop could not start a second loop.
            if (inHandler)
                std::exchange(inHandler, nullptr)();
        });
        // Watching starts after the set-up, so the first ready face is not logged and every log
        // begins with the first change a test causes.
        host.Watch(QRect(kLeft, kTop, faces.ready.width(), faces.ready.height()), faces, &log);
    }
    PaintHost& ButtonSurface() override { return host; }
    ClickHost& ButtonClickHost() override { return dialogHost; }
    char Shown() { return host.Shown(QRect(kLeft, kTop, faces.ready.width(), faces.ready.height()), faces); }
    // Null for Push, Text and Modal, so the script letter S and the pressed check are only for
    // Radio and BiState.
    PressableButton* Pressable() { return dynamic_cast<PressableButton*>(button.get()); }
};

// The default point (2, 2) lies inside the 88 x 25 button; letter O releases at (-20, -20),
// outside it.
void Press(QWidget* w, QPoint at = {2, 2})
{
    QTest::mousePress(w, Qt::LeftButton, {}, at);
}
void Release(QWidget* w, QPoint at = {2, 2})
{
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

// Script letters: P press, U release inside (a click), O release outside, T the host's
// tick, W wait 50 ms with the real timer running, X disable, E enable, S set pressed,
// N a click whose handler runs a nested event loop in which the same button is clicked
// and ticked again; r d g: the face shown now must be ready, depressed, grey.
void RunScript(Harness& h, const std::string& script)
{
    for (char c : script) {
        switch (c) {
        case 'P': Press(h.catcher); break;
        case 'U': Release(h.catcher); break;
        case 'O': Release(h.catcher, {-20, -20}); break;
        case 'T': h.ticks->Tick(); break;
        case 'W': QTest::qWait(50); break;
        case 'X': h.button->SetEnabled(false); break;
        case 'E': h.button->SetEnabled(true); break;
        case 'S': h.Pressable()->SetPressed(true); break;
        case 'N':
            // The lambda runs within the Tick below, while Click is being raised. The zero timer
            // fires once the nested loop turns, plays a whole press, release and tick on the busy
            // button, then quits the loop so that the outer Tick can return.
            h.inHandler = [&h] {
                QEventLoop loop;
                QTimer::singleShot(0, [&] {
                    Press(h.catcher);
                    Release(h.catcher);
                    h.ticks->Tick();
                    loop.quit();
                });
                loop.exec();
            };
            Press(h.catcher);
            Release(h.catcher);
            h.ticks->Tick();
            break;
        case 'r': EXPECT_EQ(h.Shown(), 'R'); break;
        case 'd': EXPECT_EQ(h.Shown(), 'D'); break;
        case 'g': EXPECT_EQ(h.Shown(), 'G'); break;
        // FAIL returns from RunScript only; the calling test goes on to its own checks.
        default: FAIL() << "bad script letter " << c;
        }
    }
}

struct SequenceCase {
    const char* name;
    Kind kind;
    const char* script;
    const char* faces;   // the faces shown, each change once, and C where Click was raised
    int clicks;
    int pressed;         // -1: no pressed state
};

class ClassButtonSequence : public ControlsFixture, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(ClassButtonSequence, FacesAndClicks)
{
    const SequenceCase& c = GetParam();
    Harness h(c.kind, *ownerHost);
    // If the set-up did not paint the ready face, the logged changes would have no known start, so
    // the test stops here.
    ASSERT_EQ(h.Shown(), 'R');
    RunScript(h, c.script);
    EXPECT_EQ(h.log, c.faces);
    EXPECT_EQ(h.clicks, c.clicks);
    // With -1 the check is skipped, as Pressable() is null for those kinds.
    if (c.pressed >= 0) {
        EXPECT_EQ(h.Pressable()->Pressed(), c.pressed == 1);
    }
    // Whatever the script did, no click may be left waiting for a later tick.
    EXPECT_EQ(h.button->ClickPending(), false);
}

// In "NPUT" the N gives DRC, its nested click adds nothing, and PUT gives the second DRC, so two
// clicks. "XPUTgE" logs G on disabling, nothing for the click and R on enabling. BiState
// alternates: D and C for the first click, R and C for the second, D and C for the third, which
// leaves it pressed. In "SPUT" the D comes from SetPressed, and clicking the pressed radio button
// adds neither face nor Click.
const SequenceCase kSequences[] = {
    {"PushQuickClickInOneTick", Kind::Push, "PUT", "DRC", 1, -1},
    {"PushHoldPastTenMs", Kind::Push, "PTWdUTr", "DRC", 1, -1},
    {"PushReleaseOutside", Kind::Push, "PTOTr", "DR", 0, -1},
    {"PushDisabledRaisesNothing", Kind::Push, "XPUTgE", "GR", 0, -1},
    {"PushClickDuringOwnHandlerIgnored", Kind::Push, "NPUT", "DRCDRC", 2, -1},
    {"PushRealTimer", Kind::Push, "PUW", "DRC", 1, -1},
    {"TextQuickClick", Kind::Text, "PUT", "DRC", 1, -1},
    {"TextReleaseOutside", Kind::Text, "PTOT", "DR", 0, -1},
    {"TextDisabled", Kind::Text, "XPUT", "G", 0, -1},
    {"ModalQuickClickOnDialogHost", Kind::Modal, "PUT", "DRC", 1, -1},
    {"ModalHoldPastTenMs", Kind::Modal, "PTdUT", "DRC", 1, -1},
    {"ModalClickDuringOwnHandlerIgnored", Kind::Modal, "N", "DRC", 1, -1},
    {"ModalRealTimer", Kind::Modal, "PUW", "DRC", 1, -1},
    {"RadioClickPresses", Kind::Radio, "PUTd", "DC", 1, 1},
    {"RadioAlreadyPressed", Kind::Radio, "SPUT", "D", 0, 1},
    {"RadioReleaseOutsideStaysDepressed", Kind::Radio, "PTOTd", "D", 0, 0},
    {"RadioDisabled", Kind::Radio, "XPUT", "G", 0, 0},
    {"BiStateThreeClicks", Kind::BiState, "PUTPUTPUT", "DCRCDC", 3, 1},
    {"BiStateRealTimer", Kind::BiState, "PUW", "DC", 1, 1},
};

// The case name becomes the test name, so names must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, ClassButtonSequence, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlsFixture, RadioHandlerSeesPressed)
{
    Harness h(Kind::Radio, *ownerHost);
    RunScript(h, "PUT");
    // Sampled inside the slot, which shows that the state was set before Click was raised; a check
    // after the tick alone could not.
    EXPECT_TRUE(h.pressedInHandler);
}

// Two buttons of one host used within one interval: each still shows depressed, then
// ready, then raises Click, and both stay usable afterwards.
TEST_F(ControlsFixture, TwoButtonsWithinOneTickBothAct)
{
    Harness a(Kind::Push, *ownerHost);
    WatchingHost& host = a.host;
    auto* catcherB = new ClickCatcher(&host);
    clsPushButton b;
    b.SetControls(catcherB, &host);
    // Forty pixels lower, b covers rows 70 to 94 and a rows 30 to 54, so neither watched rectangle
    // sees the other's painting.
    b.ButtonSetup(kTop + 40, kLeft, "AlbumNew", "png");
    std::string logB;
    int clicksB = 0;
    QObject::connect(&b, &ClassButton::Click, [&] {
        logB += 'C';
        ++clicksB;
    });
    host.Watch(QRect(kLeft, kTop + 40, 88, 25), a.faces, &logB);

    Press(a.catcher);
    Release(a.catcher);
    Press(catcherB);
    Release(catcherB);
    // A single tick has to serve both buttons; a host that remembered only the last one used would
    // leave a without its Click.
    ownerHost->Tick();
    EXPECT_EQ(a.log, "DRC");
    EXPECT_EQ(logB, "DRC");
    // A flag left set would let the next tick repeat an old action or block the next click.
    EXPECT_FALSE(a.button->ClickPending() || a.button->MouseDownPending() || a.button->MouseUpPending());
    EXPECT_FALSE(b.ClickPending() || b.MouseDownPending() || b.MouseUpPending());

    // Interleaved: a's press, b's whole click, a's release, in one interval.
    Press(a.catcher);
    Press(catcherB);
    Release(catcherB);
    Release(a.catcher);
    ownerHost->Tick();
    EXPECT_EQ(a.log, "DRCDRC");
    EXPECT_EQ(logB, "DRCDRC");
    EXPECT_EQ(a.clicks, 2);
    EXPECT_EQ(clicksB, 2);
}

TEST_F(ControlsFixture, TickWithoutActionCallsNothing)
{
    Harness h(Kind::Push, *ownerHost);
    // None of these values makes the tick act, yet each is put back to 0, while the pending button
    // stays as it was set.
    for (int action : {0, 4, -1}) {
        ownerHost->SetAction(action);
        ownerHost->SetPushButton(h.button.get());
        ownerHost->Tick();
        EXPECT_EQ(ownerHost->PendingAction(), 0);
    }
    EXPECT_EQ(h.log, "");
    EXPECT_EQ(ownerHost->PendingButton(), h.button.get());
}

TEST_F(ControlsFixture, HidingRestoresTheBackgroundCapturedAtSetUp)
{
    WatchingHost host;
    // Taken before the set-up, because ButtonSetup paints the face over this area.
    const QImage before = host.Surface().copy(kLeft, kTop, 88, 25);
    auto* catcher = new ClickCatcher(&host);
    clsPushButton b;
    b.SetControls(catcher, &host);
    b.ButtonSetup(kTop, kLeft, "AlbumNew", "png");
    StagedFaces faces("AlbumNew");

    QImage red(200, 100, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The red covers the whole button, so the original pixels can come back only from a copy kept
    // since the set-up, not from the surface.
    host.PaintPicture(red, 0, 0);
    b.SetVisible(false);
    EXPECT_EQ(host.Surface().copy(kLeft, kTop, 88, 25), before);
    EXPECT_TRUE(catcher->isHidden());

    b.SetEnabled(false);   // a hidden button still paints its face, and stays hidden
    EXPECT_EQ(faces.Which(host.Surface().copy(kLeft, kTop, 88, 25)), 'G');
    EXPECT_TRUE(catcher->isHidden());
    b.SetVisible(false);
    b.SetVisible(true);
    EXPECT_EQ(faces.Which(host.Surface().copy(kLeft, kTop, 88, 25)), 'G');
    EXPECT_FALSE(catcher->isHidden());
    // Showing the button brings the catcher back but does not enable it: the two states are kept
    // apart.
    EXPECT_FALSE(catcher->isEnabled());
}

TEST_F(ControlsFixture, SettingTheCurrentValueRepaintsNothing)
{
    Harness h(Kind::Text, *ownerHost);
    auto* text = static_cast<clsPushButtonText*>(h.button.get());
    QImage scribble(88, 25, QImage::Format_RGB32);
    scribble.fill(Qt::blue);
    // Blue over the whole face acts as a tracer: any repaint by the two setters would wipe out
    // some of it.
    h.host.PaintPicture(scribble, kLeft, kTop);
    text->SetEnabled(true);
    text->SetVisible(true);
    EXPECT_EQ(h.host.Surface().copy(kLeft, kTop, 88, 25), scribble);
}

// Moving a text button: the background goes back at the old place, the face and both
// labels go to the new one.
struct MoveCase {
    const char* name;
    bool hiddenFirst;
    int textLeft;
    // A value equal to kTop or kLeft means that setter is not called.
    int newTop, newLeft;
};

class TextButtonMove : public ControlsFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(TextButtonMove, LabelsAndFacesFollow)
{
    const MoveCase& c = GetParam();
    Harness h(Kind::Text, *ownerHost);
    auto* b = static_cast<clsPushButtonText*>(h.button.get());
    // The bare background, read from a host that never had a button. copy() makes its own pixels,
    // so the image outlives the host.
    const QImage body = [&] {
        WatchingHost fresh;
        return fresh.Surface().copy(kLeft, kTop, 88, 25);
    }();
    if (c.hiddenFirst)
        b->SetVisible(false);
    b->SetTextLeft(c.textLeft);
    // The label moves at once, before any move of the button: with textLeft 10 it stands at 30,
    // and its width stays 88.
    EXPECT_EQ(h.text->x(), kLeft + c.textLeft);
    EXPECT_EQ(h.text->width(), 88);
    if (c.newTop != kTop)
        b->SetTop(c.newTop);
    if (c.newLeft != kLeft)
        b->SetLeft(c.newLeft);
    // Moving a hidden button shows it again, which the HiddenMovedIsShown case relies on.
    EXPECT_TRUE(b->Visible());
    EXPECT_EQ(h.catcher->geometry(), QRect(c.newLeft, c.newTop, 88, 25));
    // The label starts 5 below the button's top, as given at set-up, and takes the remaining 20 of
    // the 25 rows.
    EXPECT_EQ(h.text->geometry(), QRect(c.newLeft + c.textLeft, c.newTop + 5, 88, 20));
    EXPECT_FALSE(h.text->isHidden());
    EXPECT_EQ(h.faces.Which(h.host.Surface().copy(c.newLeft, c.newTop, 88, 25)), 'R');
    // Holds only while the new place does not overlap the old one, columns 20 to 107 and rows 30
    // to 54; new rows in kMoves must keep to that.
    EXPECT_EQ(h.host.Surface().copy(kLeft, kTop, 88, 25), body);
}

const MoveCase kMoves[] = {
    {"DownVisible", false, 0, 120, kLeft},
    {"RightWithTextLeft", false, 10, kTop, 200},
    {"HiddenMovedIsShown", true, 0, 150, 150},
};

INSTANTIATE_TEST_SUITE_P(Table, TextButtonMove, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlsFixture, TextLabelIsPlainAndKeepsItsColourWhenDisabled)
{
    Harness h(Kind::Text, *ownerHost);
    auto* b = static_cast<clsPushButtonText*>(h.button.get());
    b->SetTextContent("<b>1</b>\r\n2");
    EXPECT_EQ(h.text->textFormat(), Qt::PlainText);
    // The tags stay as literal text and the CR LF pair becomes a single line feed.
    EXPECT_EQ(h.text->text(), "<b>1</b>\n2");
    b->SetEnabled(false);
    // Qt draws a disabled label in the palette's disabled colour, so the label itself has to stay
    // enabled when the button is not.
    EXPECT_TRUE(h.text->isEnabled());
    for (int a : {0, 1, 2}) {
        b->SetAlignment(a);
        EXPECT_EQ(b->Alignment(), a);
    }
}

} // namespace
