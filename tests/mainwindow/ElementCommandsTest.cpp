// The commands on the right-clicked element: duplicate, delete and change picture, with the
// length checks before anything is stored.

#include <gtest/gtest.h>

#include "mainwindow/ElementCommands.h"
#include "mainwindow/PictureAdding.h"
#include "model/PageTestSupport.h"
#include "output/clsCommonDialog.h"
#include "common/LeastWindows.h"

namespace {

// Runs the element commands against a page kept in the test database, naming the element by its
// clicker index as a right click would. SetUp makes that page the current one and puts a script in
// place of the common dialog, so a test sets answer before it calls CommonDialogChangeImage.
// Results are then checked in the page's objects, in the stored rows and in the messages shown,
// because a refused command must leave all three consistent.
class ElementCommandsTest : public modeltest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        GetLeastWindows().currentPage = page.get();
        gCommonDialog = std::make_shared<clsCommonDialog>();
        // The script reads answer when the dialog is shown, not when it is installed, so one test
        // can choose different files in turn. Returning false stands for Cancel.
        previous_ = SetCommonDialogScript([this](clsCommonDialog::Kind, clsCommonDialog& d) {
            if (!answer)
                return false;
            d.FileName = *answer;
            return true;
        });
    }
    void TearDown() override
    {
        // The script captures this fixture, so the earlier one goes back before the fixture is
        // destroyed; a later dialog would otherwise call into a dead object.
        SetCommonDialogScript(previous_);
        gCommonDialog.reset();
        PageTest::TearDown();
    }

    std::optional<std::string> answer;

private:
    CommonDialogScript previous_;
};

TEST_F(ElementCommandsTest, DuplicateSelectsOnlyTheCopy)
{
    auto first = AddCaption("One");
    auto second = AddCaption("Two");
    // Both captions are selected beforehand, so the test also shows that an element which was not
    // the one copied loses its selection.
    first->SelectIt();
    second->SelectIt();
    DuplicatePageElement(GetPictureWindow(), first->ClickerIndex());
    ASSERT_EQ(page->PageElementCount(), 3);
    // Places in the z-order count from 1, so after two captions the copy is on top at place 3.
    const auto copy = page->PageElementByZOrder(3);
    EXPECT_EQ(copy->Caption()->Text(), "One");
    EXPECT_TRUE(copy->IsSelected());
    EXPECT_FALSE(first->IsSelected());
    EXPECT_FALSE(second->IsSelected());
    EXPECT_FALSE(GetLeastWindows().progressVisible);
}

// A copy of a picture counts against the pictures a page may hold, as an added one does;
// a caption's copy does not.
TEST_F(ElementCommandsTest, DuplicateKeepsThePictureLimit)
{
    const std::string file = PictureFile("Pictures/a.png", 40, 30);
    const struct {
        const char* what;
        int32_t pictures;
        bool copyPicture;
        int32_t picturesAfter;
    } cases[] = {
        {"a picture onto a full page", kMaxPicturesPerPage, true, kMaxPicturesPerPage},
        {"a caption onto a full page", kMaxPicturesPerPage, false, kMaxPicturesPerPage},
        {"a picture onto the last free place", kMaxPicturesPerPage - 1, true, kMaxPicturesPerPage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one page. Taking place 1 until the count is zero works because the
        // elements above move down.
        while (page->PageElementCount() > 0)
            page->DeletePageElementByID(page->PageElementByZOrder(1)->ID());
        messages.clear();
        for (int32_t i = 0; i < c.pictures; ++i)
            AddPicture(file);
        // Added after the pictures, so place 1 is a picture in each case and the caption lies on
        // top.
        const auto caption = AddCaption("Words");
        const int32_t elements = page->PageElementCount();
        const auto clicked = c.copyPicture ? page->PageElementByZOrder(1) : caption;
        DuplicatePageElement(GetPictureWindow(), clicked->ClickerIndex());
        EXPECT_EQ(page->CountPictures(), c.picturesAfter);
        // With the limit of 64 that the message names, 63 pictures and a caption grow from 64
        // elements to 65, while 64 pictures and a copied picture stay at 65. Copying the caption
        // onto a full page adds an element but leaves the picture count at 64.
        const bool refused = c.copyPicture && c.pictures == kMaxPicturesPerPage;
        EXPECT_EQ(page->PageElementCount(), elements + (refused ? 0 : 1));
        if (refused) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].first, "Velmora Explanation");
            EXPECT_EQ(messages[0].second, "There is a limit of 64 Photos per page. No more Photos may be added to "
                                          "this page. Add these Photos to a different page, or move some of the "
                                          "Photos on this page to other pages, then try again.");
            EXPECT_FALSE(GetLeastWindows().progressVisible);
        } else {
            EXPECT_TRUE(messages.empty());
        }
    }
}

TEST_F(ElementCommandsTest, DeleteTakesTheRightClickedElement)
{
    auto first = AddCaption("One");
    auto second = AddCaption("Two");
    // Taken before the delete, as the row is looked up by it afterwards.
    const int32_t id = first->ID();
    DeleteRightClickedElement(GetPictureWindow(), first->ClickerIndex());
    ASSERT_EQ(page->PageElementCount(), 1);
    EXPECT_EQ(page->PageElementByZOrder(1)->ID(), second->ID());
    EXPECT_EQ(Rows("tblPageElement", "ID = " + std::to_string(id)), 0);
}

TEST_F(ElementCommandsTest, ChangePictureReusesOrMakesTheSourceRow)
{
    // Both files are called a.png and differ in folder and size, so a source row matched by name
    // alone would be reused wrongly for the second.
    const std::string a = PictureFile("Pictures/a.png", 400, 300);
    const std::string b = PictureFile("Other/a.png", 200, 100);
    auto element = AddPicture(a);
    // The same clip is read after each change, so the test counts on the command updating it in
    // place.
    clsImageClip& clip = *element->ImageClip();
    const int32_t rowA = clip.SourceImageID();

    answer = a;
    CommonDialogChangeImage(GetPictureWindow(), element->ClickerIndex());
    EXPECT_EQ(clip.SourceImageID(), rowA);
    EXPECT_EQ(Rows("tblSourceImage"), 1);

    answer = b;
    CommonDialogChangeImage(GetPictureWindow(), element->ClickerIndex());
    EXPECT_NE(clip.SourceImageID(), rowA);
    EXPECT_EQ(Rows("tblSourceImage"), 2);
    EXPECT_EQ(clip.SourcePixelsWide(), 200);
    // The stored clip row must point to the new source as well, or the old picture would return
    // when the page is loaded again.
    EXPECT_EQ(Raw("tblImageClip", clip.ID(), "SourceImageID"), vldb::Value(clip.SourceImageID()));
}

TEST_F(ElementCommandsTest, NamesAndFoldersTooLongToStoreAreRefusedFirst)
{
    auto element = AddPicture(PictureFile("Pictures/a.png"));
    const int32_t before = element->ImageClip()->SourceImageID();
    // Seventy letters and ".png" make the 74 characters the message reports. The folder's 130
    // letters pass the limit of 128 on their own, wherever the test folder lies.
    const std::string longName = PictureFile("Pictures/" + std::string(70, 'n') + ".png");
    const std::string longFolder = PictureFile(std::string(130, 'f') + "/b.png");
    // The name is tried first, so messages[0] is about the name and messages[1] about the folder.
    for (const std::string& path : {longName, longFolder}) {
        ChangePicture(GetPictureWindow(), element->ClickerIndex(), path);
        EXPECT_EQ(element->ImageClip()->SourceImageID(), before) << path;
    }
    EXPECT_EQ(Rows("tblSourceImage"), 1);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].second.find("which is 74 characters long."), std::string::npos);
    EXPECT_NE(messages[1].second.find("The maximum length of folders in the database is 128 characters."),
              std::string::npos);
}

TEST_F(ElementCommandsTest, CancelAndRefusedFilesChangeNothing)
{
    auto element = AddPicture(PictureFile("Pictures/a.png"));
    const int32_t before = element->ImageClip()->SourceImageID();
    // With no answer the script returns false, and a cancelled dialog must stay silent. The single
    // message counted at the end therefore belongs to the tiny picture.
    answer.reset();
    CommonDialogChangeImage(GetPictureWindow(), element->ClickerIndex());
    EXPECT_TRUE(messages.empty());
    answer = PictureFile("Pictures/tiny.png", 20, 20);
    CommonDialogChangeImage(GetPictureWindow(), element->ClickerIndex());
    EXPECT_EQ(element->ImageClip()->SourceImageID(), before);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(Rows("tblSourceImage"), 1);
}

}  // namespace
