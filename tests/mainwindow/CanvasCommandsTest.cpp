// The picture window with its commands installed: files dropped on the canvas, the hot keys
// and the locked notice's click.

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "PictureWindowSupport.h"
#include "controls/ControlHosts.h"
#include "common/PictureFiles.h"
#include "frame/MessageBox.h"
#include "mainwindow/CanvasCommands.h"
#include "mainwindow/frmPreview.h"
#include "model/clsImageClip.h"
#include "model/clsPageElement.h"
#include "model/clsAlbum.h"
#include "model/clsSourceImage.h"
#include "model/clsUniqueInfo.h"
#include "platform/SSPage.h"
#include "common/LeastWindows.h"

namespace mainwindowtest {
namespace {

class CanvasCommandsTest : public PictureWindowTest {
protected:
    void SetUp() override
    {
        PictureWindowTest::SetUp();
        // The process's picture window, as the page commands reach it; the test keeps owning it.
        SetPictureWindow(std::unique_ptr<frmMain>(window.get()));
        InstallCanvasCommands(*window);
        Load();
        previousQuestion_ = SetQuestionSink([this](const std::string&, const std::string& text) {
            questions.push_back(text);
            return false;
        });
    }
    void TearDown() override
    {
        SetQuestionSink(previousQuestion_);
        UnloadPreview();
        (void)TakePictureWindow().release();
        PictureWindowTest::TearDown();
    }

    std::vector<std::string> questions;

private:
    QuestionSink previousQuestion_;
};

TEST_F(CanvasCommandsTest, FilesDroppedOnTheCanvasAreAdded)
{
    const std::string path = Folder() + "/dropped.png";
    pictest::WritePicture(path, 200, 150);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QWidget& canvas = window->CanvasWidget();
    EXPECT_TRUE(canvas.acceptDrops());
    QDropEvent drop(QPointF(30, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Offscreen there is no drag in progress for the application to deliver a drop to: the
    // canvas's filter of drops gets the event as the application would hand it over.
    bool taken = false;
    for (QObject* child : canvas.children())
        if (!child->isWidgetType())
            taken = child->eventFilter(&canvas, &drop) || taken;
    EXPECT_TRUE(taken) << "the canvas took the drop";
    ASSERT_EQ(Page().CountPictures(), 1) << (messages.empty() ? std::string("no message") : messages.back().second);
    const auto element = Page().PageElementByZOrder(1);
    EXPECT_EQ(element->ImageClip()->SourceImage().FileName(), "dropped.png");
    EXPECT_TRUE(element->IsSelected());
}

// The mark buttons (All, None, Pictures, Captions) of the page and align panels reach the
// page on the canvas.
TEST_F(CanvasCommandsTest, MarkButtonsSelectOnThePage)
{
    for (const char* name : {"/one.png", "/two.png"}) {
        pictest::WritePicture(Folder() + name, 120, 90);
        Page().AddPageElement(1, 100, 100, Folder() + name, "");
    }
    Page().UnSelectAll();
    ControlHosts& hosts = GetControlHosts();
    ASSERT_TRUE(hosts.pageSelectAll && hosts.pageUnSelectAll && hosts.pageSelectPictures && hosts.pageSelectCaptions);
    hosts.pageSelectAll();
    EXPECT_EQ(Page().CountSelected(), 2);
    hosts.pageUnSelectAll();
    EXPECT_EQ(Page().CountSelected(), 0);
    hosts.pageSelectPictures();
    EXPECT_EQ(Page().CountSelected(), 2);
    hosts.pageSelectCaptions();
    EXPECT_EQ(Page().CountSelected(), 0);
}

TEST_F(CanvasCommandsTest, HotKeysReachTheirActions)
{
    QTest::keyClick(window.get(), Qt::Key_F4);
    EXPECT_EQ(tools.calls, std::vector<std::string>{"toTab Picture show"});
    QTest::keyClick(window.get(), Qt::Key_F12);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().second, "This page is blank, there is nothing to preview.");
}

// On a locked page no sizing handles are placed, whichever road selects its picture (Ctrl+A,
// the picture panel taking the picture, a redraw), and the Delete key deletes nothing; once
// unlocked, the same roads place the handles and the key deletes.
TEST_F(CanvasCommandsTest, ALockedPageTakesNoSizingHandlesAndNoDeleteKey)
{
    const std::string path = Folder() + "/kept.png";
    pictest::WritePicture(path, 200, 150);
    Page().AddPageElement(1, 1440, 1440, path, "");
    window->SetPagePlus(1);
    // As the picture panel does with the picture it is given.
    struct SizingPanels : LeastToolPanels {
        void setImageClip(clsImageClip* clip, bool) override { GetPictureWindow().setSizerToImage(clip->ClickerIndex()); }
        WindowRegistration<ToolPanelsInterface> registration{this};
    } panels;
    const int32_t index = Page().PageElementByZOrder(1)->ClickerIndex();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "locked" : "unlocked");
        if (locked)
            GetPictureWindow().lockPage();
        else
            GetPictureWindow().unlockPage();
        ASSERT_EQ(Page().Locked(), locked);
        GetPictureWindow().pageUnSelectAll();
        GetPictureWindow().removeSizer();

        QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(Page().PageElementByZOrder(1)->IsSelected());
        EXPECT_EQ(window->Sizer().Active(), !locked) << "Ctrl+A";
        window->RenderPage();
        EXPECT_EQ(window->Sizer().Active(), !locked) << "redraw";
        GetPictureWindow().setSizerToImage(index);
        EXPECT_EQ(window->Sizer().Active(), !locked) << "picture panel";
        EXPECT_EQ(window->LockedNotice().isVisible(), locked);

        QTest::keyClick(window.get(), Qt::Key_Delete);
        EXPECT_EQ(Page().PageElementCount(), locked ? 1 : 0);
    }
}

// Locking the page takes away the handles already on it; unlocking brings them back on the
// picture still selected, without another click.
TEST_F(CanvasCommandsTest, LockingThePageTakesItsHandlesAwayAndUnlockingBringsThemBack)
{
    const std::string path = Folder() + "/held.png";
    pictest::WritePicture(path, 200, 150);
    Page().AddPageElement(1, 1440, 1440, path, "");
    window->SetPagePlus(1);
    const QLabel* clicker = window->Clicker(Page().PageElementByZOrder(1)->ClickerIndex());
    window->SetSizerToImage(Page().PageElementByZOrder(1)->ClickerIndex());
    ASSERT_TRUE(window->Sizer().Active());
    GetPictureWindow().lockPage();
    EXPECT_FALSE(window->Sizer().Active());
    GetPictureWindow().unlockPage();
    EXPECT_TRUE(window->Sizer().Active());
    // Placed on the picture, as a click would place them.
    window->RemoveSizer();
    window->SetSizerToImage(Page().PageElementByZOrder(1)->ClickerIndex());
    const QRect clicked(window->Sizer().Left(), window->Sizer().Top(), window->Sizer().Width(), 1);
    GetPictureWindow().lockPage();
    GetPictureWindow().unlockPage();
    EXPECT_EQ(QRect(window->Sizer().Left(), window->Sizer().Top(), window->Sizer().Width(), 1), clicked);
    EXPECT_EQ(clicked.topLeft(), clicker->geometry().topLeft());
}

// The words of the locked notice hide no element: they move clear of a picture lying where
// they usually stand, and where a picture covers the whole page its pixels stay as they were.
TEST_F(CanvasCommandsTest, TheLockedNoticeHidesNoElement)
{
    const std::string path = Folder() + "/wide.png";
    pictest::WritePicture(path, 800, 200);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QWidget& canvas = window->CanvasWidget();
    const double twipsPerPixel = 1.0 / window->PixPerPrnTwipX();
    const struct {
        const char* what;
        double top;     // in canvas pixels
        double width;   // in canvas pixels
    } cases[] = {{"a wide picture across the top", 0, canvas.width() * 0.9},
                 {"a picture over the whole page", 0, canvas.width() * 2.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GetPictureWindow().unlockPage();
        while (Page().PageElementCount() > 0)
            Page().DeletePageElementByID(Page().PageElementByZOrder(1)->ID());
        Page().AddPageElement(1, 0, float(c.top * twipsPerPixel), path, "");
        Page().PageElementByZOrder(1)->ImageClip()->RenderWidth(c.width * twipsPerPixel);
        window->SetPagePlus(1);
        const QRect picture = window->Clicker(Page().PageElementByZOrder(1)->ClickerIndex())->geometry();
        const QImage before = canvas.grab().toImage().copy(picture);
        GetPictureWindow().lockPage();
        ASSERT_TRUE(window->LockedNotice().isVisible());
        const QImage after = canvas.grab().toImage().copy(picture);
        EXPECT_EQ(after, before) << "the notice draws over the picture";
        const QLabel& words = window->LockedNoticeText();
        if (words.isVisible() && words.mask().isEmpty()) {
            EXPECT_FALSE(QRect(words.mapTo(&canvas, QPoint(0, 0)), words.size()).intersects(picture));
        }
    }
}

// New pages show their tabs at once, whether the window goes to them or stays on its page.
TEST_F(CanvasCommandsTest, NewPagesShowTheirTabsAtOnce)
{
    const struct {
        const char* what;
        bool goToNewPage;
        int32_t at, count;
        int32_t pages, shown;
    } cases[] = {
        {"one page after the screen page", false, 2, 1, 2, 1},
        {"five pages after it", false, 3, 5, 7, 1},
        {"one page before it", false, 1, 1, 8, 2},
        {"five pages, going to them", true, 4, 5, 13, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gUniqueInfo.GoToNewPage(c.goToNewPage);
        GetPictureWindow().addNewPages(c.at, c.count);
        ASSERT_EQ(gCurrentAlbum->PageCount(), c.pages);
        EXPECT_EQ(Page().Ordinal(), c.shown);
        const SSPage& strip = window->TabStrip();
        // Two navigation tabs either side of one tab a page.
        ASSERT_EQ(strip.Tabs(), c.pages + 4);
        for (int32_t ordinal = 1; ordinal <= c.pages; ++ordinal)
            EXPECT_EQ(strip.TabCaption(ordinal + 1), QString::number(ordinal));
        EXPECT_EQ(strip.CurrentTab(), c.shown + 1);
    }
}

TEST_F(CanvasCommandsTest, LockedNoticeAsksAndNoKeepsTheLock)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    GetPictureWindow().lockPage();
    EXPECT_TRUE(Page().Locked());
    EXPECT_TRUE(window->LockedNotice().isVisible());
    // The press reaches the notice where it lies over the canvas.
    QWidget& canvas = window->CanvasWidget();
    const QPoint middle = canvas.rect().center();
    EXPECT_EQ(canvas.childAt(middle), &window->LockedNotice());
    QTest::mouseClick(canvas.childAt(middle), Qt::LeftButton, {}, window->LockedNotice().mapFrom(&canvas, middle));
    EXPECT_EQ(questions, std::vector<std::string>{"This Page is Locked. Would you like to unlock it?"});
    EXPECT_TRUE(Page().Locked());
}

}  // namespace
}  // namespace mainwindowtest
