// The button controls, the image control, the mark strip and the colour editor, driven
// through their click catchers and read back from what they paint.

#include <QEvent>
#include <QWidget>

#include "controls/clsColorEdit.h"
#include "controls/clsPushButton.h"
#include "controls/ctlMarkUnMark.h"
#include "controls/ctlPushButton.h"
#include "controls/ctlVLImage.h"
#include "output/ProgramGlobals.h"
#include "output/clsButtonFace.h"
#include "common/ControlsTestSupport.h"

namespace {

// Counts the paint events of the one widget it is installed on, not those of its children.
// Returning false lets each event go on to the widget, so counting does not change the painting.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// The text and shape buttons take a loaded face by shared pointer, whereas the picture and colour
// buttons take a face name.
std::shared_ptr<clsButtonFace> SharedFace(const std::string& name)
{
    auto face = std::make_shared<clsButtonFace>();
    face->Load(name);
    return face;
}

enum class Kind { Picture, Text, Color, Shape };

// The name becomes the suffix of the parameterized test; the face names both the control's images
// and the StagedFaces they are checked against.
struct ControlCase {
    const char* name;
    Kind kind;
    const char* face;
};

// One control of each kind on a shown window.
struct ControlHarness {
    // Declared before control so that it is destroyed after it. The window is the control's Qt
    // parent, and in the other order it would delete the control first and the unique_ptr would
    // delete it again.
    QWidget window;
    std::unique_ptr<ctlButtonBase> control;
    int clicks = 0;
    // The face showing at the moment Click arrives, which can't be read once the handler has
    // returned.
    FaceState stateInHandler = FaceState::None;

    explicit ControlHarness(const ControlCase& c)
    {
        window.resize(300, 200);
        switch (c.kind) {
        case Kind::Picture: {
            auto b = std::make_unique<ctlPushButton>(&window);
            b->setToolTip("Save");
            // Top comes before left: 30, 20 ends up as a geometry at x 20, y 30.
            b->ButtonSetup(30, 20, c.face, "png");
            control = std::move(b);
            break;
        }
        case Kind::Text: {
            auto b = std::make_unique<ctlPushButtonText>(&window);
            // The last argument is the top of the label: on a face 25 high, 5 leaves the label 20
            // high.
            b->ButtonSetup(30, 20, SharedFace(c.face), "Cancel", 5);
            control = std::move(b);
            break;
        }
        case Kind::Color: {
            auto b = std::make_unique<ctlPushButtonColor>(&window);
            // Starts with a white swatch at (8, 8), 34 wide and 19 high.
            b->ButtonSetup(30, 20, c.face, "png", 0xFFFFFF, 8, 8, 34, 19, true);
            control = std::move(b);
            break;
        }
        case Kind::Shape: {
            auto b = std::make_unique<ctlPushButtonShape>(&window);
            b->ButtonSetup(30, 20, 5, SharedFace(c.face));
            control = std::move(b);
            break;
        }
        }
        QObject::connect(control.get(), &ctlButtonBase::Click, [this] {
            ++clicks;
            stateInHandler = control->DisplayState();
        });
        window.show();
    }
};

class ButtonControl : public ControlsFixture, public ::testing::WithParamInterface<ControlCase> {};

// Runs one control through its life in order, and the click count carries over from step to step:
// it reaches 1 with the first release and must stay there.
TEST_P(ButtonControl, PressReleaseClickAndDisable)
{
    ControlHarness h(GetParam());
    ctlButtonBase& b = *h.control;
    const StagedFaces faces(GetParam().face);
    EXPECT_EQ(b.geometry(), QRect(20, 30, faces.ready.width(), faces.ready.height()));
    EXPECT_EQ(b.DisplayState(), FaceState::Ready);

    Press(b.Catcher());
    EXPECT_EQ(b.DisplayState(), FaceState::Depressed);
    Release(b.Catcher());
    EXPECT_EQ(h.clicks, 1);
    // The button is back on its ready face before Click is sent, so a handler never sees it
    // depressed.
    EXPECT_EQ(h.stateInHandler, FaceState::Ready);

    // Letting go outside the button cancels the click but still lifts the face.
    Press(b.Catcher());
    Release(b.Catcher(), {-30, -30});
    EXPECT_EQ(h.clicks, 1);
    EXPECT_EQ(b.DisplayState(), FaceState::Ready);

    // Lets the paints caused by showing and pressing run out first, or they would be counted
    // below.
    QTest::qWait(20);
    PaintCounter counter;
    b.installEventFilter(&counter);
    // Already enabled, so this must not repaint. Events are processed before the check because a
    // requested update is only painted from the event loop.
    b.SetEnabled(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);

    // A grey button ignores press and release, so the count remains 1.
    b.SetEnabled(false);
    EXPECT_EQ(b.DisplayState(), FaceState::Grey);
    Press(b.Catcher());
    Release(b.Catcher());
    EXPECT_EQ(h.clicks, 1);
    b.SetEnabled(true);
    EXPECT_EQ(b.DisplayState(), FaceState::Ready);
}

const ControlCase kControls[] = {
    {"Picture", Kind::Picture, "PageSaveAs"},
    {"Text", Kind::Text, "Button88X25"},
    {"Color", Kind::Color, "AlbumBGColor"},
    {"Shape", Kind::Shape, "ShapeSmall"},
};

// Without the name function the cases would be numbered; with it a failure reads as
// Table/ButtonControl.PressReleaseClickAndDisable/Shape, for example. The names must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(Table, ButtonControl, ::testing::ValuesIn(kControls),
                         [](const auto& info) { return std::string(info.param.name); });

// Compares the whole grabbed control with the staged images: R, D and G stand for the ready,
// depressed and grey faces.
TEST_F(ControlsFixture, PictureControlPaintsItsFacesExactly)
{
    ControlHarness h({"Picture", Kind::Picture, "PageSaveAs"});
    const StagedFaces faces("PageSaveAs");
    EXPECT_EQ(faces.Which(h.control->grab().toImage()), 'R');
    EXPECT_EQ(h.control->Catcher()->toolTip(), "Save");
    Press(h.control->Catcher());
    EXPECT_EQ(faces.Which(h.control->grab().toImage()), 'D');
    Release(h.control->Catcher());
    h.control->SetEnabled(false);
    EXPECT_EQ(faces.Which(h.control->grab().toImage()), 'G');
}

TEST_F(ControlsFixture, TextControlInsetsItsLabel)
{
    ControlHarness h({"Text", Kind::Text, "Button88X25"});
    auto& b = static_cast<ctlPushButtonText&>(*h.control);
    EXPECT_EQ(b.TextLabel()->geometry(), QRect(0, 5, 88, 20));
    // The inset is taken from both sides of the 88-pixel face: a left of 10 leaves 88 - 20 = 68,
    // and 7 leaves 74.
    const std::pair<int, int> insets[] = {{10, 68}, {0, 88}, {7, 74}};
    for (const auto& [left, width] : insets) {
        b.SetTextLeft(left);
        EXPECT_EQ(b.TextLeft(), left);
        EXPECT_EQ(b.TextLabel()->width(), width);
    }
    // Disabling the button must leave the label widget itself enabled and its text unchanged.
    b.SetEnabled(false);
    EXPECT_TRUE(b.TextLabel()->isEnabled());
    EXPECT_EQ(b.TextContent(), "Cancel");
}

TEST_F(ControlsFixture, ColourSwatchKeepsItsColourWhileTransparent)
{
    ControlHarness h({"Color", Kind::Color, "AlbumBGColor"});
    auto& b = static_cast<ctlPushButtonColor&>(*h.control);
    EXPECT_EQ(b.Swatch()->geometry(), QRect(8, 8, 34, 19));
    // The middle of the swatch: 8 + 34 / 2 = 25 and 8 + 19 / 2 = 17. Each call grabs the control
    // anew, so it shows the current state.
    auto swatchPixel = [&] { return h.control->grab().toImage().pixelColor(25, 17); };
    EXPECT_EQ(swatchPixel(), QColor(Qt::white));

    // A colour set while the swatch is hidden must be remembered without being painted, and appear
    // once the swatch is shown again.
    b.SetSwatchVisible(false);
    b.SetSwatchColor(0x00FF00);
    EXPECT_NE(swatchPixel(), QColor(Qt::green));
    EXPECT_EQ(b.SwatchColor(), 0x00FF00);
    b.SetSwatchVisible(true);
    EXPECT_EQ(swatchPixel(), QColor(Qt::green));

    // The swatch and the catcher are both hidden, so the grab must match the plain grey face
    // exactly.
    b.SetEnabled(false);
    EXPECT_TRUE(b.Swatch()->isHidden());
    EXPECT_TRUE(b.Catcher()->isHidden());
    EXPECT_EQ(StagedFaces("AlbumBGColor").Which(h.control->grab().toImage()), 'G');
    b.SetEnabled(true);
    EXPECT_FALSE(b.Swatch()->isHidden());
}

// Disabled, the button keeps its shape, drawn in grey on the grey face: never an empty button.
TEST_F(ControlsFixture, ShapeControlDrawsItsShapeInGreyWhenDisabled)
{
    ControlHarness h({"Shape", Kind::Shape, "ShapeSmall"});
    auto& b = static_cast<ctlPushButtonShape&>(*h.control);
    const StagedFaces faces("ShapeSmall");
    // Shape 0, the plain rectangle, in black inside the 5-pixel inset.
    QImage shown = b.grab().toImage();
    EXPECT_EQ(shown.pixelColor(5, 20), QColor(Qt::black));
    // The question mark means that no bare face matches, since the shape is drawn over it.
    EXPECT_EQ(faces.Which(shown), '?');
    const int32_t grey = gColorGrey;
    // A known grey replaces the program's own before the button is disabled, so that the exact
    // pixel can be checked. Its three bytes are equal, so channel order plays no part. The old
    // value is put back below, as other code shares this global.
    gColorGrey = 0x808080;
    b.SetEnabled(false);
    const QImage disabled = b.grab().toImage();
    EXPECT_EQ(disabled.pixelColor(5, 20), QColor(128, 128, 128));
    EXPECT_EQ(faces.Which(disabled), '?') << "the grey face with the shape on it";
    gColorGrey = grey;
    b.SetEnabled(true);
    EXPECT_EQ(b.grab().toImage().pixelColor(5, 20), QColor(Qt::black));

    QTest::qWait(20);
    PaintCounter counter;
    b.installEventFilter(&counter);
    // Number 0 and colour 0, black, are what the button already has, so neither call may cause a
    // paint.
    b.SetShapeNumber(0);
    b.SetShapeColor(0);
    EXPECT_EQ(counter.paints, 0);
    // Colours carry red in the low byte, so 0x0000FF is red and not blue.
    b.SetShapeColor(0x0000FF);
    EXPECT_EQ(b.grab().toImage().pixelColor(5, 20), QColor(Qt::red));
}

TEST_F(ControlsFixture, ImageControlShowsItsPictureAndStopsWhenDisabled)
{
    QWidget window;
    window.resize(400, 100);
    ctlVLImage image(&window);
    image.CtlSetup(39, 0, "AlbumTitlebar.png");
    window.show();
    // The first setup argument is the top, 39, and the second the left, 0; the size matches the
    // staged image.
    EXPECT_EQ(image.geometry(), QRect(0, 39, 400, 15));
    // Both sides are brought to RGB32, because QImage's comparison also depends on the format and
    // alpha.
    EXPECT_EQ(image.grab().toImage().convertToFormat(QImage::Format_RGB32), StagedImage("AlbumTitlebar.png"));

    int clicks = 0, downs = 0;
    QPoint downAt;
    QObject::connect(&image, &ctlVLImage::Click, [&] { ++clicks; });
    QObject::connect(&image, &ctlVLImage::MouseDown, [&](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        ++downs;
        downAt = {x, y};
    });
    // The position is given relative to the catcher and must reach MouseDown unchanged.
    Press(image.Catcher(), {30, 7});
    Release(image.Catcher(), {30, 7});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(downAt, QPoint(30, 7));

    // Unlike the buttons, a disabled image has no grey face: it stops sending events but goes on
    // painting the same picture.
    image.SetEnabled(false);
    Press(image.Catcher());
    Release(image.Catcher());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(image.grab().toImage().convertToFormat(QImage::Format_RGB32), StagedImage("AlbumTitlebar.png"));
}

TEST_F(ControlsFixture, MarkStripStacksItsButtonsAndSelects)
{
    std::vector<std::string> calls;
    ControlHosts& hosts = GetControlHosts();
    hosts.pageSelectAll = [&] { calls.push_back("all"); };
    hosts.pageUnSelectAll = [&] { calls.push_back("none"); };
    hosts.pageSelectPictures = [&] { calls.push_back("pictures"); };
    hosts.pageSelectCaptions = [&] { calls.push_back("captions"); };

    ctlMarkUnMark mark;
    mark.PseudoFormLoad();
    mark.show();
    const char* faces[] = {"MarkEverything", "MarkNothing", "MarkPictures", "MarkCaptions"};
    // Each button begins where the one above ends, so top sums the heights and after the loop
    // equals the height expected of the whole strip.
    int top = 0;
    for (int i = 0; i < 4; ++i) {
        const StagedFaces staged(faces[i]);
        const QRect r(0, top, staged.ready.width(), staged.ready.height());
        EXPECT_EQ(mark.Catcher(ctlMarkUnMark::Button(i))->geometry(), r) << faces[i];
        EXPECT_EQ(staged.Which(mark.Surface().copy(r)), 'R') << faces[i];
        top += staged.ready.height();
    }
    EXPECT_EQ(mark.size(), QSize(StagedImage("MarkEverythingReady.png").width(), top));

    // The buttons are pressed from top to bottom with a tick of the owner host after each, so
    // calls must list the four commands in the same order.
    for (int i : {0, 1, 2, 3}) {
        Press(mark.Catcher(ctlMarkUnMark::Button(i)));
        Release(mark.Catcher(ctlMarkUnMark::Button(i)));
        ownerHost->Tick();
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"all", "none", "pictures", "captions"}));

    // The strip sets all four again even to the value it holds.
    mark.SetEnabled(false);
    // One button is enabled behind the strip's back. If the strip skipped the second
    // SetEnabled(false) as no change, this button would stay enabled.
    mark.PushButton(ctlMarkUnMark::Pictures).SetEnabled(true);
    mark.SetEnabled(false);
    for (int i : {0, 1, 2, 3})
        EXPECT_FALSE(mark.PushButton(ctlMarkUnMark::Button(i)).Enabled());
}

TEST_F(ControlsFixture, ColourEditorOpensOnTheColourAndKeepsItOnCancel)
{
    std::optional<int32_t> answer;
    int32_t opened = -1;
    // Stands in for the colour dialog, noting the colour it is opened on and returning answer. It
    // holds references to local variables, so the saved dialog is restored before the test ends.
    const auto saved = clsColorEdit::SetColorDialog([&](int32_t initial) {
        opened = initial;
        return answer;
    });
    clsColorEdit edit;
    edit.SetRed(255);
    edit.SetGreen(0);
    edit.SetBlue(0);

    // No value means the dialog was cancelled: Edit() returns false and the channels keep 255, 0,
    // 0, which the dialog was given as 0x0000FF.
    answer = std::nullopt;
    EXPECT_FALSE(edit.Edit());
    EXPECT_EQ(opened, 0x0000FF);
    EXPECT_EQ(std::tuple(edit.Red(), edit.Green(), edit.Blue()), std::tuple(255, 0, 0));

    answer = 0xFFFFFF;
    EXPECT_TRUE(edit.Edit());
    EXPECT_EQ(std::tuple(edit.Red(), edit.Green(), edit.Blue()), std::tuple(255, 255, 255));

    // The dialog opens on the white accepted before. The answer is then split from the low byte
    // up: red 0x30, green 0x20, blue 0x10.
    answer = 0x102030;
    EXPECT_TRUE(edit.Edit());
    EXPECT_EQ(opened, 0xFFFFFF);
    EXPECT_EQ(std::tuple(edit.Red(), edit.Green(), edit.Blue()), std::tuple(0x30, 0x20, 0x10));
    clsColorEdit::SetColorDialog(saved);
}

} // namespace
