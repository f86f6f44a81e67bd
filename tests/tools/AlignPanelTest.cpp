// The align panel on a real album database, on pages of given paper sizes: align, centre,
// space out, nudge with its step and limit per unit, Cascade and Tile.

#include "ToolsTestSupport.h"
#include "model/clsCaption.h"
#include "model/clsImageClip.h"
#include "model/clsPageElement.h"
#include "model/clsUniqueInfo.h"
#include "model/clsUnit.h"
#include "output/clsPrinterInfo.h"
#include "tools/ctlAlignTool.h"
#include "common/LocaleCheck.h"
#include "common/LeastWindows.h"
#include "common/ModalSteps.h"
#include "frame/MessageBox.h"

#include <QWindow>

namespace toolstest {
namespace {

// Fixture for the align panel. Positions and sizes are in twips, 1440 to the inch, and the tests
// compare the model's values and the number of redraws asked for before and after a command.
class AlignPanelTest : public ToolsTest {
protected:
    // The base class has to run first, since it provides the tool window whose align tab is opened
    // here.
    void SetUp() override
    {
        ToolsTest::SetUp();
        tools->ToAlignTab(true);
    }
    ctlAlignTool* Panel() { return tools->psfrmAlignTool(); }
    // The paper in twips: width, height, printable width and height, left and top margins.
    static void Paper(double w, double h, double pw, double ph, double left, double top)
    {
        // The printer information is given in inches, so each twip figure is divided by 1440; a
        // width of 12240 becomes 8.5.
        gPrinterInfo->StorePrinterInfo(w / 1440, h / 1440, pw / 1440, ph / 1440, left / 1440, top / 1440, 600, 600);
    }
    // Adds a picture from a file 100 pixels wide and `h` high. The file's shape sets the height on
    // the page: width 400 with h = 75 gives about 300. The height is part of the file name, so
    // each shape has a file of its own.
    std::shared_ptr<clsPageElement> Picture(double width, double left, double top, int32_t h = 100)
    {
        auto e = AddPicture(PictureFile("Pictures/p100x" + std::to_string(h) + ".png", 100, h));
        e->ImageClip()->RenderWidth(width);
        e->ImageClip()->RenderLeft(left);
        e->ImageClip()->RenderTop(top);
        return e;
    }
    // For a picture this is the edge of the image itself, inside its frame, while for a caption it
    // is the edge of the frame. The two can be compared directly as long as the picture has no
    // frame.
    static double Left(const clsPageElement& e)
    {
        return e.IsPicture() ? e.ImageClip()->RenderLeft() : e.Caption()->FrameLeft();
    }
    static double Top(const clsPageElement& e)
    {
        return e.IsPicture() ? e.ImageClip()->RenderTop() : e.Caption()->FrameTop();
    }
    int32_t Renders() const { return GetLeastWindows().renderRequests; }
    // The width as the picture element keeps it (it rounds what it is given).
    static double Width(const clsPageElement& e)
    {
        return e.IsPicture() ? e.ImageClip()->MattingWidth() : e.Caption()->FrameWidth();
    }
};

TEST_F(AlignPanelTest, AlignLeftPutsThePicturesFrameOnTheCommonEdge)
{
    auto picture = Picture(2000, 3000, 500);
    // The frame makes the outer edge differ from the image's edge: with the image at 3000 the
    // frame starts at 2900. Aligning must work with the outer edge.
    picture->ImageClip()->FrameThickness(100);
    auto caption = AddCaption("Caption", 1500, 4000);
    picture->SelectIt();
    caption->SelectIt();
    Panel()->pbuAlignLeft_Click();
    // The caption is furthest left at 1500 and stays. The picture's frame moves to 1500, and its
    // image, 100 further in, to 1600.
    EXPECT_DOUBLE_EQ(caption->Caption()->FrameLeft(), 1500);
    EXPECT_DOUBLE_EQ(picture->ImageClip()->MattingLeft(), 1500);
    EXPECT_DOUBLE_EQ(picture->ImageClip()->RenderLeft(), 1600);
    EXPECT_DOUBLE_EQ(Raw("tblImageClip", picture->ImageClip()->ID(), "RenderLeft").toDouble(), 1600);

    Panel()->pbuAlignBottom_Click();
    // Taken after the click, so the next two checks show that both bottoms agree. The last check
    // ties them to the right place: the caption began at 4000, far below the picture's bottom near
    // 2600, so the picture is the one that moved.
    const double bottom = std::max(picture->ImageClip()->MattingTop() + picture->ImageClip()->MattingHeight(),
                                   caption->Caption()->FrameTop() + caption->Caption()->FrameHeight());
    EXPECT_DOUBLE_EQ(picture->ImageClip()->MattingTop() + picture->ImageClip()->MattingHeight(), bottom);
    EXPECT_DOUBLE_EQ(caption->Caption()->FrameTop() + caption->Caption()->FrameHeight(), bottom);
    EXPECT_DOUBLE_EQ(caption->Caption()->FrameTop(), 4000);  // the lowest box bottom kept its place
}

TEST_F(AlignPanelTest, OneSelectedElementAlignsNothingAndAsksNoRedraw)
{
    auto picture = Picture(2000, 3000, 500);
    // A second picture that isn't selected, to show that elements outside the selection don't
    // count as partners for aligning.
    Picture(1000, 100, 100);
    picture->SelectIt();
    const int32_t renders = Renders();
    Panel()->pbuAlignLeft_Click();
    Panel()->pbuAlignTop_Click();
    EXPECT_DOUBLE_EQ(picture->ImageClip()->RenderLeft(), 3000);
    EXPECT_EQ(Renders(), renders);
    // With nothing selected, centring, spacing and nudging must also end without asking for a
    // redraw.
    page->UnSelectAll();
    Panel()->pbuCenterHorz_Click();
    Panel()->pbuSpaceHorz_Click();
    Panel()->pbuNudgeLeft_Click();
    EXPECT_EQ(Renders(), renders);
}

TEST_F(AlignPanelTest, CentringUsesTheLandscapePaperAndEachElementByItself)
{
    Paper(12240, 15840, 11520, 15120, 360, 360);
    // Landscape swaps the sides of the paper: centring across now uses 15840 and centring down
    // uses 12240.
    page->IsPortrait(false);
    auto wide = Picture(4000, 0, 0);
    auto narrow = Picture(1000, 0, 0);
    wide->SelectIt();
    narrow->SelectIt();
    Panel()->pbuCenterHorz_Click();
    // Each element is centred by its own width, not as part of a group: about (15840 - 4000) / 2 =
    // 5920 for the wide one and (15840 - 1000) / 2 = 7420 for the narrow one.
    EXPECT_DOUBLE_EQ(wide->ImageClip()->RenderLeft(), (15840 - Width(*wide)) / 2.0);
    EXPECT_DOUBLE_EQ(narrow->ImageClip()->RenderLeft(), (15840 - Width(*narrow)) / 2.0);
    Panel()->pbuCenterVert_Click();
    EXPECT_DOUBLE_EQ(narrow->ImageClip()->RenderTop(), (12240 - narrow->ImageClip()->RenderHeight()) / 2.0);
}

TEST_F(AlignPanelTest, SpaceOutOverTheWholePaperOrThePrintableWidth)
{
    Paper(9000, 12000, 8000, 11000, 500, 500);
    // Added in a different order from their places on the page. Spacing goes by the left edges
    // 100, 2000 and 4000, so the order expected is b, c, a.
    auto a = Picture(500, 4000, 0);
    auto b = Picture(1000, 100, 0);
    auto c = Picture(1500, 2000, 0);
    const double total = Width(*a) + Width(*b) + Width(*c);
    page->SelectAll();
    Panel()->pbuSpaceHorz_Click();
    // Gap (9000 - about 3000) / 4, at least both margins: b, c, a from the gap on.
    const double gap = (9000 - total) / 4;
    EXPECT_DOUBLE_EQ(Left(*b), gap);
    EXPECT_DOUBLE_EQ(Left(*c), gap + Width(*b) + gap);
    EXPECT_DOUBLE_EQ(Left(*a), Left(*c) + Width(*c) + gap);
    EXPECT_NEAR(9000 - (Left(*a) + Width(*a)), gap, 1e-6);
    EXPECT_DOUBLE_EQ(Top(*a), 0);

    // Margins of 2000: the printable width (5000 from 2000) is used, ends on its edges.
    Paper(9000, 12000, 5000, 11000, 2000, 500);
    Panel()->pbuSpaceHorz_Click();
    const double inner = (5000 - total) / 2;
    EXPECT_DOUBLE_EQ(Left(*b), 2000);
    EXPECT_DOUBLE_EQ(Left(*c), 2000 + Width(*b) + inner);
    EXPECT_NEAR(Left(*a) + Width(*a), 7000, 1e-6);

    // One element selected: centred.
    page->UnSelectAll();
    a->SelectIt();
    Panel()->pbuSpaceHorz_Click();
    // Centring goes by the full paper width even with these wide margins: about (9000 - 500) / 2 =
    // 4250.
    EXPECT_DOUBLE_EQ(Left(*a), (9000 - Width(*a)) / 2.0);
}

TEST_F(AlignPanelTest, EqualKeysAreAllPlaced)
{
    Paper(9000, 12000, 8000, 11000, 500, 500);
    // Both pictures have the same left edge. If the sorting kept one element per position, one of
    // the two would be dropped and stay at 300.
    auto a = Picture(1000, 300, 0);
    auto b = Picture(1000, 300, 0);
    page->SelectAll();
    Panel()->pbuSpaceHorz_Click();
    const double gap = (9000 - Width(*a) - Width(*b)) / 3.0;
    // Which of the equal two comes first is left open, so the checks take the smaller and the
    // larger position: about 2333 and 5667.
    EXPECT_DOUBLE_EQ(std::min(Left(*a), Left(*b)), gap);
    EXPECT_DOUBLE_EQ(std::max(Left(*a), Left(*b)), gap + Width(*a) + gap);
}

TEST_F(AlignPanelTest, NudgeShowsAPointUnderAnyLocale)
{
    ExpectCommaLocaleWhereAsked();
    gUniqueInfo.NudgeTwips(0.15 * gCurrentUnit->TwipsPerThis());
    // The distance was set past the panel, so the panel has to be told to show it again.
    Panel()->SetupUnits();
    EXPECT_EQ(Panel()->NudgeSizeText(), "0.15 " + gCurrentUnit->Abbreviation());
}

// One step or one typed value for the nudge distance. Unit 1 is the inch and unit 2 the
// centimetre, and both distances are in that unit, not in twips.
struct NudgeCase {
    const char* name;
    int32_t unit;
    double startUnits;       // the distance before, in the unit
    const char* action;      // "up", "down", "typed <v>"
    double expectedUnits;
};

// Takes the parameter through WithParamInterface because the fixture it extends is already a test
// class.
class NudgeSizes : public AlignPanelTest, public ::testing::WithParamInterface<NudgeCase> {};

TEST_P(NudgeSizes, StepsAndTypedValuesStayWithinTheUnitsRange)
{
    const NudgeCase& c = GetParam();
    // The unit has to be set in the program's settings and loaded as the current unit before
    // SetupUnits runs, since the panel's step and limit depend on it. The start distance follows,
    // because it is converted with the new unit's twips.
    gUniqueInfo.UnitID(c.unit);
    gCurrentUnit->Load(c.unit);
    Panel()->SetupUnits();
    const double perUnit = gCurrentUnit->TwipsPerThis();
    gUniqueInfo.NudgeTwips(c.startUnits * perUnit);
    // Held as a string so that == compares the characters; two plain character pointers would be
    // compared by address.
    const std::string a = c.action;
    if (a == "up")
        Panel()->pbuNudgeSizeUp_Click();
    else if (a == "down")
        Panel()->pbuNudgeSizeDown_Click();
    else {
        // Drops the 6 characters of "typed " and keeps the number, so "typed 0.5" queues 0.5 as
        // the dialog's answer.
        doubles.push_back(std::stod(a.substr(6)));
        Panel()->pbutNudgeSize_Click();
        // The dialog is handed the range it may accept, in the unit shown: 0.05 to 3 inches or 0.1
        // to 8 centimetres.
        EXPECT_DOUBLE_EQ(std::get<1>(nudgeAsked), c.unit == 1 ? 0.05 : 0.1);
        EXPECT_DOUBLE_EQ(std::get<2>(nudgeAsked), c.unit == 1 ? 3 : 8);
    }
    // The distance is kept in twips, and converting there and back need not be exact, hence the
    // small tolerance.
    EXPECT_NEAR(gUniqueInfo.NudgeTwips() / perUnit, c.expectedUnits, 1e-9);
    EXPECT_NEAR(Raw("tblUniqueInfo", 1, "NudgeTwips").toDouble() / perUnit, c.expectedUnits, 1e-9);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f ", c.expectedUnits);
    EXPECT_EQ(Panel()->NudgeSizeText(), text + gCurrentUnit->Abbreviation());
}

// The step is also the smallest distance. Going up from 2.98 would give 3.03 and stops at 3; going
// down from 0.15 cm would give 0.05 and stops at 0.1. Typed values are brought into the same
// range: 0 becomes 0.05 and 20 cm becomes 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, NudgeSizes,
    ::testing::Values(NudgeCase{"InchStepDownStaysAtTheStep", 1, 0.05, "down", 0.05},
                      NudgeCase{"InchStepUpStopsAtThree", 1, 2.98, "up", 3},
                      NudgeCase{"InchStepUp", 1, 1, "up", 1.05},
                      NudgeCase{"CmSmallest", 2, 0.15, "down", 0.1},
                      NudgeCase{"CmLimit", 2, 7.95, "up", 8},
                      NudgeCase{"TypedZeroGivesTheStep", 1, 1, "typed 0", 0.05},
                      NudgeCase{"TypedAboveTheMaximum", 2, 1, "typed 20", 8},
                      NudgeCase{"TypedValue", 1, 1, "typed 0.5", 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlignPanelTest, TypingTheSameDistanceWritesNothing)
{
    gUniqueInfo.NudgeTwips(720);
    // The row is given a value that differs from the one in memory, so that a write would show.
    // Typing 0.5 inch is 720 twips, the distance already set, and 999 must survive.
    SetRaw("tblUniqueInfo", 1, "NudgeTwips", 999.0);
    doubles.push_back(0.5);
    Panel()->pbutNudgeSize_Click();
    EXPECT_EQ(Raw("tblUniqueInfo", 1, "NudgeTwips"), vldb::Value(999.0));
    // An empty answer stands for Cancel, and the distance in memory stays as it was.
    doubles.push_back(std::nullopt);
    Panel()->pbutNudgeSize_Click();
    EXPECT_EQ(gUniqueInfo.NudgeTwips(), 720);
}

TEST_F(AlignPanelTest, NudgesMovePicturesAndCaptionsAlikeAndPastTheEdge)
{
    gUniqueInfo.NudgeTwips(72);
    auto picture = Picture(1000, 0, 500);
    picture->ImageClip()->FrameThickness(50);
    auto caption = AddCaption("Moving");
    caption->Caption()->FrameLeft(30);
    caption->Caption()->FrameTop(700);
    picture->SelectIt();
    caption->SelectIt();
    // Nothing holds the elements at the paper's edge: the picture goes from 0 to -72 and the
    // caption from 30 to -42. The picture's frame makes no difference to how far it moves.
    Panel()->pbuNudgeLeft_Click();
    EXPECT_DOUBLE_EQ(picture->ImageClip()->RenderLeft(), -72);
    EXPECT_DOUBLE_EQ(caption->Caption()->FrameLeft(), -42);
    Panel()->pbuNudgeDown_Click();
    EXPECT_DOUBLE_EQ(picture->ImageClip()->RenderTop(), 572);
    EXPECT_DOUBLE_EQ(caption->Caption()->FrameTop(), 772);
    // The opposite nudges undo the first two exactly, which they could not do if a position had
    // been cut off at 0.
    Panel()->pbuNudgeRight_Click();
    Panel()->pbuNudgeUp_Click();
    EXPECT_DOUBLE_EQ(picture->ImageClip()->RenderLeft(), 0);
    EXPECT_DOUBLE_EQ(caption->Caption()->FrameTop(), 700);
}

TEST_F(AlignPanelTest, CascadeOfFourteenCaptionsAndAPicture)
{
    Paper(960, 1280, 960, 1280, 0, 0);
    for (int i = 0; i < 14; ++i)
        AddCaption("Caption " + std::string(size_t(i % 5 + 1), 'x'));
    auto picture = Picture(300, 5000, 5000);
    Panel()->Cascade();
    // Each step goes 60 across and 20 down from 64, so the thirteenth caption lies at 784 and 304.
    for (int32_t i = 1; i <= 13; ++i) {
        const auto e = page->PageElementByZOrder(i);
        ASSERT_TRUE(e->IsCaption());
        EXPECT_DOUBLE_EQ(Left(*e), 64 + 60 * (i - 1)) << i;
        EXPECT_DOUBLE_EQ(Top(*e), 64 + 20 * (i - 1)) << i;
    }
    // The fourteenth starts a new run: back to 64 across, and 100 lower than the first run began.
    EXPECT_DOUBLE_EQ(Left(*page->PageElementByZOrder(14)), 64);
    EXPECT_DOUBLE_EQ(Top(*page->PageElementByZOrder(14)), 164);
    EXPECT_EQ(page->PageElementByZOrder(15)->ID(), picture->ID());
    EXPECT_DOUBLE_EQ(Left(*picture), 64);
    // Pictures come after the captions and begin 200 below the start of the captions' last run:
    // 164 + 200 = 364.
    EXPECT_DOUBLE_EQ(Top(*picture), 364);
    ExpectStoredOrder();
}

TEST_F(AlignPanelTest, CascadeOfPicturesOnlyStartsTenStepsLowerAndSkipsTheBackground)
{
    Paper(960, 1280, 960, 1280, 0, 0);
    auto wide = Picture(500, 10, 10);
    auto background = Picture(400, 7, 9);
    // A background picture must stay where it is, and it must not use up a step: the narrow
    // picture gets the second place, 60 across and 20 down from the wide one.
    background->BackgroundFlag(true);
    auto narrow = Picture(300, 10, 10);
    Panel()->Cascade();
    EXPECT_DOUBLE_EQ(Top(*wide), 64 + 200);
    EXPECT_DOUBLE_EQ(Left(*wide), 64);
    EXPECT_DOUBLE_EQ(Left(*background), 7);
    EXPECT_DOUBLE_EQ(Top(*background), 9);
    EXPECT_DOUBLE_EQ(Left(*narrow), 124);
    EXPECT_DOUBLE_EQ(Top(*narrow), 284);
}

TEST_F(AlignPanelTest, TileOfThreePictures)
{
    Paper(960, 1400, 880, 1200, 40, 40);
    // Added tallest first, yet the lowest is placed first, so tiling goes by height and not by the
    // order of adding.
    auto tall = Picture(400, 0, 0, 75);    // about 400 x 300
    auto low = Picture(400, 0, 0, 25);     // about 400 x 100
    auto middle = Picture(400, 0, 0, 50);  // about 400 x 200
    const int32_t renders = Renders();
    Panel()->Tile();
    EXPECT_DOUBLE_EQ(Left(*low), 40);
    EXPECT_DOUBLE_EQ(Top(*low), 40);
    // Two widths of about 400 fit into the printable 880 and a third doesn't, so the tall picture
    // starts the next row at about 40 + 200 = 240.
    EXPECT_DOUBLE_EQ(Left(*middle), 40 + low->ImageClip()->RenderWidth());
    EXPECT_DOUBLE_EQ(Top(*middle), 40);
    EXPECT_DOUBLE_EQ(Left(*tall), 40);
    EXPECT_DOUBLE_EQ(Top(*tall), 40 + middle->ImageClip()->RenderHeight());  // the row's tallest
    // The whole tiling asks for one redraw, not one for each picture moved.
    EXPECT_EQ(Renders(), renders + 1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(AlignPanelTest, TileStartsFurtherLayersAndWarns)
{
    Paper(960, 1400, 880, 1200, 40, 40);
    for (int i = 0; i < 8; ++i)
        Picture(800, 0, 0, 50);  // about 800 x 400: one a row
    const double h = page->PageElementByZOrder(1)->ImageClip()->RenderHeight();
    // Checks what the example rests on: with a height of about 400, a third row starts at 840,
    // above the limit of 1116, and a fourth would start at 1240, beyond it.
    ASSERT_GT(h * 3 + 40, 1116.0);
    ASSERT_LT(h * 2 + 40, 1116.0);
    Panel()->Tile();
    // Rows at 40, 40 + h, 40 + 2h; past the lower limit 1116 the fourth starts layer 2, 48 in.
    EXPECT_DOUBLE_EQ(Top(*page->PageElementByZOrder(3)), 40 + 2 * h);
    // Each further layer is shifted by 48 both ways so that the one beneath still shows. With
    // three pictures to a layer, the fourth opens layer 2 at 88 and the seventh opens layer 3 at
    // 136; eight pictures make 3 layers.
    EXPECT_DOUBLE_EQ(Top(*page->PageElementByZOrder(4)), 40 + 48);
    EXPECT_DOUBLE_EQ(Left(*page->PageElementByZOrder(4)), 40 + 48);
    EXPECT_DOUBLE_EQ(Left(*page->PageElementByZOrder(7)), 40 + 96);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().first, "Velmora Warning");
    EXPECT_NE(messages.back().second.find("put into 3 layers."), std::string::npos) << messages.back().second;
}

// The warning lies above the picture window that shows the layers, not over the tool window
// whose button asked for them (the window the user works in when it comes).
TEST_F(AlignPanelTest, LayersWarningLiesAboveThePictureWindow)
{
    Paper(960, 1400, 880, 1200, 40, 40);
    for (int i = 0; i < 8; ++i)
        Picture(800, 0, 0, 50);
    QWidget pictureWindow, toolWindow;
    pictureWindow.setGeometry(300, 200, 600, 500);
    toolWindow.setGeometry(0, 0, 200, 300);
    pictureWindow.show();
    toolWindow.show();
    // Makes the tool window the active one, so that a box which simply took the active window as
    // its parent would fail the checks at the end.
    toolWindow.activateWindow();
    QApplication::processEvents();
    GetLeastWindows().pictureWindowWidget = &pictureWindow;
    // The fixture's message sink is taken out so that a real message box comes up, and it is put
    // back once the box has been answered.
    const MessageSink savedSink = SetMessageSink({});
    ShowBoxesWhereUnseen(true);
    QWidget* parent = nullptr;
    QWindow* transientFor = nullptr;
    // Must exist before Tile, which doesn't return until the box is closed. The step reads the
    // parents while the box is still alive and then closes it.
    const ModalSteps answer({[&](QWidget& box) {
        parent = box.parentWidget();
        transientFor = box.windowHandle()->transientParent();
        box.close();
    }});
    Panel()->Tile();
    ShowBoxesWhereUnseen(false);
    SetMessageSink(savedSink);
    // The widget is a local of this test, so the shared pointer to it has to be cleared before the
    // test ends.
    GetLeastWindows().pictureWindowWidget = nullptr;
    EXPECT_EQ(answer.Met(), std::vector<std::string>{"QMessageBox"});
    EXPECT_EQ(parent, &pictureWindow);
    // The window system stacks the box by its transient parent, which is set apart from the
    // widget's parent, so both are checked.
    EXPECT_EQ(transientFor, pictureWindow.windowHandle());
}

}  // namespace
}  // namespace toolstest
