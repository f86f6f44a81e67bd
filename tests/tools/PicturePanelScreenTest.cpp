// The picture tab on an X server (run under xvfb-run with the xcb platform; skipped
// elsewhere): bound to a picture and with nothing selected (the greyed cover), grabbed from
// the screen into the build folder's screenshots/ for a person to look at.

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include "ToolsTestSupport.h"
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

}  // namespace
}  // namespace toolstest
