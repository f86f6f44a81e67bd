// The album panel on a real album database: albums created, opened, renamed and deleted,
// notes kept with the album selected while they were typed, the current album's display.

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>

#include "ToolsTestSupport.h"
#include "controls/ctlPushButton.h"
#include "dialogs/frmConfirm.h"
#include "model/clsUniqueInfo.h"
#include "tools/ctlAlbumTool.h"
#include "common/LeastWindows.h"

namespace toolstest {
namespace {

// Fixture for the album panel. Its helpers ask `tools` for the panel on each call instead of
// keeping a pointer, because several tests unload and reload the tool window, after which an older
// panel pointer would no longer be the one on screen.
class AlbumPanelTest : public ToolsTest {
protected:
    ctlAlbumTool* Panel() { return tools->psfrmAlbumTool(); }
    QListWidget* List() { return Panel()->AlbumList(); }
    // Makes the named album the list's current item, which the panel handles as a change of
    // selection. The name must match one item exactly. A failed assertion leaves just this helper
    // and the test body runs on, so a missing name shows up here first and in later checks after
    // that.
    void Select(const std::string& name)
    {
        const auto found = List()->findItems(QString::fromStdString(name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name;
        List()->setCurrentItem(found.front());
    }
    // Returns the names in display order, so that a test can check the sorting as well as the
    // contents.
    std::vector<std::string> Listed()
    {
        std::vector<std::string> names;
        for (int i = 0; i < List()->count(); ++i)
            names.push_back(List()->item(i)->text().toStdString());
        return names;
    }
    // Reads the name from the database row by ID, so it also works for an album that has left the
    // list or was never opened.
    std::string StoredName(int32_t id) { return Raw("tblAlbum", id, "Name").toString(); }
};

TEST_F(AlbumPanelTest, CreateMakesTheAlbumWithItsPagesInTheDefaultOrientationAndOpensIt)
{
    EXPECT_FALSE(Panel()->DeleteButton().Enabled());  // the template has one album
    // Set before the click, since the new pages take their orientation from this default. The
    // second row count below would be 0 rather than 3 if they came out portrait.
    gUniqueInfo.DefPortrait(false);
    // The answer waiting for the new album dialog: a name with markup in it and a count of 3
    // pages. The click takes it from the queue, so the second click further down finds none and
    // counts as Cancel.
    newAlbums.push_back(NewAlbumAnswer{"Holiday <b>2026</b>", 3});
    Click("AlbumNew", Panel());
    ASSERT_EQ(gCurrentAlbum->Name(), "Holiday <b>2026</b>");
    const int32_t id = gCurrentAlbum->ID();
    EXPECT_EQ(Rows("tblPage", "AlbumID = " + std::to_string(id)), 3);
    EXPECT_EQ(Rows("tblPage", "AlbumID = " + std::to_string(id) + " AND IsPortrait = 0"), 3);
    EXPECT_EQ(List()->currentItem()->text().toStdString(), "Holiday <b>2026</b>");
    EXPECT_EQ(Panel()->NameLabel()->text().toStdString(), "Holiday <b>2026</b>");
    // With the automatic text format a QLabel would take the tags in the name as markup and show
    // 2026 in bold instead of the characters typed.
    EXPECT_EQ(Panel()->NameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(Panel()->PageCountLabel()->text(), "(3 pages)");
    EXPECT_TRUE(Panel()->DeleteButton().Enabled());

    Calls().clear();
    Click("AlbumNew", Panel());  // Cancel
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(gCurrentAlbum->ID(), id);
}

TEST_F(AlbumPanelTest, OpenSwitchesToTheSelectedAlbumOrSaysItIsOpen)
{
    // The album is made directly in the database and is not opened, so the first album is still
    // both open and selected when Open is clicked.
    const int32_t other = MakeAlbum("Another", 2);
    tools->psfrmAlbumTool()->NotifyAlbumChange();
    Click("AlbumOpen", Panel());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), (std::pair<std::string, std::string>{"Velmora Explanation", "This Album is already open."}));

    Panel()->NotifyAlbumChange();
    // The list is filled at load; refill by renaming nothing: select through a new fill.
    UnloadToolWindow();
    // Loading the window again fills the list anew, and now "Another" is in it and can be
    // selected.
    tools = LoadToolWindow();
    Select("Another");
    Click("AlbumOpen", Panel());
    EXPECT_EQ(gCurrentAlbum->ID(), other);
    EXPECT_EQ(Panel()->SelectedAlbum(), gCurrentAlbum);
    EXPECT_EQ(Panel()->PageCountLabel()->text(), "(2 pages)");
}

TEST_F(AlbumPanelTest, RenameWritesTheNameAndTellsThePictureWindowForTheOpenAlbum)
{
    const int32_t first = gCurrentAlbum->ID();
    // One answer for the rename dialog. The second click finds the queue empty, which stands for
    // Cancel, and must leave the row alone and call nothing.
    names.push_back(std::string("Zebra trip"));
    Click("AlbumRename", Panel());
    EXPECT_EQ(StoredName(first), "Zebra trip");
    EXPECT_EQ(List()->currentItem()->text(), "Zebra trip");
    EXPECT_EQ(Panel()->NameLabel()->text(), "Zebra trip");
    // The picture window shows the name of the open album too, so it has to be told when that name
    // changes.
    EXPECT_NE(std::find(Calls().begin(), Calls().end(), "refreshName"), Calls().end());

    Calls().clear();
    Click("AlbumRename", Panel());  // Cancel
    EXPECT_EQ(StoredName(first), "Zebra trip");
    EXPECT_TRUE(Calls().empty());
}

TEST_F(AlbumPanelTest, DeletingAnotherAlbumKeepsTheOpenOneAndTheDeletedRow)
{
    const int32_t current = gCurrentAlbum->ID();
    const int32_t other = MakeAlbum("Old things");
    UnloadToolWindow();
    tools = LoadToolWindow();
    EXPECT_TRUE(Panel()->DeleteButton().Enabled());
    Select("Old things");
    // Refusing comes first: both albums must still be listed before the same click is confirmed.
    confirmAnswer = false;
    Click("AlbumDelete", Panel());
    EXPECT_EQ(Listed().size(), 2u);
    confirmAnswer = true;
    Click("AlbumDelete", Panel());
    EXPECT_EQ(asked.back(), "confirmDeleteAlbum Old things");
    EXPECT_EQ(Listed().size(), 1u);
    EXPECT_EQ(gCurrentAlbum->ID(), current);
    // After the deletion the selection goes back to the open album. Each list item carries its
    // album's ID under Qt::UserRole.
    EXPECT_EQ(List()->currentItem()->data(Qt::UserRole).toInt(), current);
    // Deleting marks the row and renames it; the row itself stays in the table and can still be
    // read by its ID.
    EXPECT_EQ(Raw("tblAlbum", other, "IsDeleted"), vldb::Value(true));
    // `rfind` with start 0 can match at the very beginning only, so a result of 0 means that the
    // stored name starts with "Deleted ".
    EXPECT_EQ(StoredName(other).rfind("Deleted ", 0), 0u) << StoredName(other);
    // The old name is kept at the end: ": Old things" is 2 + 10 = 12 characters, hence the 12
    // taken from the tail.
    EXPECT_EQ(StoredName(other).substr(StoredName(other).size() - 12), ": Old things");
    // One album is left, and the last one can't be deleted.
    EXPECT_FALSE(Panel()->DeleteButton().Enabled());
}

// Delete asks in the program's confirmation window, which names the album: its confirming
// button deletes, its refusing button leaves the album as it was.
TEST_F(AlbumPanelTest, DeleteAsksInTheConfirmationWindow)
{
    // The confirmation in place after the reset is kept, the scripted answers are installed for
    // the dialogs, and then that one confirmation is put back. The order matters, because
    // AnswerDialogs would otherwise leave its own answer in place of the window under test.
    ResetToolDialogs();
    const auto confirmation = GetToolDialogs().confirmDeleteAlbum;
    AnswerDialogs();
    GetToolDialogs().confirmDeleteAlbum = confirmation;
    // The destructor switches the boxes back however the test body ends, so later tests don't
    // inherit the setting.
    struct ShownUnseen {
        ShownUnseen() { ShowBoxesWhereUnseen(true); }
        ~ShownUnseen() { ShowBoxesWhereUnseen(false); }
    } shownUnseen;
    const int32_t other = MakeAlbum("Old things");
    UnloadToolWindow();
    tools = LoadToolWindow();

    // Answers the window with its confirming (0) or refusing (1) button once it is up.
    QString prompt;
    // Must be called before the click. The click blocks in the window's own event loop, and that
    // loop runs the queued timer once the window is up. `button` is captured by value because the
    // timer fires after this lambda has returned; `prompt` outlives both.
    const auto answer = [&](size_t button) {
        QTimer::singleShot(0, qApp, [&prompt, button] {
            auto* form = qobject_cast<frmConfirm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            prompt = form->lblPrompt1()->text();
            QTest::mousePress(form->ButtonCatcher(button), Qt::LeftButton, {}, {2, 2});
            QTest::mouseRelease(form->ButtonCatcher(button), Qt::LeftButton, {}, {2, 2});
        });
    };
    Select("Old things");
    answer(1);
    Click("AlbumDelete", Panel());
    EXPECT_EQ(prompt, "Are you sure you want to\ndelete the entire album called:\n'Old things'?");
    EXPECT_NE(Raw("tblAlbum", other, "IsDeleted"), vldb::Value(true));
    EXPECT_EQ(StoredName(other), "Old things");
    EXPECT_EQ(Listed().size(), 2u);

    // Emptied so that a prompt found after the second click proves that the window came up again.
    prompt.clear();
    answer(0);
    Click("AlbumDelete", Panel());
    EXPECT_FALSE(prompt.isEmpty());
    EXPECT_EQ(Raw("tblAlbum", other, "IsDeleted"), vldb::Value(true));
    EXPECT_EQ(Listed().size(), 1u);
}

TEST_F(AlbumPanelTest, DeletingTheOpenAlbumOpensTheFirstOfTheList)
{
    const int32_t current = gCurrentAlbum->ID();
    // The names are chosen for the sorting: by character code "Zoo" would come before "apples", as
    // Z is 90 and a is 97. The 4 pages let the page count tell which album was opened.
    const int32_t apples = MakeAlbum("apples", 4);
    MakeAlbum("Zoo");
    UnloadToolWindow();
    tools = LoadToolWindow();
    // Nothing is selected first, since the reloaded panel has the open album selected.
    Click("AlbumDelete", Panel());
    EXPECT_EQ(Raw("tblAlbum", current, "IsDeleted"), vldb::Value(true));
    EXPECT_EQ(gCurrentAlbum->ID(), apples);  // sorted without regard to capitals
    EXPECT_EQ(Panel()->SelectedAlbum(), gCurrentAlbum);
    EXPECT_EQ(Panel()->PageCountLabel()->text(), "(4 pages)");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"apples", "Zoo"}));
}

TEST_F(AlbumPanelTest, NotesLandInTheAlbumSelectedWhileTyping)
{
    const int32_t current = gCurrentAlbum->ID();
    const int32_t other = MakeAlbum("Other");
    UnloadToolWindow();
    tools = LoadToolWindow();
    Panel()->NotesBox()->setPlainText("Notes of the first");
    // Changing the selection has to store the typed notes under the album being left before the
    // box is filled for the new one. In the other order the text would be lost or land in "Other".
    Select("Other");
    EXPECT_EQ(Raw("tblAlbum", current, "Notes").toString(), "Notes of the first");
    EXPECT_EQ(Panel()->NotesBox()->toPlainText(), "");

    // Typing and then Open at once: the notes go to "Other", and the box shows them.
    Panel()->NotesBox()->setPlainText("Typed for Other");
    // The selection doesn't change here, so Open itself must store the notes, and do so before it
    // loads the album. Otherwise the album object checked below would hold the old, empty notes.
    Click("AlbumOpen", Panel());
    EXPECT_EQ(gCurrentAlbum->ID(), other);
    EXPECT_EQ(Raw("tblAlbum", other, "Notes").toString(), "Typed for Other");
    EXPECT_EQ(Panel()->NotesBox()->toPlainText(), "Typed for Other");
    EXPECT_EQ(gCurrentAlbum->Notes(), "Typed for Other");
}

TEST_F(AlbumPanelTest, DisplayingTheAlbumWritesNothingAndCheckBoxesWriteTheirOption)
{
    gCurrentAlbum->PageOfPage(true);
    // The row is made to differ from the album object on purpose. If filling the check box were
    // taken for a user's click, it would write true over this false.
    SetRaw("tblAlbum", gCurrentAlbum->ID(), "PageOfPage", false);
    Panel()->NotifyAlbumChange();
    EXPECT_TRUE(Panel()->PageOfPageBox()->isChecked());
    EXPECT_EQ(Raw("tblAlbum", gCurrentAlbum->ID(), "PageOfPage"), vldb::Value(false));

    QTest::mouseClick(Panel()->DateBox(), Qt::LeftButton);
    EXPECT_TRUE(gCurrentAlbum->AnnoteWithDate());
    EXPECT_EQ(Raw("tblAlbum", gCurrentAlbum->ID(), "PrintDate"), vldb::Value(true));
}

TEST_F(AlbumPanelTest, BackgroundColourIsStoredAndRedrawn)
{
    // The colour value holds blue in the high byte, green in the middle and red in the low byte:
    // 0x30201A gives red 0x1A, green 0x20 and blue 0x30.
    colourAnswer = 0x30201A;
    const int32_t renders = GetLeastWindows().renderRequests;
    Panel()->cpbucBackGround_Click();
    EXPECT_EQ(gCurrentAlbum->DefBgRed(), 0x1A);
    EXPECT_EQ(gCurrentAlbum->DefBgGreen(), 0x20);
    EXPECT_EQ(gCurrentAlbum->DefBgBlue(), 0x30);
    EXPECT_EQ(Panel()->ColourButton()->SwatchColor(), 0x30201A);
    EXPECT_EQ(GetLeastWindows().renderRequests, renders + 1);
    // No colour stands for Cancel, which must not ask for another redraw.
    colourAnswer.reset();
    Panel()->cpbucBackGround_Click();
    EXPECT_EQ(GetLeastWindows().renderRequests, renders + 1);
}

TEST_F(AlbumPanelTest, SummaryShowsTheRecap)
{
    Click("AlbumContents", Panel());
    EXPECT_EQ(asked.back(), "recap");
}

TEST(AlbumPanelTexts, PageCounts)
{
    // One is the sole count checked here that takes the singular; zero takes the plural.
    EXPECT_EQ(PageCountText(1), "(1 page)");
    EXPECT_EQ(PageCountText(0), "(0 pages)");
    EXPECT_EQ(PageCountText(12), "(12 pages)");
}

// An album name and the text expected for it. `name` becomes part of the test's name, so it may
// hold letters and digits but no spaces.
struct FitCase {
    const char* name;
    std::string album;
    std::string shown;
};

class AlbumNameFitting : public ::testing::TestWithParam<FitCase> {};

// One character is 10 pixels wide; the width is 368 (36 characters fit).
TEST_P(AlbumNameFitting, CutsAtSpacesThenOneCharacterAtATime)
{
    const auto width = [](const std::string& s) { return int32_t(QString::fromStdString(s).size() * 10); };
    EXPECT_EQ(FitAlbumName(GetParam().album, 368, width), GetParam().shown);
}

// The dots count towards the width. "A long summer holiday in the" has 28 characters and 31 with
// dots, while keeping "mountains" would need 41. A name without a space keeps 33 characters plus 3
// dots, 36 in all. "Trip" shows that a cut at a space wins even where part of the long word would
// still fit.
INSTANTIATE_TEST_SUITE_P(
    Names, AlbumNameFitting,
    ::testing::Values(FitCase{"Fits", "Summer in the mountains", "Summer in the mountains"},
                      FitCase{"ExactlyFits", std::string(36, 'x'), std::string(36, 'x')},
                      FitCase{"CutAtLastSpace", "A long summer holiday in the mountains of", "A long summer holiday in the..."},
                      FitCase{"WordByWord", "Holiday words words words words averyveryverylongword", "Holiday words words words words..."},
                      FitCase{"LongWordOneCharacterAtATime", std::string(40, 'w'), std::string(33, 'w') + "..."},
                      FitCase{"SpaceThenLongWord", "Trip " + std::string(40, 'q'), "Trip..."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlbumPanelTest, TheNameLabelFitsWithTheLabelsFont)
{
    // Sixty letters without a space force the cut one character at a time, measured here with the
    // label's real font.
    gCurrentAlbum->Name(std::string(60, 'W'));
    Panel()->NotifyAlbumChange();
    const QString shown = Panel()->NameLabel()->text();
    const QFontMetrics metrics(Panel()->NameLabel()->font());
    EXPECT_TRUE(shown.endsWith("..."));
    EXPECT_LE(metrics.horizontalAdvance(shown), 368);
    // One more W would no longer fit, so the name was not cut shorter than needed.
    EXPECT_GT(metrics.horizontalAdvance("W" + shown), 368);
}

}  // namespace
}  // namespace toolstest
