// The printing panel on a real album database with test printers: the print range and its
// arrows, Print, the printer choice with a printer that cannot be readied, the settings
// dialog, the options, the units and the window places.

#include <QCheckBox>
#include <QComboBox>

#include "ToolsTestSupport.h"
#include "controls/ctlPushButton.h"
#include "model/clsImageSizer.h"
#include "model/clsUniqueInfo.h"
#include "model/clsUnit.h"
#include "output/modPrinting.h"
#include "platform/print/VLPrint.h"
#include "tools/ctlAlignTool.h"
#include "tools/ctlPrintTool.h"
#include "common/LeastWindows.h"

namespace toolstest {
namespace {

// Runs the printing panel with its outside effects replaced: printing, the printer dialog and the
// default settings only write into the shared call log. Tests press the panel's controls or call
// its handlers, then compare the page range, the stored settings and that log, often as a whole so
// that surplus calls show. Answers for dialogs are queued or set before the click that asks for
// them. The range and window place tests run one body over tables of cases.
class PrintPanelTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        // Reset before the replacements go in, since a reset afterwards would remove them again.
        ResetPrinterActions();
        GetPrinterActions().doPrint = [this](int32_t first, int32_t last, int32_t copies) {
            Record("doPrint " + std::to_string(first) + " " + std::to_string(last) + " " + std::to_string(copies));
        };
        // Reads dialogResult when the dialog is called, so a test can change the answer between
        // two clicks. In the tests 1 means the dialog was accepted and 2 that it was left.
        GetPrinterActions().showPrinterDialog = [this] {
            Record("printerDialog");
            return dialogResult;
        };
        GetPrinterActions().defaultSettings = [this] { Record("defaultSettings"); };
        tools->ToPrintingTab(true);
    }
    void TearDown() override
    {
        ResetPrinterActions();
        ToolsTest::TearDown();
    }
    ctlPrintTool* Panel() { return tools->psfrmPrintingTool(); }
    // Only adds pages at the end. An album that already has more than count pages keeps them.
    void Pages(int32_t count)
    {
        while (gCurrentAlbum->PageCount() < count)
            gCurrentAlbum->AddPageAtOrdinal(gCurrentAlbum->PageCount() + 1);
    }
    std::pair<int32_t, int32_t> Range() { return {Panel()->FromPage(), Panel()->ToPage()}; }
    int32_t dialogResult = 1;
};

TEST_F(PrintPanelTest, TheRangeFollowsThePageShown)
{
    Pages(6);
    // Adding pages does not widen the range: it still covers the one page shown.
    EXPECT_EQ(Range(), std::make_pair(1, 1));
    ShowPage(4);
    Panel()->CurrentPageOnly();
    EXPECT_EQ(Range(), std::make_pair(4, 4));
}

// One action and the range expected right after it. Steps run on the same panel, so a step starts
// from where the one before ended.
struct RangeStep {
    const char* action;  // "fromUp", "fromDown", "toUp", "toDown", "from n", "to n"
    std::pair<int32_t, int32_t> after;
};

struct RangeCase {
    const char* name;
    int32_t pages;
    int32_t shown;
    std::vector<RangeStep> steps;
};

class PrintRanges : public PrintPanelTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(PrintRanges, ArrowsAndEntriesKeepTheRangeInOrderAndInTheAlbum)
{
    const RangeCase& c = GetParam();
    Pages(c.pages);
    ShowPage(c.shown);
    Panel()->CurrentPageOnly();
    for (const RangeStep& step : c.steps) {
        SCOPED_TRACE(step.action);
        const std::string a = step.action;
        if (a == "fromUp")
            Panel()->pbuFromPageUp_Click();
        else if (a == "fromDown")
            Panel()->pbuFromPageDown_Click();
        else if (a == "toUp")
            Panel()->pbuToPageUp_Click();
        else if (a == "toDown")
            Panel()->pbuToPageDown_Click();
        else if (a.rfind("from ", 0) == 0) {
            // Cuts off the five characters of "from " to get the number. It has to be queued
            // before the click, because the handler asks for it at once.
            numbers.push_back(std::stoi(a.substr(5)));
            Panel()->pbutFromPage_Click();
        } else {
            // What is left can only be "to n", so three characters are cut off.
            numbers.push_back(std::stoi(a.substr(3)));
            Panel()->pbutToPage_Click();
        }
        EXPECT_EQ(Range(), step.after);
    }
}

// Neither number may pass the other or leave the album. With 8 pages and a range of 1 to 8, typing
// 12 as the first page gives 8 to 8. Typing 3 as the last page then changes nothing, since it may
// not fall below the first. An arrow at its stop leaves the range as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintRanges,
    ::testing::Values(
        RangeCase{"OnePageAlbum", 1, 1,
                  {{"fromUp", {1, 1}}, {"fromDown", {1, 1}}, {"toUp", {1, 1}}, {"toDown", {1, 1}},
                   {"from 0", {1, 1}}, {"to 9", {1, 1}}, {"from 7", {1, 1}}}},
        RangeCase{"ArrowsStopAtTheOtherNumberAndTheEnds", 5, 3,
                  {{"fromUp", {3, 3}}, {"toUp", {3, 4}}, {"toUp", {3, 5}}, {"toUp", {3, 5}}, {"fromUp", {4, 5}},
                   {"toDown", {4, 4}}, {"fromDown", {3, 4}}, {"fromDown", {2, 4}}, {"fromDown", {1, 4}},
                   {"fromDown", {1, 4}}}},
        RangeCase{"EntriesAreClamped", 8, 2,
                  {{"to 20", {2, 8}}, {"from 0", {1, 8}}, {"from 12", {8, 8}}, {"to 3", {8, 8}}, {"from 2", {2, 8}},
                   {"to 1", {2, 2}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintPanelTest, PrintPutsTheNumbersInOrderAndClampsAStaleRange)
{
    Pages(6);
    ShowPage(5);
    Panel()->CurrentPageOnly();
    // The range was 5 to 5, so typing 2 as the first page opens it to 2 to 5. The third number of
    // the logged call is the copies.
    numbers.push_back(2);
    Panel()->pbutFromPage_Click();
    Panel()->pbuDoIt_Click();
    EXPECT_EQ(calls.back(), "doPrint 2 5 1");
    EXPECT_TRUE(Panel()->Button("DoIt").Enabled());

    // Pages deleted since the range was set: the stale last page is brought into the album.
    ShowPage(1);
    // The last page is looked up again in each round, so pages 6, 5 and 4 go and three remain.
    // Page 1 is shown first, so the page on show is not one of those deleted.
    for (int i = 0; i < 3; ++i)
        gCurrentAlbum->DeletePageAtOrdinal(gCurrentAlbum->PageCount());
    Panel()->pbuDoIt_Click();
    EXPECT_EQ(calls.back(), "doPrint 2 3 1");
}

TEST_F(PrintPanelTest, APrinterThatCannotBeReadiedIsReplacedAndTheListRefilled)
{
    // The broken queue differs from the other two by the false in its last field, which is what
    // keeps it from being readied.
    vlprint::UseTestPrinters({{"Alpha Laser", "Laser", 600, true}, {"Broken Queue", "Inkjet", 600, false},
                              {"Gamma Jet", "Jet", 300, true}},
                             "Alpha Laser");
    InitPrinter();
    ReadyAnyPrinter();
    // The printer list is filled when the tool window loads, so the window is loaded again to pick
    // up the test printers. The fixture's pointer has to follow, as Panel() goes through it.
    UnloadToolWindow();
    tools = LoadToolWindow();
    QComboBox* list = Panel()->PrinterList();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentText(), "Alpha Laser");

    calls.clear();
    list->setCurrentIndex(0);  // the printer in use: nothing
    EXPECT_TRUE(calls.empty());

    list->setCurrentIndex(1);
    EXPECT_EQ(gUniqueInfo.PrinterName(), "Alpha Laser");  // the first usable one took its place
    EXPECT_EQ(Raw("tblUniqueInfo", 1, "PrinterName").toString(), "Alpha Laser");
    EXPECT_EQ(list->currentText(), "Alpha Laser");
    // The sizes are worked out again and the page shown again even though the choice ended at the
    // printer used before.
    EXPECT_EQ(calls, (std::vector<std::string>{"calcSizesFromPrinter", "setPagePlus 1"}));

    calls.clear();
    list->setCurrentIndex(2);
    EXPECT_EQ(gUniqueInfo.PrinterName(), "Gamma Jet");
    EXPECT_EQ(vlprint::CurrentSystemPrinter().deviceName, "Gamma Jet");
    EXPECT_EQ(calls, (std::vector<std::string>{"calcSizesFromPrinter", "setPagePlus 1"}));
}

TEST_F(PrintPanelTest, TheSettingsDialogLeftWithoutChangeChangesNothing)
{
    dialogResult = 2;
    QTest::mouseClick(Panel()->findChild<ctlPushButton*>("cpbuPrinterSettings")->Catcher(), Qt::LeftButton, {}, {4, 4});
    EXPECT_EQ(calls, (std::vector<std::string>{"printerDialog"}));
    dialogResult = 1;
    Panel()->cpbuPrinterSettings_Click();
    // The log was not cleared, so the first entry is still that of the dialog left without change.
    // The accepted one adds its own entry and the two steps that follow from it.
    EXPECT_EQ(calls, (std::vector<std::string>{"printerDialog", "printerDialog", "calcSizesFromPrinter", "setPagePlus 1"}));
}

TEST_F(PrintPanelTest, OptionsAreShownWithoutWritingAndEachBoxWritesItsSetting)
{
    // The set-up showed the stored settings and wrote none of them.
    EXPECT_EQ(Panel()->OptionBox("chkBlueLine")->isChecked(), gUniqueInfo.BlueLine());
    EXPECT_EQ(Panel()->OptionBox("chkSaveSettings")->isChecked(), gUniqueInfo.SavePrnSettings());
    EXPECT_FALSE(Called("defaultSettings"));
    const int32_t renders = GetLeastWindows().renderRequests;

    const bool blue = gUniqueInfo.BlueLine();
    QTest::mouseClick(Panel()->OptionBox("chkBlueLine"), Qt::LeftButton);
    EXPECT_EQ(gUniqueInfo.BlueLine(), !blue);
    EXPECT_EQ(GetLeastWindows().renderRequests, renders + 1);

    const bool autoTab = gUniqueInfo.AutoTab();
    QTest::mouseClick(Panel()->OptionBox("chkAutoSwitch"), Qt::LeftButton);
    EXPECT_EQ(Raw("tblUniqueInfo", 1, "AutoTab"), vldb::Value(!autoTab));

    // The setting and the box are both put to on first, so the click surely switches off, whatever
    // the database started with.
    gUniqueInfo.SavePrnSettings(true);
    Panel()->OptionBox("chkSaveSettings")->setChecked(true);
    QTest::mouseClick(Panel()->OptionBox("chkSaveSettings"), Qt::LeftButton);
    EXPECT_FALSE(gUniqueInfo.SavePrnSettings());
    EXPECT_TRUE(Called("defaultSettings"));
    EXPECT_EQ(GetLeastWindows().progressMessages.back(), "Restoring Default Printer Settings.");
}

TEST_F(PrintPanelTest, UnitSwitchReloadsTheUnitAndTellsThePanels)
{
    ASSERT_EQ(gUniqueInfo.UnitID(), 1);
    // Lengths are stored in twips whatever the unit, so going to centimetres and back has to give
    // exactly this value again.
    const double nudge = gUniqueInfo.NudgeTwips();
    Click("PrintingCm", Panel());
    EXPECT_EQ(gUniqueInfo.UnitID(), 2);
    EXPECT_EQ(gCurrentUnit->ID(), 2);
    EXPECT_FALSE(Panel()->Radio("PrintingInches").Pressed());
    // The nudge limit is eight of the current unit, so after the switch it is 8 cm and no longer 8
    // inches.
    EXPECT_EQ(tools->psfrmAlignTool()->NudgeMaxTwips(), 8 * gCurrentUnit->TwipsPerThis());
    EXPECT_NE(tools->psfrmAlignTool()->NudgeSizeText().find(gCurrentUnit->Abbreviation()), std::string::npos);
    Click("PrintingInches", Panel());
    EXPECT_EQ(gUniqueInfo.UnitID(), 1);
    EXPECT_EQ(gUniqueInfo.NudgeTwips(), nudge);  // no stored length changes
}

TEST_F(PrintPanelTest, SelectionColourIsStoredAndApplied)
{
    // The lowest byte of the colour number is red, so 0x0000FF gives red 255 and blue 0. Mixing up
    // the byte order would swap the two.
    colourAnswer = 0x0000FF;
    Panel()->cpbucSelectColor_Click();
    EXPECT_EQ(gUniqueInfo.SelectRed(), 255);
    EXPECT_EQ(gUniqueInfo.SelectBlue(), 0);
    EXPECT_EQ(calls.back(), "setSelectOption");
}

// The free screen area and the picture window's width go in, and the expected top left corners of
// the two windows come out.
struct PlaceCase {
    const char* name;
    QRect workArea;
    int32_t pictureWidth;
    QPoint tool;
    QPoint picture;
};

class WindowPlaces : public PrintPanelTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(WindowPlaces, ResetWindowPositionsUsesTheWorkArea)
{
    const PlaceCase& c = GetParam();
    workArea = c.workArea;
    // Only the width matters for the expected places. The frame starts at the origin, so a window
    // that was not moved fails in the cases that expect another place.
    pictureFrame = QRect(0, 0, c.pictureWidth, 700);
    Panel()->ResetWindowPositions();
    EXPECT_EQ(tools->pos(), c.tool);
    EXPECT_EQ(pictureFrame.topLeft(), c.picture);
}

// The tool window goes to the corner of the work area. The picture window goes to its right edge
// at 400 or to the last place where it still fits, whichever is further left. At 1000 wide that is
// 1280 - 1000 = 280, which overlaps the tool window. At 880 both give 400. With the taskbar at the
// left the right edge is 60 + 1220 = 1280, so 280 again.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowPlaces,
    ::testing::Values(PlaceCase{"GapTouchesTheToolWindow", {0, 0, 1280, 1024}, 700, {0, 0}, {400, 0}},
                      PlaceCase{"TooWideOverlapsAtTheRightEdge", {0, 0, 1280, 1024}, 1000, {0, 0}, {280, 0}},
                      PlaceCase{"ExactlyTouchingStaysAtTheEdge", {0, 0, 1280, 1024}, 880, {0, 0}, {400, 0}},
                      PlaceCase{"TaskbarAtTheTop", {0, 40, 1280, 984}, 700, {0, 40}, {400, 40}},
                      PlaceCase{"TaskbarAtTheLeft", {60, 0, 1220, 1024}, 1000, {60, 0}, {280, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintPanelTest, WindowSizeShowsThePageAgainAndPlacesTheWindows)
{
    // Set to small first, so that the click is a real change and the message names both sizes.
    gUniqueInfo.WindowBig(false);
    Panel()->pburBig_Click();
    EXPECT_TRUE(gUniqueInfo.WindowBig());
    EXPECT_EQ(GetLeastWindows().progressMessages.back(), "Changing Picture Window from Small to Big.");
    EXPECT_EQ(calls.back(), "setPagePlus 1");
}

TEST_F(PrintPanelTest, HelpHotKeysAboutAndTerms)
{
    Panel()->pbuHotKeys_Click();
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().second.find("703.html' not found."), std::string::npos);
    Panel()->pbutAbout_Click();
    Panel()->pbuLicence_Click();
    // The two dialogs are only noted by name, in the order of the clicks.
    EXPECT_EQ(asked, (std::vector<std::string>{"about", "licence"}));
}

}  // namespace
}  // namespace toolstest
