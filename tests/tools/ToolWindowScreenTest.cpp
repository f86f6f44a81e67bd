// The tool window on an X server (run under xvfb-run with the xcb platform; skipped
// elsewhere): every tab grabbed from the screen into the build folder's screenshots/, and the
// outline cut by the window's mask, so the desktop shows between the tab tops.

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include "ToolsTestSupport.h"

namespace toolstest {
namespace {

class ToolWindowOnScreen : public ToolsTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X server (run it under xvfb-run)";
        ToolsTest::SetUp();
    }
};

QImage GrabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(ToolWindowOnScreen, EveryTabIsShownAndTheGapsShowTheDesktop)
{
    AddCaption("A caption on the page");
    tools->move(40, 30);
    tools->ShowWindow();
    const QString dir = QCoreApplication::applicationDirPath() + "/../screenshots";
    QDir().mkpath(dir);
    const char* const names[] = {"Album", "Page", "Picture", "Caption", "Align", "FX", "Printing"};
    for (int k = 0; k < 7; ++k) {
        tools->ToTab(ToolTab(k), true);
        QTest::qWait(200);
        const QImage screen = GrabScreen();
        const QRect frame = tools->frameGeometry();
        screen.copy(frame.adjusted(-10, -10, 10, 10)).save(dir + "/ToolWindow" + names[k] + ".png");
        const QRgb desktop = screen.pixel(1270, 1010);
        // Between the first and second tab tops, and beside the bevelled top-left corner.
        EXPECT_EQ(screen.pixel(tools->mapToGlobal(QPoint(62, 20))), desktop) << names[k];
        EXPECT_EQ(screen.pixel(tools->mapToGlobal(QPoint(0, 38))), desktop) << names[k];
        // The panel's body shows the window.
        EXPECT_EQ(screen.copy(QRect(tools->mapToGlobal(QPoint(0, 0)), tools->size())).pixel(200, 560),
                  tools->grab().toImage().convertToFormat(QImage::Format_RGB32).pixel(200, 560))
            << names[k];
    }
}

}  // namespace
}  // namespace toolstest
