// The printer geometry and the print job's status lines.
#include <gtest/gtest.h>

#include "common/LeastWindows.h"
#include "output/clsPrinterInfo.h"
#include "output/clsVLPrinter.h"
#include "output/modPrinting.h"
#include "platform/gdi/DeviceContext.h"

namespace {

// Derives both orientations from one stored portrait sheet, then follows two global status lines
// into one message. The geometry test needs no windows; the status test registers the least
// windows first, because setting a line also passes the joined text to the registered progress
// window.
TEST(PrinterInfo, AnswersForEitherOrientationFromThePortraitGeometry)
{
    clsPrinterInfo info;
    // Asked before any sheet is stored, the geometry answers zero.
    EXPECT_EQ(info.PaperWidth(true), 0.0);
    EXPECT_EQ(info.PrintHeightPix(false), 0);

    // A sheet 8.5 x 11 in, printable 8 x 10.4 from 0.2 in left and 0.3 in top, 600 x 300 dpi.
    info.StorePrinterInfo(8.5, 11.0, 8.0, 10.4, 0.2, 0.3, 600.0, 300.0);
    struct Case {
        const char* name;
        double portrait;
        double landscape;
        double (clsPrinterInfo::*get)(bool) const;
    };
    // Twips are inches times 1440: 8.5 in gives 12240. Landscape swaps width with height, left
    // with top margin, and the two resolutions. The right margin is the remainder: 12240 - 11520 -
    // 288 = 432.
    const Case cases[] = {
        {"PaperWidth", 12240, 15840, &clsPrinterInfo::PaperWidth},
        {"PaperHeight", 15840, 12240, &clsPrinterInfo::PaperHeight},
        {"PrintWidth", 11520, 14976, &clsPrinterInfo::PrintWidth},
        {"PrintHeight", 14976, 11520, &clsPrinterInfo::PrintHeight},
        {"LeftMargin", 288, 432, &clsPrinterInfo::LeftMargin},
        {"TopMargin", 432, 288, &clsPrinterInfo::TopMargin},
        {"RightMargin", 432, 432, &clsPrinterInfo::RightMargin},
        {"BottomMargin", 432, 432, &clsPrinterInfo::BottomMargin},
        {"PixPerTwipX", 600.0 / 1440, 300.0 / 1440, &clsPrinterInfo::PixPerTwipX},
        {"PixPerTwipY", 300.0 / 1440, 600.0 / 1440, &clsPrinterInfo::PixPerTwipY},
        {"PixPerInchX", 600, 300, &clsPrinterInfo::PixPerInchX},
        {"PixPerInchY", 300, 600, &clsPrinterInfo::PixPerInchY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR((info.*c.get)(true), c.portrait, 1e-9);
        EXPECT_NEAR((info.*c.get)(false), c.landscape, 1e-9);
    }
    // 8 in at 600 dpi is 4800 pixels; turned, the 10.4 in edge lies across and keeps its 300 dpi,
    // giving 3120.
    EXPECT_EQ(info.PrintWidthPix(true), 4800);
    EXPECT_EQ(info.PrintHeightPix(true), 3120);
    EXPECT_EQ(info.PrintWidthPix(false), 3120);
}

TEST(PrintStatus, TheTwoLinesGoToTheProgressWindowAsOneMessage)
{
    UseLeastWindows();
    gPrintLine1 = "Printing Page 7";
    SetProgressLine("Rendering page background");
    EXPECT_EQ(gPrintMessage, "Printing Page 7\r\nRendering page background\r\n");
    EXPECT_EQ(GetLeastWindows().progressMessage, gPrintMessage);
    EXPECT_EQ(GetProgressWindow().getMessage(), gPrintMessage);
    // Both lines are globals, so they are emptied for later tests.
    gPrintLine1.clear();
    gPrintLine2.clear();
}

}  // namespace
