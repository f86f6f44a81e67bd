// Message boxes on a desktop with a window manager (ctest runs these cases under openbox,
// screen.MessagesUnderAWindowManager, and fails them when it does not come up; run by hand
// without a window manager they skip): a box shown while
// the progress window or the splash is up lies above it in the window manager's stacking
// order, stays above it when that window is raised again, holds the keyboard, and shows its
// whole text on the screen. The grabs are kept as screenshots/message_above_<case>.png.

#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <functional>

#include "dialogs/frmProgress.h"
#include "frame/MessageBox.h"
#include "mainwindow/frmLoading.h"
#include "mainwindow/frmMain.h"
#include "common/ScreenTestSupport.h"

// Xlib last: its macros (None, Status, Bool) would otherwise rename words of the headers above.
#include "common/XStacking.h"

namespace {

// The test's own connection to the X server, to read what the window manager did.
class XLook {
public:
    XLook() : display_(XOpenDisplay(nullptr)) {}
    ~XLook()
    {
        if (display_)
            XCloseDisplay(display_);
    }
    bool WindowManagerRuns() const { return xstacking::WindowManagerRuns(display_); }
    int StackPlace(WId window) const { return display_ ? xstacking::StackPlace(display_, Window(window)) : -1; }

private:
    Display* display_;
};

struct AboveCase {
    const char* name;
    // Shows the window the program keeps on top and returns it; hides it again.
    std::function<QWidget*()> show;
    std::function<void()> hide;
};

// Real windows on an X server with a window manager (ctest runs these under openbox).
class UnderAWindowManager : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (int i = 0; i < 100 && !look.WindowManagerRuns(); ++i)
            QTest::qWait(50);
        if (!look.WindowManagerRuns()) {
            // Under ctest the window manager was started for these cases: its absence is a
            // failure there, not a reason to skip.
            if (!qEnvironmentVariableIsEmpty("VL_WINDOW_MANAGER"))
                FAIL() << qPrintable(qEnvironmentVariable("VL_WINDOW_MANAGER")) << " did not come up";
            GTEST_SKIP() << "needs a window manager (ctest runs it under openbox)";
        }
    }

    XLook look;
};

class WindowManagerTest : public UnderAWindowManager, public ::testing::WithParamInterface<AboveCase> {
protected:
    void SetUp() override
    {
        UnderAWindowManager::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        savedSink_ = SetMessageSink({});
    }
    void TearDown() override
    {
        if (!IsSkipped())
            SetMessageSink(savedSink_);
        ScreenFixture::TearDown();
    }

private:
    MessageSink savedSink_;
};

const AboveCase kAboveCases[] = {
    {"ProgressWindow",
     [] {
         frmProgress& progress = ProgressForm::Get();
         progress.StartOperation();
         progress.SetMessage("Adding Photo 2 of 3");
         return static_cast<QWidget*>(&progress);
     },
     [] {
         ProgressForm::Get().EndOperation();
         ProgressForm::Unload();
     }},
    {"Splash",
     [] {
         SplashMessage("Current Pictures");
         ShowSplash();
         return static_cast<QWidget*>(Splash());
     },
     [] { UnloadSplash(); }},
};

TEST_P(WindowManagerTest, AMessageLiesAboveTheWindowKeptOnTop)
{
    const AboveCase& c = GetParam();
    QWidget* onTop = c.show();
    QTest::qWait(500);  // mapped and placed by the window manager
    ASSERT_TRUE(onTop->isVisible());

    const std::string text = "The picture 'Tiny.png' is only 10 x 10 pixels. Pictures must be at least 16 pixels "
                             "wide and high.";
    struct Seen {
        bool shown = false;
        int box = -1, under = -1, boxAfterRaise = -1, underAfterRaise = -1;
        bool keyboard = false;
        QString title;
        QImage onScreen, label;
    } seen;
    QTimer::singleShot(0, qApp, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr) << "no message box";
        QTest::qWait(700);  // mapped, placed, focused and painted
        seen.shown = true;
        seen.box = look.StackPlace(box->winId());
        seen.under = look.StackPlace(onTop->winId());
        seen.keyboard = QGuiApplication::focusWindow() == box->windowHandle();
        seen.title = box->windowTitle();
        const QImage screen = GrabScreen();
        Keep(screen, QString("message_above_%1.png").arg(c.name));
        if (auto* label = box->findChild<QLabel*>("qt_msgbox_label")) {
            seen.label = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
            seen.onScreen = screen.copy(QRect(label->mapToGlobal(QPoint(0, 0)), label->size()));
        }
        // The window kept on top raised again (as the program's own calls may do) stays under.
        onTop->raise();
        QTest::qWait(300);
        seen.boxAfterRaise = look.StackPlace(box->winId());
        seen.underAfterRaise = look.StackPlace(onTop->winId());
        Keep(GrabScreen(), QString("message_above_%1_raised.png").arg(c.name));
        box->button(QMessageBox::Ok)->click();
    });
    ShowMessageBox("Velmora Explanation", text);
    c.hide();

    ASSERT_TRUE(seen.shown);
    EXPECT_GE(seen.under, 0);
    EXPECT_GT(seen.box, seen.under) << "the box lies under the " << c.name;
    EXPECT_GT(seen.boxAfterRaise, seen.underAfterRaise) << "the " << c.name << " came back above the box";
    EXPECT_TRUE(seen.keyboard) << "the box does not hold the keyboard";
    EXPECT_EQ(seen.title, "Velmora Explanation");
    ASSERT_FALSE(seen.label.isNull());
    EXPECT_EQ(seen.onScreen, seen.label) << "the box's text is not whole on the screen (screenshots/message_above_"
                                         << c.name << ".png)";
}

INSTANTIATE_TEST_SUITE_P(KeptOnTop, WindowManagerTest, ::testing::ValuesIn(kAboveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A window moved by its own title bar, as the picture window is: a quick click on the title
// bar (press and release with no delay) followed by a click inside leaves the window where it
// was, and a drag of the title bar still moves it by the pointer's travel.
class TitleBarUnderAWindowManager : public UnderAWindowManager {
protected:
    // The pointer as a person moves it, through the X server.
    static void Pointer(const QStringList& actions)
    {
        ASSERT_EQ(QProcess::execute("xdotool", actions), 0) << actions.join(' ').toStdString();
        QTest::qWait(250);
    }
};

TEST_F(TitleBarUnderAWindowManager, AQuickClickLeavesTheWindowAndADragMovesIt)
{
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(300, 250, 400, 300);
    auto* title = new mainwindow_detail::TitleDrag(&window);
    title->setGeometry(0, 0, 400, 30);
    window.show();
    QTest::qWait(600);  // mapped and placed by the window manager
    ASSERT_TRUE(window.isVisible());
    const QPoint before = window.pos();
    const QPoint onTitle = title->mapToGlobal(QPoint(200, 15));
    const QPoint inside = window.mapToGlobal(QPoint(200, 200));
    const auto at = [](QPoint p) { return QStringList{"mousemove", QString::number(p.x()), QString::number(p.y())}; };

    Pointer(at(onTitle) + QStringList{"mousedown", "1", "mouseup", "1"});
    Pointer(at(inside) + QStringList{"click", "1"});
    Pointer(at(inside + QPoint(40, 30)) + QStringList{"click", "1"});
    EXPECT_EQ(window.pos(), before) << "a quick click on the title bar left the window moving";

    Pointer(at(onTitle) + QStringList{"mousedown", "1"});
    Pointer(at(onTitle + QPoint(10, 5)));
    Pointer(at(onTitle + QPoint(60, 40)));
    Pointer(QStringList{"mouseup", "1"});
    const QPoint moved = window.pos() - before;
    EXPECT_NEAR(moved.x(), 60, 2) << "a drag of the title bar does not move the window";
    EXPECT_NEAR(moved.y(), 40, 2) << "a drag of the title bar does not move the window";
}

}  // namespace
