// The tool window on an X server (run under xvfb-run with the xcb platform; skipped
// elsewhere): every tab grabbed from the screen into the build folder's screenshots/, and the
// outline cut by the window's mask, so the desktop shows between the tab tops.

#include <QDir>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

#include "ToolsTestSupport.h"
#include "controls/ctlPushButton.h"
#include "dialogs/frmConfirm.h"
#include "tools/ctlAlbumTool.h"
#include "tools/ctlCaptionTool.h"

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

// The caption tab bound to a caption in a format of its own, and with no caption selected.
TEST_F(ToolWindowOnScreen, CaptionTabBoundAndInItsNoCaptionState)
{
    auto element = AddCaption("Summer at the lake\r\nJuly 2026");
    clsCaption& caption = *element->Caption();
    caption.FontName("Liberation Serif");
    caption.FontBold(true);
    caption.FontSize(14);
    caption.FgRed(20);
    caption.FgGreen(60);
    caption.FgBlue(160);
    caption.BgRed(250);
    caption.BgGreen(240);
    caption.BgBlue(200);
    caption.BgTransparent(false);
    caption.Alignment(2);
    caption.Margin(144);
    tools->move(40, 30);
    tools->ToCaptionTab(true);
    element->SelectIt();
    page->RefreshCaptionTab();
    const QString dir = QCoreApplication::applicationDirPath() + "/../screenshots";
    QDir().mkpath(dir);
    const auto grab = [&](const char* name) {
        QTest::qWait(200);
        const QImage shot = GrabScreen().copy(tools->frameGeometry());
        shot.save(dir + "/" + name);
        return shot;
    };
    const QImage bound = grab("CaptionTabBound.png");
    page->UnSelectAll();
    page->RefreshCaptionTab();
    const QImage none = grab("CaptionTabNoCaption.png");
    EXPECT_EQ(tools->psfrmCaptionTool()->CaptionBox()->toPlainText(), "No Caption Selected.");
    // The bound caption's swatch shows its text colour; without a caption it is hidden.
    const QPoint swatch = tools->psfrmCaptionTool()->ColorButton()->geometry().topLeft() + QPoint(20, 16);
    EXPECT_EQ(bound.pixel(swatch), qRgb(20, 60, 160));
    EXPECT_NE(none.pixel(swatch), qRgb(20, 60, 160));
}

// Delete on the album tab asks in the confirmation window, in the middle of the screen in
// front of the tool window; Esc leaves the album.
TEST_F(ToolWindowOnScreen, AlbumDeleteAsksInTheConfirmationWindow)
{
    ResetToolDialogs();
    const auto confirmation = GetToolDialogs().confirmDeleteAlbum;
    AnswerDialogs();
    GetToolDialogs().confirmDeleteAlbum = confirmation;
    const int32_t other = MakeAlbum("Our long summer holidays by the sea in the south of France");
    UnloadToolWindow();
    tools = LoadToolWindow();
    tools->move(40, 30);
    tools->ShowWindow();
    tools->ToTab(ToolTab::Album, true);
    QListWidget* list = tools->psfrmAlbumTool()->AlbumList();
    list->setCurrentItem(list->findItems("Our long", Qt::MatchStartsWith).front());
    QTest::qWait(200);
    bool asked = false;
    QTimer::singleShot(300, qApp, [&] {
        auto* form = qobject_cast<frmConfirm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        asked = true;
        const QDir dir(QCoreApplication::applicationDirPath() + "/../screenshots");
        QDir().mkpath(dir.path());
        GrabScreen().copy(0, 0, 1000, 640).save(dir.filePath("ToolWindowAlbumDeleteConfirm.png"));
        QTest::keyClick(form, Qt::Key_Escape);
    });
    Click("AlbumDelete", tools->psfrmAlbumTool());
    EXPECT_TRUE(asked);
    EXPECT_NE(Raw("tblAlbum", other, "IsDeleted"), vldb::Value(true));
}

}  // namespace
}  // namespace toolstest
