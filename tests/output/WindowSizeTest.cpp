// Picture-window layouts: window size in twips, canvas place and size, scale and defaults.
#include <gtest/gtest.h>

#include <memory>

#include "imaging/ScreenTwips.h"
#include "common/LeastWindows.h"
#include "output/clsPrinterInfo.h"
#include "output/clsWindowSize.h"

namespace {

// Lays out a picture window from a paper geometry and a window size, with the globals the layout
// reads held at fixed values. Setup saves the printer and the twips per pixel, then chooses 15
// twips and a page top of 44 pixels; teardown restores them. Each test stores a sheet before
// calling SetData, and reads the results afterwards.
class WindowSizeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = gPrinterInfo;
        savedX = gTwipsPerPixelX;
        savedY = gTwipsPerPixelY;
        gTwipsPerPixelX = gTwipsPerPixelY = 15;
        UseLeastWindows();
        // Set after the least windows are in place, since it is their value that changes.
        GetLeastWindows().pageTopPix = 44;
    }
    void TearDown() override
    {
        gPrinterInfo = saved;
        gTwipsPerPixelX = savedX;
        gTwipsPerPixelY = savedY;
        UseLeastWindows();
    }
    // Letter paper; printable width and height in inches, margins of a quarter inch.
    static void Letter(double printWidth = 8.0, double printHeight = 10.5)
    {
        // A new object, so the saved printer is not overwritten through its shared pointer.
        gPrinterInfo = std::make_shared<clsPrinterInfo>();
        gPrinterInfo->StorePrinterInfo(8.5, 11.0, printWidth, printHeight, 0.25, 0.25, 300, 300);
    }
    std::shared_ptr<clsPrinterInfo> saved;
    int32_t savedX = 0, savedY = 0;
};

TEST_F(WindowSizeTest, LetterPortraitPutsTheCanvasAtTheMargins)
{
    Letter();
    clsWindowSize size;
    size.SetData(600, 820, true);
    EXPECT_EQ(size.FormWidthPix(), 600);
    EXPECT_EQ(size.FormHeightPix(), 820);
    EXPECT_EQ(size.FormWidthTwips(), 9000);
    EXPECT_EQ(size.FormHeightTwips(), 12300);
    EXPECT_DOUBLE_EQ(size.ScrPixPerPrnTwipX(), 600.0 / 12240);
    // The page begins 44 pixels down, leaving 820 - 44 = 776 for the paper's height.
    EXPECT_DOUBLE_EQ(size.ScrPixPerPrnTwipY(), 776.0 / 15840);
    // A quarter inch is 360 twips: 360 x 600 / 12240 = 17.6, rounded to 18.
    EXPECT_EQ(size.CanvasLeftPix(), 18);
    EXPECT_EQ(size.CanvasTopPix(), 18);
    EXPECT_EQ(size.CanvasWidthPix(), 565);   // 11520 x 0.04902 = 564.7
    EXPECT_EQ(size.CanvasHeightPix(), 741);  // 15120 x 0.04899 = 740.7
    // A quarter of the canvas width, 565 / 4 = 141.25, and a tenth of its height, 741 / 10 = 74.1.
    EXPECT_EQ(size.DefImageLeft(), 141);
    EXPECT_EQ(size.DefImageTop(), 74);
}

TEST_F(WindowSizeTest, DefaultsRoundHalvesToEven)
{
    // Printable area chosen so that the canvas is exactly 566 by 745 pixels.
    Letter(566.0 * 12240 / 600 / 1440, 745.0 * 15840 / 776 / 1440);
    clsWindowSize size;
    size.SetData(600, 820, true);
    // Asserted, because the halves below arise from exactly these sizes.
    ASSERT_EQ(size.CanvasWidthPix(), 566);
    ASSERT_EQ(size.CanvasHeightPix(), 745);
    EXPECT_EQ(size.DefImageLeft(), 142);  // 141.5
    EXPECT_EQ(size.DefCaptionLeft(), 142);
    EXPECT_EQ(size.DefImageTop(), 74);    // 74.5
    EXPECT_EQ(size.DefCaptionTop(), 74);
    EXPECT_EQ(size.DefCaptionVertSpace(), 74);
}

TEST_F(WindowSizeTest, LandscapeTakesThePaperTurned)
{
    Letter();
    clsWindowSize size;
    size.SetData(600, 820, false);
    EXPECT_DOUBLE_EQ(size.ScrPixPerPrnTwipX(), 600.0 / 15840);
    EXPECT_DOUBLE_EQ(size.ScrPixPerPrnTwipY(), 776.0 / 12240);
    EXPECT_EQ(size.CanvasWidthPix(), 573);   // the portrait printable height across: 15120 x 600 / 15840
    EXPECT_EQ(size.CanvasHeightPix(), 730);  // 11520 x 776 / 12240
    // The portrait top margin now lies at the left: 360 x 600 / 15840 = 13.6.
    EXPECT_EQ(size.CanvasLeftPix(), 14);
    EXPECT_FALSE(size.IsPortrait());
}

}  // namespace
