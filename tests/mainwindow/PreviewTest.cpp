// The print preview: the sheet fitted to the screen, the blank page, and what closes it.

#include <gtest/gtest.h>

#include <QDir>
#include <QKeyEvent>
#include <QtTest/QTest>
#include <algorithm>
#include <filesystem>

#include "common/ControlsTestSupport.h"
#include "mainwindow/frmPreview.h"
#include "model/PageTestSupport.h"
#include "common/LeastWindows.h"

namespace {

// Checks the print preview at two levels: the layout arithmetic of LayoutPreview, driven by a
// table of screen and paper sizes, and the real window, opened through GetPreview().doIt() on the
// base fixture's page. Apart from the blank page case, the window tests go through Shown(), which
// fills the page and opens the preview; those that close it then wait in Unloaded() for the window
// to go. One test measures the drawn canvas against a file written from the same page, so the two
// ways of drawing have to change together.
struct SheetCase {
    const char* name;
    int32_t screenWidth, screenHeight;
    double paperWidth, paperHeight;
    double left, top, width, height;
};

class PreviewSheetTest : public ::testing::TestWithParam<SheetCase> {};

// The margins passed are 360 left and 720 top, and the printable size leaves the same on the
// opposite sides, hence 720 off the width and 1440 off the height.
TEST_P(PreviewSheetTest, FitsTheSheetToTheScreen)
{
    const SheetCase& c = GetParam();
    const PreviewLayout l = LayoutPreview(c.screenWidth, c.screenHeight, c.paperWidth, c.paperHeight, 360, 720,
                                          c.paperWidth - 720, c.paperHeight - 1440);
    EXPECT_DOUBLE_EQ(l.sheetLeft, c.left);
    EXPECT_DOUBLE_EQ(l.sheetTop, c.top);
    EXPECT_DOUBLE_EQ(l.sheetWidth, c.width);
    EXPECT_DOUBLE_EQ(l.sheetHeight, c.height);
    // Each axis has a scale of its own, taken from the sheet after rounding to whole pixels. For
    // the portrait letter that is 593 / 12240 = 0.04845 across and 768 / 15840 = 0.04848 down, so
    // one shared factor would miss one of the two.
    EXPECT_DOUBLE_EQ(l.pixPerTwipX, c.width / c.paperWidth);
    EXPECT_DOUBLE_EQ(l.pixPerTwipY, c.height / c.paperHeight);
    // Only the margin is rounded, not the sum: 360 twips at 0.04845 are 17.4, so the canvas starts
    // at 215.5 + 17 = 232.5.
    EXPECT_DOUBLE_EQ(l.canvasLeft, c.left + RoundToLong(360 * l.pixPerTwipX));
    EXPECT_DOUBLE_EQ(l.canvasTop, c.top + RoundToLong(720 * l.pixPerTwipY));
    EXPECT_EQ(l.canvasWidth, RoundToLong((c.paperWidth - 720) * l.pixPerTwipX));
    EXPECT_EQ(l.canvasHeight, RoundToLong((c.paperHeight - 1440) * l.pixPerTwipY));
}

// Portrait letter is bound by the height: 12240 * 768 / 15840 = 593.45, so 593 wide and (1024 -
// 593) / 2 = 215.5 from the left. The last row is bound by the width: 10000 * 800 / 14140 = 565.8,
// so 566 high and 17 from the top.
INSTANTIATE_TEST_SUITE_P(
    Screens, PreviewSheetTest,
    ::testing::Values(SheetCase{"PortraitLetter1024", 1024, 768, 12240, 15840, 215.5, 0, 593, 768},
                      SheetCase{"LandscapeLetter1024", 1024, 768, 15840, 12240, 15, 0, 994, 768},
                      SheetCase{"WideLandscape800", 800, 600, 14140, 10000, 0, 17, 800, 566}),
    [](const auto& info) { return std::string(info.param.name); });

class PreviewWindowTest : public modeltest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        std::filesystem::create_directory_symlink(StagedProgramFolder() + "/ProgramGraphics",
                                                  Folder() + "/ProgramGraphics");
        RegisterPreviewWindow();
        GetLeastWindows().currentPage = page.get();
    }

    void TearDown() override
    {
        UnloadPreview();
        PageTest::TearDown();
    }

    // Puts a picture and a caption on the page before opening, because doIt() answers a blank page
    // with a message and no window.
    frmPreview& Shown()
    {
        // Loaded and processed, as the canvas leaves a picture before the preview opens.
        auto picture = AddPicture(PictureFile("Pictures/beach.png", 400, 300), 1440, 1440);
        picture->ImageClip()->LoadImage();
        picture->ImageClip()->CreateProcessedImage();
        AddCaption("Preview me", 1440, 6000);
        GetPreview().doIt();
        frmPreview* w = PreviewWindow();
        EXPECT_TRUE(w && w->isVisible());
        return *w;
    }

    // The window is unloaded once the closing event has returned.
    bool Unloaded()
    {
        // Runs the event loop until the window pointer is null, and gives false if that takes
        // longer than two seconds.
        return QTest::qWaitFor([] { return PreviewWindow() == nullptr; }, 2000);
    }
};

TEST_F(PreviewWindowTest, BlankPageIsExplainedAndNotShown)
{
    GetPreview().doIt();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "Velmora Explanation");
    EXPECT_EQ(messages[0].second, "This page is blank, there is nothing to preview.");
    EXPECT_TRUE(!PreviewWindow() || !PreviewWindow()->isVisible());
}

TEST_F(PreviewWindowTest, ScaleAndPrintableAreaFollowThePrinter)
{
    frmPreview& w = Shown();
    const bool portrait = page->IsPortrait();
    const QSize screen = w.size();
    const PreviewLayout l = LayoutPreview(screen.width(), screen.height(), gPrinterInfo->PaperWidth(portrait),
                                          gPrinterInfo->PaperHeight(portrait), gPrinterInfo->LeftMargin(portrait),
                                          gPrinterInfo->TopMargin(portrait), gPrinterInfo->PrintWidth(portrait),
                                          gPrinterInfo->PrintHeight(portrait));
    EXPECT_DOUBLE_EQ(GetPreview().pixPerTwipX(), l.pixPerTwipX);
    EXPECT_DOUBLE_EQ(GetPreview().pixPerTwipY(), l.pixPerTwipY);
    // The layout's left and top can end in half a pixel, while a widget sits on whole ones, so
    // both are rounded before the comparison.
    EXPECT_EQ(w.Canvas().geometry(),
              QRect(RoundToLong(l.canvasLeft), RoundToLong(l.canvasTop), l.canvasWidth, l.canvasHeight));
    EXPECT_EQ(w.Filler().toolTip(), "Click a button or press a key to end Preview.");
    // The caption was drawn: the printable area is no longer all white.
    const QImage& image = w.CanvasImage();
    bool inked = false;
    for (int y = 0; y < image.height() && !inked; ++y)
        for (int x = 0; x < image.width() && !inked; ++x)
            inked = image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(inked);
    // Kept for a person to look at.
    const QString dir = QCoreApplication::applicationDirPath() + "/../screenshots";
    QDir().mkpath(dir);
    w.grab().save(dir + "/preview.png");
    w.CloseRequest();
    EXPECT_TRUE(Unloaded());
}

// The preview draws the page as the page image writer does: the printable area of the
// preview, written as an image of the same width, differs only by resampling and type.
TEST_F(PreviewWindowTest, DrawnPageMatchesTheExportOfTheSamePage)
{
    // A known page colour, set before the preview draws, lets the last step build the bare
    // background from the same three numbers.
    page->UseAlbumBackground(false);
    page->BgRed(230);
    page->BgGreen(240);
    page->BgBlue(200);
    frmPreview& w = Shown();
    const QImage drawn = w.CanvasImage().convertToFormat(QImage::Format_RGB32);
    const bool portrait = page->IsPortrait();
    const std::string file = Folder() + "/exported.png";
    page->RenderToFile(file, drawn.width(), 2, 0, gPrinterInfo->PrintWidth(portrait), gPrinterInfo->PrintHeight(portrait));
    const QImage exported = QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(exported.isNull());
    ASSERT_EQ(exported.width(), drawn.width());
    // Only the width is given to the export, so the height it arrives at may differ by one pixel
    // of rounding.
    ASSERT_LE(std::abs(exported.height() - drawn.height()), 1);

    // Per pixel, the largest difference of the three channels.
    const auto compare = [&](const QImage& a, const QImage& b, double& meanDiff, double& farShare) {
        // Walks the area both images have, so a spare row is left out. Pixels (230, 240, 200) and
        // (230, 200, 190) differ by 40, from the green channel; that adds to the mean but is not
        // counted as far, which takes more than 64. farShare is a fraction from 0 to 1, not a
        // percentage.
        const int width = std::min(a.width(), b.width()), height = std::min(a.height(), b.height());
        double sum = 0;
        int64_t far = 0;
        for (int y = 0; y < height; ++y) {
            const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                const int d = std::max({std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                                        std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
                sum += d;
                far += d > 64 ? 1 : 0;
            }
        }
        meanDiff = sum / (double(width) * height);
        farShare = double(far) / (double(width) * height);
    };
    double mean = 0, share = 0;
    compare(drawn, exported, mean, share);
    // Measured: a mean of 0.02 and 0.015 % of the pixels further apart than 64 (the edges
    // of the caption's letters).
    EXPECT_LT(mean, 1.0);
    // 0.002 is 0.2 %, about thirteen times the measured share.
    EXPECT_LT(share, 0.002);
    // The measure tells pages apart: the bare background is far from the drawn page.
    QImage background = exported.copy();
    background.fill(QColor(230, 240, 200));
    compare(drawn, background, mean, share);
    // Five times the limit above, so a preview that lost its picture and caption could not pass
    // both checks.
    EXPECT_GT(share, 0.01) << "the page's picture and caption show in the preview";
}

TEST_F(PreviewWindowTest, F12IsIgnoredOtherKeysClose)
{
    frmPreview& w = Shown();
    QTest::keyClick(&w, Qt::Key_F12);
    // Unloading is delayed, so pending events run first; a check straight after the key could
    // still find the window even if F12 had closed it.
    QCoreApplication::processEvents();
    ASSERT_TRUE(PreviewWindow() && PreviewWindow()->isVisible());
    QTest::keyClick(&w, Qt::Key_A);
    EXPECT_TRUE(Unloaded());
}

struct ClickCase {
    const char* name;
    int target;  // 0 window, 1 filler, 2 canvas
    bool doubleClick;
};

// WithParamInterface adds the parameter to a fixture that is already a test class; TestWithParam
// would bring in a second testing::Test base.
class PreviewClickTest : public PreviewWindowTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(PreviewClickTest, AnyClickCloses)
{
    frmPreview& w = Shown();
    QWidget* target = GetParam().target == 0 ? static_cast<QWidget*>(&w)
                      : GetParam().target == 1 ? static_cast<QWidget*>(&w.Filler())
                                               : &w.Canvas();
    // The single click uses the right button and the double click the left, so closing is not tied
    // to one button.
    if (GetParam().doubleClick)
        QTest::mouseDClick(target, Qt::LeftButton, {}, QPoint(2, 2));
    else
        QTest::mouseClick(target, Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_TRUE(Unloaded());
}

INSTANTIATE_TEST_SUITE_P(Targets, PreviewClickTest,
                         ::testing::Values(ClickCase{"Window", 0, false}, ClickCase{"Filler", 1, false},
                                           ClickCase{"Canvas", 2, false}, ClickCase{"CanvasDouble", 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
