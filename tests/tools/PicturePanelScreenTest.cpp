// The picture tab on an X server (run under xvfb-run with the xcb platform; skipped
// elsewhere): bound to a picture and with nothing selected (the greyed cover), and the crop
// widget on a cropped, shaped picture and a rubber band being drawn, grabbed from the screen
// into the build folder's screenshots/ for a person to look at.

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include "ToolsTestSupport.h"
#include "frame/modCommon.h"
#include "model/clsPageElement.h"
#include "tools/ctlPictureTool.h"

namespace toolstest {
namespace {

class PicturePanelOnScreen : public ToolsTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X server (run it under xvfb-run)";
        ToolsTest::SetUp();
    }

    void Grab(const QString& name)
    {
        QTest::qWait(250);
        const QImage screen =
            QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        const QString dir = QCoreApplication::applicationDirPath() + "/../screenshots";
        QDir().mkpath(dir);
        screen.copy(tools->frameGeometry().adjusted(-10, -10, 10, 10)).save(dir + "/" + name + ".png");
    }
};

TEST_F(PicturePanelOnScreen, BoundAndWithNothingSelected)
{
    tools->move(40, 30);
    tools->ToPictureTab(true);
    Grab("PictureTabNoSelection");
    EXPECT_TRUE(tools->psfrmPictureTool()->Covered());

    auto e = AddPicture(PictureFile("Pictures/Beach.jpg", 1600, 1200));
    e->ImageClip()->LoadImage();
    e->ImageClip()->RenderWidth(4.5 * 1440);
    e->ImageClip()->ShapeNumber(4);
    e->SelectIt();
    page->RefreshPictureTab();
    Grab("PictureTabBound");
    EXPECT_FALSE(tools->psfrmPictureTool()->Covered());
}

TEST_F(PicturePanelOnScreen, ACroppedShapedPictureAndARubberBand)
{
    tools->move(40, 30);
    tools->ToPictureTab(true);
    auto e = AddPicture(PictureFile("Pictures/Harbour.jpg", 1600, 1200, pictest::kJpeg));
    clsImageClip& clip = *e->ImageClip();
    clip.LoadImage();
    clip.AdjustCropping(400, 250, 700, 560);
    clip.ShapeNumber(4);
    e->SelectIt();
    page->RefreshPictureTab();
    ctlPictureTool* panel = tools->psfrmPictureTool();
    ASSERT_TRUE(panel->objCropSizer().Active());
    Grab("PictureTabCropWidget");

    // A band drawn outside the frame, held before the release.
    QTest::mousePress(panel->pbxImage(), Qt::LeftButton, {}, {20, 20});
    QTest::mouseMove(panel->pbxImage(), {120, 90});
    EXPECT_TRUE(panel->BandDrawing());
    Grab("PictureTabCropRubberBand");
    QTest::mouseRelease(panel->pbxImage(), Qt::LeftButton, {}, {120, 90});
    // The released band is the new crop, in picture pixels, framed again.
    const double s = panel->WidgetScale();
    EXPECT_EQ(clip.CropLeft(), RoundToLong(20 / s));
    EXPECT_EQ(clip.CropTop(), RoundToLong(20 / s));
    EXPECT_EQ(clip.CropLeft() + clip.CropWidth() - 1, RoundToLong(120 / s));
    EXPECT_EQ(clip.CropTop() + clip.CropHeight() - 1, RoundToLong(90 / s));
    EXPECT_FALSE(panel->BandDrawing());
    EXPECT_FALSE(panel->shpCropper().Visible());
    EXPECT_TRUE(panel->objCropSizer().Active());
}

}  // namespace
}  // namespace toolstest
