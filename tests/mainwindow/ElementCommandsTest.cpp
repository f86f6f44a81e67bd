// The commands on the right-clicked element: duplicate, delete and change picture, with the
// length checks before anything is stored.

#include <gtest/gtest.h>

#include "mainwindow/ElementCommands.h"
#include "model/PageTestSupport.h"
#include "output/clsCommonDialog.h"

namespace {

class ElementCommandsTest : public modeltest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        GetLeastWindows().currentPage = page.get();
        gCommonDialog = std::make_shared<clsCommonDialog>();
        previous_ = SetCommonDialogScript([this](clsCommonDialog::Kind, clsCommonDialog& d) {
            if (!answer)
                return false;
            d.FileName = *answer;
            return true;
        });
    }
    void TearDown() override
    {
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
    first->SelectIt();
    second->SelectIt();
    DuplicatePageElement(first->ClickerIndex());
    ASSERT_EQ(page->PageElementCount(), 3);
    const auto copy = page->PageElementByZOrder(3);
    EXPECT_EQ(copy->Caption()->Text(), "One");
    EXPECT_TRUE(copy->IsSelected());
    EXPECT_FALSE(first->IsSelected());
    EXPECT_FALSE(second->IsSelected());
    EXPECT_FALSE(GetLeastWindows().progressVisible);
}

TEST_F(ElementCommandsTest, DeleteTakesTheRightClickedElement)
{
    auto first = AddCaption("One");
    auto second = AddCaption("Two");
    const int32_t id = first->ID();
    DeleteRightClickedElement(first->ClickerIndex());
    ASSERT_EQ(page->PageElementCount(), 1);
    EXPECT_EQ(page->PageElementByZOrder(1)->ID(), second->ID());
    EXPECT_EQ(Rows("tblPageElement", "ID = " + std::to_string(id)), 0);
}

TEST_F(ElementCommandsTest, ChangePictureReusesOrMakesTheSourceRow)
{
    const std::string a = PictureFile("Pictures/a.png", 400, 300);
    const std::string b = PictureFile("Other/a.png", 200, 100);
    auto element = AddPicture(a);
    clsImageClip& clip = *element->ImageClip();
    const int32_t rowA = clip.SourceImageID();

    answer = a;
    CommonDialogChangeImage(element->ClickerIndex());
    EXPECT_EQ(clip.SourceImageID(), rowA);
    EXPECT_EQ(Rows("tblSourceImage"), 1);

    answer = b;
    CommonDialogChangeImage(element->ClickerIndex());
    EXPECT_NE(clip.SourceImageID(), rowA);
    EXPECT_EQ(Rows("tblSourceImage"), 2);
    EXPECT_EQ(clip.SourcePixelsWide(), 200);
    EXPECT_EQ(Raw("tblImageClip", clip.ID(), "SourceImageID"), vldb::Value(clip.SourceImageID()));
}

TEST_F(ElementCommandsTest, NamesAndFoldersTooLongToStoreAreRefusedFirst)
{
    auto element = AddPicture(PictureFile("Pictures/a.png"));
    const int32_t before = element->ImageClip()->SourceImageID();
    const std::string longName = PictureFile("Pictures/" + std::string(70, 'n') + ".png");
    const std::string longFolder = PictureFile(std::string(130, 'f') + "/b.png");
    for (const std::string& path : {longName, longFolder}) {
        ChangePicture(element->ClickerIndex(), path);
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
    answer.reset();
    CommonDialogChangeImage(element->ClickerIndex());
    EXPECT_TRUE(messages.empty());
    answer = PictureFile("Pictures/tiny.png", 20, 20);
    CommonDialogChangeImage(element->ClickerIndex());
    EXPECT_EQ(element->ImageClip()->SourceImageID(), before);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(Rows("tblSourceImage"), 1);
}

}  // namespace
