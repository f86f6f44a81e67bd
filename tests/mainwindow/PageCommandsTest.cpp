// The page commands over the test album: new pages, deleting the screen page and blank
// pages, five captions, and the unlock question.

#include <gtest/gtest.h>

#include <optional>

#include "common/ToolWindowFake.h"
#include "frame/MessageBox.h"
#include "mainwindow/PageCommands.h"
#include "model/PageTestSupport.h"
#include "output/clsWindowSize.h"
#include "common/LeastWindows.h"

namespace {

// Drives the page commands over a small album whose pages carry their first ordinal as a caption,
// so a test can tell which page moved where. When a command goes to a page, PagingWindow notes the
// ordinal and makes that page current, and the next command works on it. Questions are recorded
// and answered from yes, and the tool window's notices are counted. MakePages comes before the
// command under test, and ShowPage chooses the screen page without leaving a trace in shownPages.
class PageCommandsTest : public modeltest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        tools.Install();
        ShowPage(1);
        window_.emplace(*this);
        previousQuestion_ = SetQuestionSink([this](const std::string&, const std::string& text) {
            questions.push_back(text);
            return yes;
        });
    }

    void TearDown() override
    {
        // The sink captures this fixture, so the earlier one is put back before the fixture goes.
        SetQuestionSink(previousQuestion_);
        shown.reset();
        PageTest::TearDown();
    }

    void ShowPage(int32_t ordinal)
    {
        // currentPage is a plain pointer; shown holds the page so that it stays alive while it is
        // current.
        shown = gCurrentAlbum->PageByOrdinal(ordinal);
        GetLeastWindows().currentPage = shown.get();
    }

    // Pages 1..n, page i holding a caption "Page i" (blank where listed).
    void MakePages(int32_t n, const std::vector<int32_t>& blank = {})
    {
        // Pages are only ever added: an album that already has more than n keeps them. Each call
        // also adds another caption to the pages not listed as blank.
        while (gCurrentAlbum->PageCount() < n)
            gCurrentAlbum->AddPageAtOrdinal(gCurrentAlbum->PageCount() + 1);
        for (int32_t i = 1; i <= n; ++i)
            if (std::find(blank.begin(), blank.end(), i) == blank.end())
                gCurrentAlbum->PageByOrdinal(i)->AddPageElement(2, 100, 100, "", "Page " + std::to_string(i));
    }

    std::string CaptionOf(int32_t ordinal)
    {
        auto p = gCurrentAlbum->PageByOrdinal(ordinal);
        // A page without elements gives an empty string; otherwise the lowest element is taken to
        // be a caption.
        return p->PageElementCount() ? p->PageElementByZOrder(1)->Caption()->Text() : "";
    }

    RecordingToolWindow tools;
    std::shared_ptr<clsPage> shown;
    std::vector<int32_t> shownPages;
    std::vector<std::string> questions;
    bool yes = true;

private:
    // Going to a page shows it and notes its ordinal.
    class PagingWindow : public LeastPictureWindow {
    public:
        explicit PagingWindow(PageCommandsTest& test) : test_(test) {}
        void setPagePlus(int32_t ordinal) override
        {
            test_.shownPages.push_back(ordinal);
            test_.ShowPage(ordinal);
        }

    private:
        PageCommandsTest& test_;
        // Declared after test_, so the reference is bound before the window is handed over for
        // registration.
        WindowRegistration<PictureWindowInterface> registration_{this};
    };
    QuestionSink previousQuestion_;
    std::optional<PagingWindow> window_;
};

TEST_F(PageCommandsTest, FivePagesAtThree)
{
    MakePages(4);
    gUniqueInfo.GoToNewPage(true);
    // Four pages and five new ones make nine. The new ones take places 3 to 7, which moves the old
    // page 3 to place 8.
    AddNewPages(GetPictureWindow(), 3, 5);
    EXPECT_EQ(gCurrentAlbum->PageCount(), 9);
    for (int32_t i = 3; i <= 7; ++i)
        EXPECT_EQ(gCurrentAlbum->PageByOrdinal(i)->PageElementCount(), 0) << i;
    EXPECT_EQ(CaptionOf(8), "Page 3");
    // The message names place 3 all five times, not 3 to 7. Going to the page and telling the tool
    // window happen once for the whole batch.
    EXPECT_EQ(std::count(GetLeastWindows().progressMessages.begin(), GetLeastWindows().progressMessages.end(),
                         "Adding New Page 3"),
              5);
    EXPECT_EQ(shownPages, std::vector<int32_t>{3});
    EXPECT_EQ(tools.Count("albumNotifyChange"), 1);
    EXPECT_FALSE(GetLeastWindows().progressVisible);

    // With the setting off the page is still added, but the screen page stays, so shownPages does
    // not grow.
    gUniqueInfo.GoToNewPage(false);
    AddNewPages(GetPictureWindow(), 1, 1);
    EXPECT_EQ(shownPages, std::vector<int32_t>{3});
}

TEST_F(PageCommandsTest, DeletingAPageShowsTheNextOrThePrevious)
{
    MakePages(5);
    ShowPage(2);
    DeleteCurrentPage(GetPictureWindow());
    EXPECT_EQ(gCurrentAlbum->PageCount(), 4);
    // The next page moves down into the gap, so ordinal 2 is shown again but now holds "Page 3".
    EXPECT_EQ(shownPages.back(), 2);
    EXPECT_EQ(CaptionOf(2), "Page 3");

    // Page 4 is now the last of four, so there is no next page and the previous one, 3, is shown.
    ShowPage(4);
    DeleteCurrentPage(GetPictureWindow());
    EXPECT_EQ(shownPages.back(), 3);
    EXPECT_EQ(GetLeastWindows().progressMessages.back(), "Loading Page 3");
    EXPECT_EQ(questions.size(), 2u);

    // Answering No leaves the three remaining pages alone.
    yes = false;
    DeleteCurrentPage(GetPictureWindow());
    EXPECT_EQ(gCurrentAlbum->PageCount(), 3);
}

TEST_F(PageCommandsTest, DeletingPageFiveOfFiveLoadsPageFour)
{
    MakePages(5);
    ShowPage(5);
    DeleteCurrentPage(GetPictureWindow());
    EXPECT_EQ(shownPages, std::vector<int32_t>{4});
    EXPECT_NE(std::find(GetLeastWindows().progressMessages.begin(), GetLeastWindows().progressMessages.end(),
                        "Loading Page 4"),
              GetLeastWindows().progressMessages.end());
}

TEST_F(PageCommandsTest, TheOnlyPageIsNeverDeletedNorAskedAbout)
{
    // The test album starts with a single page. The refusal must come before the question, or the
    // user would confirm something that cannot be done.
    DeleteCurrentPage(GetPictureWindow());
    EXPECT_EQ(gCurrentAlbum->PageCount(), 1);
    EXPECT_TRUE(questions.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].second, "You may not delete the only Page in an Album.");
}

TEST_F(PageCommandsTest, BlankPages)
{
    // Each deletion moves the later pages down, so a pass that skipped one would leave a blank
    // behind. Pages 1, 3 and 5 must end at places 1, 2 and 3.
    MakePages(5, {2, 4});
    DeleteBlankPages(GetPictureWindow());
    ASSERT_EQ(gCurrentAlbum->PageCount(), 3);
    EXPECT_EQ(CaptionOf(1), "Page 1");
    EXPECT_EQ(CaptionOf(2), "Page 3");
    EXPECT_EQ(CaptionOf(3), "Page 5");
    EXPECT_EQ(shownPages, std::vector<int32_t>{1});

    // None blank: no progress at all.
    GetLeastWindows().progressMessages.clear();
    DeleteBlankPages(GetPictureWindow());
    EXPECT_TRUE(GetLeastWindows().progressMessages.empty());
    EXPECT_EQ(gCurrentAlbum->PageCount(), 3);
}

TEST_F(PageCommandsTest, AllBlankKeepsPageOne)
{
    // An album needs at least one page, so only three of the four blank ones may go.
    MakePages(4, {1, 2, 3, 4});
    DeleteBlankPages(GetPictureWindow());
    EXPECT_EQ(gCurrentAlbum->PageCount(), 1);
}

TEST_F(PageCommandsTest, FiveCaptionsWrapToANewColumn)
{
    clsWindowSize size;
    GetLeastWindows().currentSize = &size;
    size.SetData(640, 860, true);
    ASSERT_GT(size.DefCaptionVertSpace(), 0);
    const int32_t space = size.DefCaptionVertSpace();
    // The second caption starts at height - space - 1 and still fits. A third would start one
    // pixel above the bottom edge, so it goes to the default top, 10 pixels further right: x
    // changes from 50 to 60.
    const int32_t y0 = size.CanvasHeightPix() - 2 * space - 1;  // room for two, then wrap
    Add5Captions(GetPictureWindow(), 50, y0);
    ASSERT_EQ(shown->PageElementCount(), 5);
    const double sx = GetLeastWindows().scrPixPerPrnTwipX, sy = GetLeastWindows().scrPixPerPrnTwipY;
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {50, y0}, {50, y0 + space}, {60, size.DefCaptionTop()}, {60, size.DefCaptionTop() + space},
        {60, size.DefCaptionTop() + 2 * space}};
    for (int32_t i = 1; i <= 5; ++i) {
        const auto element = shown->PageElementByZOrder(i);
        EXPECT_EQ(element->Caption()->Text(), "New Caption " + std::to_string(i));
        // The expected places are screen pixels, while elements store printer twips, hence the
        // division by the scale. The tolerance of 1 allows for rounding to whole units.
        EXPECT_NEAR(element->PELeft(), expected[i - 1].first / sx, 1.0) << i;
        EXPECT_NEAR(element->PETop(), expected[i - 1].second / sy, 1.0) << i;
    }
}

TEST_F(PageCommandsTest, UnlockQuestionAnsweredNoKeepsTheLock)
{
    LockPage(GetPictureWindow());
    EXPECT_TRUE(shown->Locked());
    yes = false;
    LockedNoticeClicked(GetPictureWindow());
    EXPECT_TRUE(shown->Locked());
    // Exactly one question so far: locking the page asks nothing.
    EXPECT_EQ(questions, std::vector<std::string>{"This Page is Locked. Would you like to unlock it?"});
    yes = true;
    LockedNoticeClicked(GetPictureWindow());
    EXPECT_FALSE(shown->Locked());
    // One notice for the lock and one for the unlock; the question answered No adds none.
    EXPECT_EQ(tools.Count("pageShowLockUnlock"), 2);
    LockPage(GetPictureWindow(), true);
    EXPECT_EQ(tools.Count("pageShowLockUnlock"), 2) << "loading leaves the page panel alone";
}

}  // namespace
