// A test dialog on the skinned frame: its keys, buttons, placement and the layout of the
// program's dialogs on their real backgrounds.

#include <QCloseEvent>
#include <QLineEdit>
#include <QTimer>
#include <cmath>

#include "controls/StoredPictures.h"
#include "dialogs/SkinnedDialog.h"
#include "common/ControlsTestSupport.h"

namespace {

// An entry dialog as the number dialogs build it.
struct EntryDialog : SkinnedDialog {
    // The sense decides what ResultFlag reports: with Cancelled it is true after a refusal, with
    // Accepted it is true after an OK. Tests that pass nothing get Cancelled.
    explicit EntryDialog(Sense sense = Sense::Cancelled) : SkinnedDialog(sense)
    {
        LoadBackground("Dialog220x160.jpg");
        // The numbers are left 66, then top 60, the reverse of the order AddOKCancel takes on the
        // next line.
        AddInputBox(StoredPicture("InputBox88x23"), 66, 60);
        // Top 111, then left 18. OK's face lands at x 18 and Cancel's at x 115, which is 18 plus
        // the face's 88 plus a gap of 9.
        AddOKCancel(111, 18);
    }
};

// Counts the keys that reach a widget.
struct KeySpy : QObject {
    std::vector<int> keys;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress)
            keys.push_back(static_cast<QKeyEvent*>(e)->key());
        // Returning false lets the key go on to the watched box, so the spy records without
        // changing what is typed.
        return false;
    }
};

// The top rows of a face, above where a text label lies over it.
QImage FaceTop(const QImage& image, int left, int top)
{
    // QImage compares images of different formats as unequal, so both sides of a comparison are
    // brought to RGB32 here. The 88 is the width of a button face.
    return image.copy(left, top, 88, 5).convertToFormat(QImage::Format_RGB32);
}

enum class Act { OK, Cancel, Esc, Enter };

struct AskCase {
    const char* name;
    Act act;
    SkinnedDialog::Sense sense;
    bool answer;
    bool flag;
};

class DialogAsk : public ControlsFixture, public ::testing::WithParamInterface<AskCase> {};

TEST_P(DialogAsk, AnswerAndFlag)
{
    const AskCase& c = GetParam();
    EntryDialog dialog(c.sense);
    KeySpy spy;
    dialog.InputBox()->installEventFilter(&spy);
    // ShowModal blocks until the dialog is hidden, so the typing and the answer are queued first
    // and run once its event loop turns.
    QTimer::singleShot(0, &dialog, [&] {
        QTest::keyClicks(dialog.InputBox(), "12");
        switch (c.act) {
        case Act::OK:
        case Act::Cancel: {
            ClickCatcher* catcher = dialog.ButtonCatcher(c.act == Act::OK ? 0 : 1);
            Press(catcher);
            Release(catcher);
            break;
        }
        case Act::Esc: QTest::keyClick(dialog.InputBox(), Qt::Key_Escape); break;
        case Act::Enter: QTest::keyClick(dialog.InputBox(), Qt::Key_Return); break;
        }
    });
    EXPECT_EQ(dialog.ShowModal(), c.answer);
    EXPECT_EQ(dialog.ResultFlag(), c.flag);
    EXPECT_FALSE(dialog.isVisible());
    // The typed text outlives the closing, after a refusal as well as after an OK, so a caller can
    // read it once ShowModal has returned.
    EXPECT_EQ(dialog.InputBox()->text(), "12");
    // Just the two digits may arrive: Esc and Enter have to be taken before they reach the box's
    // filter.
    EXPECT_EQ(spy.keys, (std::vector<int>{Qt::Key_1, Qt::Key_2}));
}

using S = SkinnedDialog::Sense;
// The flag is true where the outcome matches the sense. OK gives answer true with either sense,
// but flag true with Accepted and false with Cancelled; Cancel and Esc turn both round.
const AskCase kAsks[] = {
    {"OKOnCancelledSense", Act::OK, S::Cancelled, true, false},
    {"CancelOnCancelledSense", Act::Cancel, S::Cancelled, false, true},
    {"EscOnCancelledSense", Act::Esc, S::Cancelled, false, true},
    {"EnterOnCancelledSense", Act::Enter, S::Cancelled, true, false},
    {"OKOnAcceptedSense", Act::OK, S::Accepted, true, true},
    {"CancelOnAcceptedSense", Act::Cancel, S::Accepted, false, false},
    {"EscOnAcceptedSense", Act::Esc, S::Accepted, false, false},
    {"EnterOnAcceptedSense", Act::Enter, S::Accepted, true, true},
};

INSTANTIATE_TEST_SUITE_P(Table, DialogAsk, ::testing::ValuesIn(kAsks),
                         [](const auto& info) { return std::string(info.param.name); });

// Every way a dialog can be hidden without its OK, on a showing that follows an accepted one:
// each showing asks afresh, so each gives the quiet answer.
enum class Ending { Reject, DoneRejected, DoneAccepted, WindowManagerClose, HideFromOutside, Cancel, Esc };

struct EndingCase {
    const char* name;
    Ending ending;
};

class DialogEnding : public ControlsFixture,
                     public ::testing::WithParamInterface<std::tuple<EndingCase, SkinnedDialog::Sense>> {};

void End(EntryDialog& dialog, Ending ending)
{
    switch (ending) {
    case Ending::Reject: dialog.reject(); break;
    case Ending::DoneRejected: dialog.done(QDialog::Rejected); break;
    // Qt's own accepted code does not count as the dialog's OK: this ending is expected to give
    // the same refusal as the others.
    case Ending::DoneAccepted: dialog.done(QDialog::Accepted); break;
    case Ending::WindowManagerClose: {
        // As the window system delivers the title bar's close or Alt+F4.
        QCloseEvent close;
        QCoreApplication::sendEvent(dialog.windowHandle(), &close);
        break;
    }
    case Ending::HideFromOutside: dialog.hide(); break;
    case Ending::Cancel:
        QTest::mousePress(dialog.ButtonCatcher(1), Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseRelease(dialog.ButtonCatcher(1), Qt::LeftButton, {}, QPoint(2, 2));
        break;
    case Ending::Esc: QTest::keyClick(dialog.InputBox(), Qt::Key_Escape); break;
    }
}

TEST_P(DialogEnding, GivesTheQuietAnswerAfterAnAcceptedShowing)
{
    const auto& [c, sense] = GetParam();
    EntryDialog dialog(sense);
    // The first showing is accepted with Enter so that a true answer is left behind; a second
    // showing that failed to reset it would return true below.
    QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(dialog.InputBox(), Qt::Key_Return); });
    ASSERT_TRUE(dialog.ShowModal());
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(dialog.isVisible());
        End(dialog, c.ending);
    });
    // A dialog left up would keep the modal loop running: the guard ends the test instead.
    QTimer guard;
    // The guard is a local declared after the dialog, so it is destroyed before it and cannot fire
    // once the test has returned.
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &dialog, [&] {
        ADD_FAILURE() << "still shown";
        dialog.Accept();
    });
    guard.start(5000);
    EXPECT_FALSE(dialog.ShowModal());
    // A refusal sets the flag with the Cancelled sense and leaves it false with the Accepted
    // sense, whatever the first showing had set.
    EXPECT_EQ(dialog.ResultFlag(), sense == SkinnedDialog::Sense::Cancelled);
    EXPECT_FALSE(dialog.isVisible());
}

const EndingCase kEndings[] = {
    {"Reject", Ending::Reject},
    {"DoneRejected", Ending::DoneRejected},
    {"DoneAccepted", Ending::DoneAccepted},
    {"WindowManagerClose", Ending::WindowManagerClose},
    {"HideFromOutside", Ending::HideFromOutside},
    {"Cancel", Ending::Cancel},
    {"Esc", Ending::Esc},
};

// Seven endings by two senses give 14 tests, named like RejectOnCancelledSense; the sense is part
// of the name because gtest needs the names to be unique.
INSTANTIATE_TEST_SUITE_P(
    Table, DialogEnding,
    ::testing::Combine(::testing::ValuesIn(kEndings), ::testing::Values(S::Cancelled, S::Accepted)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == S::Cancelled ? "OnCancelledSense" : "OnAcceptedSense");
    });

// A first showing hidden from outside refuses too: the answer starts quiet.
TEST_F(ControlsFixture, FirstShowingHiddenFromOutsideIsRefused)
{
    for (const S sense : {S::Cancelled, S::Accepted}) {
        // A new dialog for each sense, so that no earlier showing can have set the answer.
        EntryDialog dialog(sense);
        QTimer::singleShot(0, &dialog, [&] { dialog.hide(); });
        EXPECT_FALSE(dialog.ShowModal());
    }
}

TEST_F(ControlsFixture, OKHidesOnlyOnTheTickAfterTheClick)
{
    EntryDialog dialog;
    // Shown with show() and not ShowModal, so no event loop runs between the click and the tick,
    // and the state in between can be checked.
    dialog.show();
    Press(dialog.ButtonCatcher(0));
    Release(dialog.ButtonCatcher(0));
    EXPECT_TRUE(dialog.isVisible());
    // The tick is given by hand. The release alone has only recorded the click; this call carries
    // it out and hides the dialog.
    dialog.ButtonClickHost().Tick();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.ResultFlag());
}

TEST_F(ControlsFixture, ReshownDialogKeepsFacesAndTexts)
{
    EntryDialog dialog;
    // The caption is changed before the first showing, so the check at the end also proves that
    // showing again does not put back "Cancel".
    dialog.Button(1).SetTextContent("Delete It!");
    dialog.show();
    dialog.Refuse();
    dialog.show();
    const QImage ready = StagedImage("FXSetMattingWidthReady.png");
    // Both faces must be drawn in their ready state after the second showing: OK at (18, 111) and
    // Cancel at (115, 111), as EntryDialog placed them.
    EXPECT_EQ(FaceTop(dialog.ButtonSurface().Surface(), 18, 111), FaceTop(ready, 0, 0));
    EXPECT_EQ(FaceTop(dialog.ButtonSurface().Surface(), 115, 111), FaceTop(ready, 0, 0));
    EXPECT_EQ(dialog.ButtonText(0)->text(), "OK");
    EXPECT_EQ(dialog.ButtonText(1)->text(), "Delete It!");
    EXPECT_FALSE(dialog.ButtonText(0)->isHidden());
}

TEST_F(ControlsFixture, WindowsWithoutTheFlagIgnoreEscAndEnter)
{
    // With NoKeys neither key may close the window, even though it has an Exit button that could
    // have been taken as the answer.
    SkinnedDialog dialog(SkinnedDialog::Sense::NoKeys);
    dialog.LoadBackground("Dialog300x240.jpg");
    dialog.AddButton(206, 106, "Exit");
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(ControlsFixture, PlacedFromTheToolWindow)
{
    EntryDialog dialog;
    PlaceToolWindow(QPoint(100, 200));
    // The offsets are added to the tool window's corner: 100 + 51 = 151 across and 200 + 309 = 509
    // down.
    dialog.PlaceByToolWindow(51, 309);
    EXPECT_EQ(dialog.pos(), QPoint(151, 509));
    RecordingToolWindow notLoaded;  // no tool window loaded: an empty frame
    notLoaded.Install();
    dialog.PlaceByToolWindow(0, 0);
    // Without a tool window to measure from, the dialog goes to the corner of the usable screen
    // area, which leaves out panels and docks.
    EXPECT_EQ(dialog.pos(), QGuiApplication::primaryScreen()->availableGeometry().topLeft());
}

TEST_F(ControlsFixture, TextBoxLiesThreePixelsInsideItsFrame)
{
    EntryDialog dialog;
    // The frame is 88 x 23 at (66, 60). Three pixels off each side give left 69, top 63, width 88
    // - 6 = 82 and height 23 - 6 = 17.
    EXPECT_EQ(dialog.InputBox()->geometry(), QRect(69, 63, 82, 17));
    EXPECT_EQ(dialog.InputBox()->text(), "");
    dialog.show();
    dialog.activateWindow();
    // Keyboard focus is given only in an active window, so a failure stops the test here; without
    // focus, focusWidget() below could be null.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The shown dialog's keys go to its text box.
    EXPECT_TRUE(dialog.InputBox()->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), "42");
    EXPECT_EQ(dialog.InputBox()->text(), "42");
}

// The program's dialogs: background, buttons (caption, top, left).
struct LayoutCase {
    const char* dialog;
    const char* background;   // a program graphic, or a stored picture's name
    bool stored;
    std::vector<std::tuple<const char*, int, int>> buttons;
};

// In the default rounding mode nearbyint takes a half to the even neighbour: a width of 301 gives
// (301 - 88) / 2 = 106.5 and so 106, while 303 gives 107.5 and so 108.
int HalfEven(double v)
{
    return int(std::nearbyint(v));
}

TEST_F(ControlsFixture, ButtonLayoutsOnTheirBackgrounds)
{
    const int recapWidth = StagedImage("SummaryBackground.jpg").width();
    // Each button is caption, top, left. The pairs keep 97 pixels between their left edges, as
    // AddOKCancel does; a single button is centred by (300 - 88) / 2 = 106.
    const LayoutCase layouts[] = {
        {"frmBigNumIn", "Dialog220x160.jpg", false, {{"OK", 111, 18}, {"Cancel", 111, 115}}},
        {"frmSmallNumIn", "Dialog220x160.jpg", false, {{"OK", 107, 18}, {"Cancel", 107, 115}}},
        {"frmConfirm", "Dialog220x160.jpg", false, {{"OK", 61, 17}, {"Cancel", 61, 114}}},
        {"frmFormatLoad", "Dialog300x240.jpg", false, {{"OK", 204, 58}, {"Cancel", 204, 155}}},
        {"frmFormatSave", "Dialog300x240.jpg", false, {{"OK", 96, 58}, {"Cancel", 96, 155}}},
        {"frmAlbumName", "Dialog300x240.jpg", false, {{"OK", 148, 58}, {"Cancel", 148, 155}}},
        {"frmAddAlbum", "Dialog300x240.jpg", false, {{"OK", 184, 58}, {"Cancel", 184, 155}}},
        {"frmFatalErrorMsg", "Dialog300x240.jpg", false, {{"Exit", 206, (300 - 88) / 2}}},
        {"frmRecap", "SummaryBackground.jpg", false, {{"Done", 399, HalfEven((recapWidth - 88) / 2.0)}}},
        {"frmLicence", "Dialog300x240.jpg", false, {{"Exit", 206, 106}}},
        {"frmAbout", "About", true, {{"OK", 224, 126}}},
    };
    const QImage ready = StagedImage("FXSetMattingWidthReady.png");
    // The centred positions in the table are worked out with 88, so a face of another width would
    // make them wrong.
    ASSERT_EQ(ready.width(), 88);
    for (const LayoutCase& l : layouts) {
        SCOPED_TRACE(l.dialog);
        SkinnedDialog dialog(SkinnedDialog::Sense::Cancelled);
        const QImage background = l.stored ? StoredPicture(l.background) : StagedImage(l.background);
        if (l.stored)
            dialog.SetBackground(background);
        else
            dialog.LoadBackground(l.background);
        EXPECT_EQ(dialog.size(), background.size());
        std::vector<QRect> placed;
        for (const auto& [caption, top, left] : l.buttons) {
            dialog.AddButton(top, left, caption);
            // QRect wants left before top, the other way round from AddButton and the table.
            const QRect r(left, top, ready.width(), ready.height());
            EXPECT_TRUE(QRect(QPoint(0, 0), background.size()).contains(r)) << caption;
            for (const QRect& other : placed)
                EXPECT_FALSE(r.intersects(other)) << caption;
            placed.push_back(r);
            // The dialog is not shown in this test: AddButton itself has to draw the face on the
            // surface.
            EXPECT_EQ(FaceTop(dialog.ButtonSurface().Surface(), left, top), FaceTop(ready, 0, 0)) << caption;
        }
        // Pixel (2, 2) lies clear of the buttons in the table, so it must still show the
        // background after they are drawn.
        EXPECT_EQ(dialog.ButtonSurface().Surface().pixel(2, 2),
                  background.convertToFormat(QImage::Format_RGB32).pixel(2, 2));
    }
}

} // namespace

#include "buildtools/ProgramGraphicsTable.h"
#include "controls/ctlMarkUnMark.h"
#include "controls/ctlVLImage.h"

namespace {

// Every graphic the controls and the frame load, recorded as they ask for it, is one the
// build makes.
TEST_F(ControlsFixture, EveryGraphicLoadedIsInTheTable)
{
    std::vector<std::string> loaded;
    // The call returns the observer set before. The lambda refers to the local list, so the old
    // observer has to be put back before the test ends.
    const auto saved = SetProgramGraphicObserver([&](const std::string& f) { loaded.push_back(f); });
    LoadButtonFace();
    FreeButtonFace();
    ctlMarkUnMark mark;
    mark.PseudoFormLoad();
    // Each tab name yields two files, for example "AlbumTitlebar.png" and "AlbumIcon.png".
    for (const char* tab : {"Album", "Page", "Picture", "Caption", "Align", "FX", "Printing"}) {
        ctlVLImage title, icon;
        title.CtlSetup(39, 0, std::string(tab) + "Titlebar.png");
        icon.CtlSetup(0, 0, std::string(tab) + "Icon.png");
    }
    for (const char* background : {"Dialog220x160.jpg", "Dialog300x240.jpg", "SummaryBackground.jpg"}) {
        SkinnedDialog dialog(SkinnedDialog::Sense::Cancelled);
        dialog.LoadBackground(background);
        dialog.AddOKCancel(10, 10);
    }
    SetProgramGraphicObserver(saved);
    // Were nothing recorded, the loop below would pass without checking a single name; the lower
    // bound rules that out.
    EXPECT_GE(loaded.size(), 30u);
    for (const std::string& f : loaded)
        EXPECT_NE(FindGraphicRowForFile(f), nullptr) << f;
}

} // namespace
