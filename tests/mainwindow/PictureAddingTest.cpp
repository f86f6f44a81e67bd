// Adding pictures through the scripted open dialog and through dropped files: the page
// limit, the checks of names, folders and files, the stepped positions, the remembered
// folder and the selection afterwards.

#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>

#include "common/ToolWindowFake.h"
#include "mainwindow/PictureAdding.h"
#include "model/PageTestSupport.h"
#include "output/ProgramGlobals.h"
#include "output/clsCommonDialog.h"
#include "common/LeastWindows.h"

namespace {

// Stands in for the user at the open dialog. The script installed in SetUp answers each dialog
// from `answer` and notes the folder and title it was shown with. A test prepares files, sets
// `answer` through Choose or directly, calls one of the two adding functions, and then reads the
// page, the collected messages and the state behind GetLeastWindows().
class PictureAddingTest : public modeltest::PageTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the next line hands out the plain address of
        // `page`.
        PageTest::SetUp();
        GetLeastWindows().currentPage = page.get();
        gCommonDialog = std::make_shared<clsCommonDialog>();
        gPictureFileFilter = "All Pictures|*.jpg;*.png|All Files|*.*";
        // The lambda holds `this`, so it must not stay installed longer than the fixture lives.
        // The script it replaces is kept for TearDown.
        previousScript_ = SetCommonDialogScript([this](clsCommonDialog::Kind, clsCommonDialog& d) {
            ++dialogsShown;
            shownInitDir = d.InitDir;
            shownTitle = d.DialogTitle;
            // The count, folder and title are noted before this check, so a cancelled dialog is
            // recorded as well.
            if (!answer)
                return false;
            d.FileName = *answer;
            return true;
        });
    }

    void TearDown() override
    {
        // Taken out before the members it writes to are gone.
        SetCommonDialogScript(previousScript_);
        gCommonDialog.reset();
        PageTest::TearDown();
    }

    // The dialog's answer for names in one folder.
    void Choose(const std::string& folder, const std::vector<std::string>& names)
    {
        // Several names follow the folder, each after a NUL: "/a" with x.png and y.png gives /a,
        // NUL, x.png, NUL, y.png. The NUL is built with a length because a "\0" literal would
        // append nothing. A single name becomes the plain path /a/x.png instead.
        std::string text = folder;
        for (const std::string& n : names)
            text += std::string(1, '\0') + n;
        answer = names.size() == 1 ? folder + "/" + names[0] : text;
    }

    // Writes square pictures p0.png, p1.png and so on below the test folder and returns the bare
    // names, which is the form Choose takes.
    std::vector<std::string> Pictures(const std::string& sub, int count, int32_t size = 40)
    {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            names.push_back("p" + std::to_string(i) + ".png");
            PictureFile(sub + "/" + names.back(), size, size);
        }
        return names;
    }

    // Puts the pictures on the page directly, with no dialog or drop, so a test can start close to
    // the limit. One file serves for all of them.
    void FillWithPictures(int count)
    {
        const std::string path = PictureFile("Fill/fill.png", 30, 30);
        for (int i = 0; i < count; ++i)
            page->AddPageElement(1, 100, 100, path, "");
    }

    // Counts the collected explanations that contain `part` anywhere, so a test quotes only the
    // sentence it cares about. Messages pile up over a whole test, and a later count includes the
    // earlier ones.
    int Explanations(const std::string& part) const
    {
        int n = 0;
        for (const auto& [title, text] : messages)
            n += title == "Velmora Explanation" && text.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    // While this is unset the dialog reports a cancel, which is also how each test begins.
    std::optional<std::string> answer;
    int dialogsShown = 0;
    std::string shownInitDir, shownTitle;

private:
    CommonDialogScript previousScript_;
};

TEST_F(PictureAddingTest, AddsAtSteppedPositionsAndSelectsTheLast)
{
    const auto names = Pictures("Pictures", 3);
    Choose(Folder() + "/Pictures", names);
    // Taken as a starting value, since the check below is on the difference.
    const int renders = GetLeastWindows().renderRequests;
    CommonDialogAddPictures(GetPictureWindow(), 40, 60);

    EXPECT_EQ(shownTitle, "Add one or more photos to this page");
    ASSERT_EQ(page->CountPictures(), 3);
    // The positions are given in screen pixels but the page stores twips, so the expected values
    // are divided by pixels per twip. The third picture (i = 2) belongs at pixel 60, 80. One twip
    // of rounding is allowed.
    const double sx = GetLeastWindows().scrPixPerPrnTwipX, sy = GetLeastWindows().scrPixPerPrnTwipY;
    for (int i = 0; i < 3; ++i) {
        const auto element = page->PageElementByZOrder(i + 1);
        EXPECT_NEAR(element->PELeft(), (40 + 10 * i) / sx, 1.0) << i;
        EXPECT_NEAR(element->PETop(), (60 + 10 * i) / sy, 1.0) << i;
        EXPECT_EQ(element->IsSelected(), i == 2) << i;
    }
    // The whole batch costs one redraw, not one for each picture.
    EXPECT_EQ(GetLeastWindows().renderRequests, renders + 1);
    EXPECT_EQ(GetLeastWindows().pictureSubject, page->PageElementByZOrder(3)->ImageClip().get());
    EXPECT_EQ(gUniqueInfo.OpenDialogDir(), Folder() + "/Pictures");
    EXPECT_FALSE(GetLeastWindows().progressVisible);
}

TEST_F(PictureAddingTest, FullPageNeitherOpensTheDialogNorTakesADrop)
{
    FillWithPictures(64);
    // The dialog would return a usable file if it were opened, so only the page limit can keep the
    // page as it is.
    Choose(Folder() + "/Pictures", Pictures("Pictures", 1));
    CommonDialogAddPictures(GetPictureWindow(), 10, 10);
    EXPECT_EQ(dialogsShown, 0);

    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(QString::fromStdString(Folder() + "/Pictures/p0.png"))});
    DragDropAddPictures(GetPictureWindow(), drop, 10, 10);
    EXPECT_EQ(page->CountPictures(), 64);
    // One explanation from the dialog route and one from the drop.
    EXPECT_EQ(Explanations("There is a limit of 64 Photos per page. No more Photos may be added to this page."), 2);
}

TEST_F(PictureAddingTest, SixtyAndTenAddsFour)
{
    FillWithPictures(60);
    // Four places are free below 64, so the first four files go in and 10 - 4 = 6 are reported as
    // left out.
    Choose(Folder() + "/Pictures", Pictures("Pictures", 10));
    CommonDialogAddPictures(GetPictureWindow(), 10, 10);
    EXPECT_EQ(page->CountPictures(), 64);
    EXPECT_EQ(Explanations("Page 1 has reached that limit. As a result, 6 selected Photos were not added to the page."), 1);
}

TEST_F(PictureAddingTest, RefusedFilesKeepThePositionForTheNext)
{
    // 61 letters and the four characters of ".png" make 65, the length the message must quote.
    const std::string longName = std::string(61, 'n') + ".png";  // 65 characters
    ASSERT_EQ(longName.size(), 65u);
    PictureFile("Pictures/" + longName, 40, 40);
    PictureFile("Pictures/tiny.png", 23, 23);
    PictureFile("Pictures/ok.png", 40, 40);
    pictest::WriteBytes(Folder() + "/Pictures/broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    pictest::WriteBytes(Folder() + "/Pictures/anim.gif", {'G', 'I', 'F', '8', '9', 'a', 0, 0});
    pictest::WritePictureClaiming(Folder() + "/Pictures/huge.jpg", 65000, 65000, pictest::kJpeg);
    // The only usable file comes last, behind five that are refused. If a refusal used up a
    // position step, ok.png would land at pixel 40 + 5 * 10 = 90 instead of 40.
    Choose(Folder() + "/Pictures", {longName, "tiny.png", "broken.png", "anim.gif", "huge.jpg", "ok.png"});
    CommonDialogAddPictures(GetPictureWindow(), 40, 40);

    ASSERT_EQ(page->CountPictures(), 1);
    EXPECT_EQ(page->PageElementByZOrder(1)->ImageClip()->SourceImage().FileName(), "ok.png");
    EXPECT_NEAR(page->PageElementByZOrder(1)->PELeft(), 40 / GetLeastWindows().scrPixPerPrnTwipX, 1.0);
    EXPECT_EQ(Explanations("You tried to load a picture file named:\r\n" + longName + "\r\nwhich is 65 characters long."), 1);
    EXPECT_GE(messages.size(), 5u) << "the small, broken, GIF and huge files are explained by the file check";
    EXPECT_EQ(Explanations("huge.jpg' is 65000 by 65000 pixels.\r\nThis program cannot load an image of more than"), 1);
}

TEST_F(PictureAddingTest, AllRefusedNeitherRedrawsNorChangesTheSelection)
{
    // A selected caption gives the failed attempt something to disturb: it must still be selected
    // afterwards.
    auto caption = AddCaption("Kept selected");
    caption->SelectIt();
    PictureFile("Tiny/a.png", 10, 10);
    Choose(Folder() + "/Tiny", {"a.png"});
    const int renders = GetLeastWindows().renderRequests;
    CommonDialogAddPictures(GetPictureWindow(), 40, 40);
    EXPECT_EQ(page->CountPictures(), 0);
    EXPECT_EQ(GetLeastWindows().renderRequests, renders);
    EXPECT_TRUE(caption->IsSelected());
    // The folder is remembered though nothing came of it.
    EXPECT_EQ(gUniqueInfo.OpenDialogDir(), Folder() + "/Tiny");
}

TEST_F(PictureAddingTest, CancelKeepsTheFolderAndNoFolderYetStartsInTheSamples)
{
    // This marker means that no folder has been stored yet. The dialog then starts in
    // SamplePictures, and that folder replaces the marker even though the dialog is cancelled. A
    // folder already stored passes through a cancel unchanged.
    gUniqueInfo.OpenDialogDir("~~None~~");
    answer.reset();
    CommonDialogAddPictures(GetPictureWindow(), 10, 10);
    EXPECT_EQ(shownInitDir, ProgramFolder() + "/SamplePictures");
    EXPECT_EQ(gUniqueInfo.OpenDialogDir(), ProgramFolder() + "/SamplePictures");
    gUniqueInfo.OpenDialogDir("/somewhere/else");
    CommonDialogAddPictures(GetPictureWindow(), 10, 10);
    EXPECT_EQ(shownInitDir, "/somewhere/else");
    EXPECT_EQ(gUniqueInfo.OpenDialogDir(), "/somewhere/else");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(page->PageElementCount(), 0);
}

TEST_F(PictureAddingTest, NetworkPathsAreRefused)
{
    // A path that begins with two slashes counts as a network path even though it comes from the
    // dialog as ordinary text.
    answer = std::string("//server/share/photo.png");
    CommonDialogAddPictures(GetPictureWindow(), 10, 10);
    EXPECT_EQ(Explanations("The file you selected is '//server/share/photo.png'."), 1);

    QMimeData drop;
    // A URL with the smb scheme is not a local file for Qt, so the drop has to recognise it by
    // other means than a path on disk.
    drop.setUrls({QUrl("smb://server/share/photo.png")});
    DragDropAddPictures(GetPictureWindow(), drop, 10, 10);
    // The count is two because the dialog's explanation from above is still in the list.
    EXPECT_EQ(Explanations("Network paths are not supported by this software."), 2);
    EXPECT_EQ(page->PageElementCount(), 0);
}

TEST_F(PictureAddingTest, DropChecksEveryFilesFolder)
{
    const auto names = Pictures("Pictures", 2);
    // The folder name alone has 130 characters, so it passes the limit of 128 wherever the test
    // folder lies.
    const std::string deep = "Deep/" + std::string(130, 'd');
    PictureFile(deep + "/far.png", 40, 40);
    QMimeData drop;
    // The two refused files stand between two good ones, which shows that a refusal skips one file
    // and does not end the drop.
    drop.setUrls({QUrl::fromLocalFile(QString::fromStdString(Folder() + "/Pictures/p0.png")),
                  QUrl::fromLocalFile(QString::fromStdString(Folder() + "/" + deep + "/far.png")),
                  QUrl("smb://server/share/photo.png"),
                  QUrl::fromLocalFile(QString::fromStdString(Folder() + "/Pictures/p1.png"))});
    RecordingToolWindow tools;
    tools.Install();
    gUniqueInfo.AutoTab(true);
    DragDropAddPictures(GetPictureWindow(), drop, 20, 20);

    ASSERT_EQ(page->CountPictures(), 2);
    EXPECT_EQ(page->PageElementByZOrder(2)->ImageClip()->SourceImage().FileName(), "p1.png");
    EXPECT_EQ(Explanations("The maximum length of folders in the database is 128 characters."), 1);
    EXPECT_EQ(Explanations("Network paths are not supported"), 1);
    // One call for the whole drop, although two pictures were added.
    EXPECT_EQ(tools.calls, std::vector<std::string>{"toTab Picture"});
}

// Several files, dropped or chosen, show how many of how many are done while they are added;
// a single file shows no count.
TEST_F(PictureAddingTest, SeveralFilesShowTheCountDoneOfTheTotal)
{
    const auto names = Pictures("Pictures", 3);
    QMimeData drop;
    QList<QUrl> urls;
    for (const std::string& name : names)
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(Folder() + "/Pictures/" + name)));
    drop.setUrls(urls);
    RecordingToolWindow tools;
    tools.Install();
    GetLeastWindows().progressCounts.clear();
    DragDropAddPictures(GetPictureWindow(), drop, 20, 20);
    ASSERT_EQ(page->CountPictures(), 3);
    // The count starts at 0 of 3 before the first file is done and moves on after each one, so
    // three files give four entries.
    const std::vector<std::pair<int32_t, int32_t>> counted{{0, 3}, {1, 3}, {2, 3}, {3, 3}};
    EXPECT_EQ(GetLeastWindows().progressCounts, counted);

    GetLeastWindows().progressCounts.clear();
    Choose(Folder() + "/Pictures", names);
    CommonDialogAddPictures(GetPictureWindow(), 40, 60);
    EXPECT_EQ(GetLeastWindows().progressCounts, counted);

    GetLeastWindows().progressCounts.clear();
    // The same drop object cut down to one file, which must report no count at all.
    drop.setUrls({urls.front()});
    DragDropAddPictures(GetPictureWindow(), drop, 20, 20);
    EXPECT_TRUE(GetLeastWindows().progressCounts.empty());
}

TEST_F(PictureAddingTest, DropOfOtherDataIsIgnoredButTurnsTheTab)
{
    QMimeData text;
    text.setText("not files");
    RecordingToolWindow tools;
    tools.Install();
    // With AutoTab off the tool window must hear nothing; the test of the mixed drop turns it on
    // and expects one call.
    gUniqueInfo.AutoTab(false);
    DragDropAddPictures(GetPictureWindow(), text, 20, 20);
    EXPECT_TRUE(tools.calls.empty());
    EXPECT_EQ(page->PageElementCount(), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(PictureAddingTest, TheSameFileTwiceSharesItsSourceRow)
{
    Pictures("Pictures", 1);
    Choose(Folder() + "/Pictures", {"p0.png"});
    CommonDialogAddPictures(GetPictureWindow(), 10, 10);
    // The second round adds another element to the page, but the row for its source file is found
    // and used again.
    CommonDialogAddPictures(GetPictureWindow(), 30, 30);
    ASSERT_EQ(page->CountPictures(), 2);
    EXPECT_EQ(Rows("tblSourceImage", "FileName = 'p0.png'"), 1);
}

TEST_F(PictureAddingTest, MoreThanFiftyChosenAddsFiftyAndSaysHowManyWereLeft)
{
    // The page is empty and could hold 64, so it is the limit of 50 for one selection that applies
    // here: 53 - 50 = 3 are left out. Side length 24 is accepted, whereas the 23 of tiny.png is
    // refused.
    Choose(Folder() + "/Many", Pictures("Many", 53, 24));
    CommonDialogAddPictures(GetPictureWindow(), 0, 0);
    EXPECT_EQ(page->CountPictures(), 50);
    EXPECT_EQ(Explanations("As a result, 3 selected Photos were not added to the page."), 1);
}

}  // namespace
