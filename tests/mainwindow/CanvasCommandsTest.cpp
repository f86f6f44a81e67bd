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
#include "model/clsSourceImage.h"

namespace mainwindowtest {
namespace {

class CanvasCommandsTest : public PictureWindowTest {
protected:
    void SetUp() override
    {
        PictureWindowTest::SetUp();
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

TEST_F(CanvasCommandsTest, LockedNoticeAsksAndNoKeepsTheLock)
{
    GetWindowServices().pictureWindow.lockPage();
    EXPECT_TRUE(Page().Locked());
    EXPECT_TRUE(window->LockedNotice().isVisible() || !window->isVisible());
    QTest::mouseClick(&window->LockedNotice(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(questions, std::vector<std::string>{"This Page is Locked. Would you like to unlock it?"});
    EXPECT_TRUE(Page().Locked());
}

}  // namespace
}  // namespace mainwindowtest
