// The picture window on a real screen with the sample pictures on its page: the sizing
// handles on a selected picture (screenshots/picture_window_handles.png) and another picture
// being dragged, its outline following the pointer over the drawn page
// (screenshots/picture_window_drag.png); the drop moves it by the pointer's travel. Then two
// selected pictures dropped on the tab of page 2, grabbed while the move runs with the line
// from the press to the tab strip (screenshots/picture_window_move_to_page.png).

#include <QMouseEvent>

#include "common/ScreenTestSupport.h"
#include "controls/clsVLSizer.h"
#include "mainwindow/PictureWindowCalls.h"
#include "mainwindow/PictureWindowSupport.h"
#include "model/clsImageClip.h"
#include "model/clsPageElement.h"
#include "model/clsUniqueInfo.h"
#include "platform/SSPage.h"

namespace {

class PictureWindowDragOnScreen : public mainwindowtest::PictureWindowTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X server (ctest runs it under xvfb-run)";
        PictureWindowTest::SetUp();
    }

    void Send(QWidget* label, QEvent::Type type, QPoint local, Qt::MouseButtons held)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, label->mapToGlobal(local), button, held, {});
        QApplication::sendEvent(label, &event);
    }

    // The window's rectangle of the screen, as a person sees it.
    QImage Shown()
    {
        QTest::qWait(300);
        return GrabScreen().copy(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()));
    }
};

TEST_F(PictureWindowDragOnScreen, HandlesOnAPictureAndAPictureDragged)
{
    AddPages(2);
    Load();
    const QString samples = qEnvironmentVariable("VL_TEST_PROGRAM_DIR") + "/SamplePictures/";
    const char* files[] = {"Hills.jpg", "Lake.jpg", "Lighthouse.png", "Meadow.tif"};
    for (int i = 0; i < 4; ++i)
        Page().AddPageElement(1, float(900 + (i % 2) * 5200), float(1200 + (i / 2) * 5200),
                              (samples + files[i]).toStdString(), "");
    for (int z = 1; z <= 4; ++z)
        Page().PageElementByZOrder(z)->ImageClip()->RenderWidth(4600);
    Page().AddPageElement(2, 900, 14600, "", "Summer by the lake");
    window->SetPagePlus(1);
    window->move(0, 0);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    // A click on the first picture selects it; the picture panel would put the handles on it.
    const int32_t first = Page().PageElementByZOrder(1)->ClickerIndex();
    QLabel* label = window->Clicker(first);
    Send(label, QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton);
    Send(label, QEvent::MouseButtonRelease, QPoint(20, 20), Qt::NoButton);
    window->SetSizerToImage(first);
    ASSERT_TRUE(window->Sizer().Active());
    const QImage handles = Shown();
    Keep(handles, "picture_window_handles.png");
    const SizerShape& corner = *window->Sizer().Shape(8);
    const QPoint cornerOnWindow = window->CanvasWidget().mapTo(window.get(), QPoint(int(corner.Left()) + 1, int(corner.Top()) + 1));
    EXPECT_EQ(QColor(handles.pixel(cornerOnWindow)), corner.BorderColor());

    // Another picture pressed and moved: its outline follows the pointer.
    auto second = Page().PageElementByZOrder(2);
    QLabel* dragged = window->Clicker(second->ClickerIndex());
    const double left = second->PELeft();
    Send(dragged, QEvent::MouseButtonPress, QPoint(30, 30), Qt::LeftButton);
    Send(dragged, QEvent::MouseMove, QPoint(70, 60), Qt::LeftButton);
    Send(dragged, QEvent::MouseMove, QPoint(110, 90), Qt::LeftButton);
    const QImage drag = Shown();
    Keep(drag, "picture_window_drag.png");
    const QPoint outlineOnWindow =
        window->CanvasWidget().mapTo(window.get(), QPoint(dragged->x() + 80, dragged->y() + 60 + dragged->height() / 2));
    EXPECT_EQ(QColor(drag.pixel(outlineOnWindow)), QColor(96, 96, 96));
    Send(dragged, QEvent::MouseButtonRelease, QPoint(110, 90), Qt::NoButton);
    EXPECT_GT(second->PELeft(), left + 1000);
    Keep(Shown(), "picture_window_dropped.png");

    // Ctrl+press on another picture adds it to the selection and drags it onto page 2's tab.
    gUniqueInfo.ConfirmElMove(false);
    QLabel* other = window->Clicker(Page().PageElementByZOrder(1)->ClickerIndex());
    QImage during;
    bool lineShown = false;
    // The window as registered, but the first hit label given back grabs the screen first.
    struct GrabbingWindow : PictureWindowCalls {
        GrabbingWindow(frmMain& window, QImage& during, bool& lineShown)
            : PictureWindowCalls(window), window_(window), during_(during), lineShown_(lineShown) {}
        void freeClicker(int32_t index) override
        {
            if (during_.isNull()) {
                lineShown_ = window_.LineDropVisible();
                during_ = GrabScreen().copy(QRect(window_.mapToGlobal(QPoint(0, 0)), window_.size()));
            }
            PictureWindowCalls::freeClicker(index);
        }
        frmMain& window_;
        QImage& during_;
        bool& lineShown_;
    };
    auto grabbing = std::make_unique<GrabbingWindow>(*window, during, lineShown);
    const QPoint tab = window->TabStrip().mapToGlobal(QPoint(3 * window->TabStrip().TabMaxWidth() + 12, 12));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 30), other->mapToGlobal(QPointF(30, 30)), Qt::LeftButton,
                      Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(other, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, other->mapFromGlobal(QPointF(tab)), QPointF(tab), Qt::LeftButton,
                        Qt::NoButton, Qt::ControlModifier);
    QApplication::sendEvent(other, &release);
    grabbing.reset();
    ASSERT_FALSE(during.isNull());
    EXPECT_TRUE(lineShown);
    Keep(during, "picture_window_move_to_page.png");
    EXPECT_EQ(gCurrentAlbum->PageByOrdinal(2)->CountPictures(), 2);
    EXPECT_EQ(Page().CountPictures(), 2);
}

} // namespace
