// Picture Locations, offscreen on a real temporary database: the folder list and its counts,
// the prefix replacement with its exact, "/"-bounded matching, conflicts and collisions that
// change nothing, the removable-media box, the busy guards, and a process killed in the middle
// of the write pass. Also the path text routines the CD tools share.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <memory>

#include "common/AlbumFixture.h"
#include "common/DbTestSupport.h"
#include "common/UtilitiesTestSupport.h"
#include "database/tblSourceImage.h"
#include "utilities/PathText.h"
#include "utilities/frmPictureLocations.h"

namespace {

using albumfixture::Writer;

// One call of ReplacePathPrefix with its expected return value and output. The name becomes part
// of the test name, so it must be unique and made of letters, digits or underscores.
struct ReplaceCase {
    const char* name;
    const char* path;
    const char* oldPrefix;
    const char* newPrefix;
    bool replaced;
    const char* result;
};

class ReplacePathPrefixTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplacePathPrefixTest, MatchesWholeFoldersExactly)
{
    const ReplaceCase& c = GetParam();
    // Starts out filled to show that the output is emptied when nothing matches, and not left as
    // it was.
    std::string result = "stale";
    EXPECT_EQ(ReplacePathPrefix(c.path, c.oldPrefix, c.newPrefix, result), c.replaced);
    EXPECT_EQ(result, c.result);
}

// A match has to end at a slash or at the end of the path, so /pics does not take /pics2. The root
// counts as a prefix without doubling its slash: replacing / by /mnt/old turns /pics/2008 into
// /mnt/old/pics/2008, and replacing /pics by / gives /2008. Equal prefixes count as no
// replacement.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplacePathPrefixTest,
    ::testing::Values(ReplaceCase{"WholePath", "/pics", "/pics", "/pics2", true, "/pics2"},
                      ReplaceCase{"SubFolder", "/pics/2008/may", "/pics", "/photos", true, "/photos/2008/may"},
                      ReplaceCase{"LongerName", "/pics2", "/pics", "/photos", false, ""},
                      ReplaceCase{"LongerNameBelow", "/pics2/a", "/pics", "/photos", false, ""},
                      ReplaceCase{"OtherCase", "/Pics/2008", "/pics", "/photos", false, ""},
                      ReplaceCase{"CaseOfTheNewPrefixKept", "/pics/2008", "/pics", "/Photos", true, "/Photos/2008"},
                      ReplaceCase{"SamePrefixes", "/pics/2008", "/pics", "/pics", false, ""},
                      ReplaceCase{"PrefixesDifferingInCase", "/pics/2008", "/pics", "/PICS", true, "/PICS/2008"},
                      ReplaceCase{"RootLevel", "/pics/2008", "/", "/mnt/old", true, "/mnt/old/pics/2008"},
                      ReplaceCase{"IntoTheRoot", "/pics/2008", "/pics", "/", true, "/2008"},
                      ReplaceCase{"RootDoesNotTakeRelative", "SamplePictures", "/", "/mnt", false, ""}),
    [](const ::testing::TestParamInfo<ReplaceCase>& info) { return std::string(info.param.name); });

TEST(PathText, FoldersLevelsAndSlashes)
{
    // The folder of a file directly below the root is the root itself, while the root and a bare
    // file name have no folder and give an empty text.
    EXPECT_EQ(FolderOfPath("/pics/2008/a.jpg"), "/pics/2008");
    EXPECT_EQ(FolderOfPath("/a.jpg"), "/");
    EXPECT_EQ(FolderOfPath("/"), "");
    EXPECT_EQ(FolderOfPath("a.jpg"), "");
    EXPECT_EQ(SlashesText(0), "Root");
    EXPECT_EQ(SlashesText(3), "/ / / ");
    // PathToLevel trims blanks and cuts the text before the slash of the given number. In
    // /pics/2008/a.mdb slash 1 is the first character, so level 1 is empty, level 2 is /pics and
    // level 3 is /pics/2008. A level beyond the last slash gives the whole path.
    EXPECT_EQ(PathToLevel("  /pics/2008/a.mdb ", 1), "");
    EXPECT_EQ(PathToLevel("/pics/2008/a.mdb", 2), "/pics");
    EXPECT_EQ(PathToLevel("/pics/2008/a.mdb", 3), "/pics/2008");
    EXPECT_EQ(PathToLevel("/pics/2008/a.mdb", 9), "/pics/2008/a.mdb");
    EXPECT_EQ(CountSlashes(" /pics/2008/a.mdb "), 3);
    EXPECT_EQ(CountSlashes("a.mdb"), 0);
    EXPECT_TRUE(IsOnRemovableMedia("/media/stick/pics"));
    EXPECT_TRUE(IsOnRemovableMedia("/run/media/ann/CARD"));
    // The mount folder itself counts, but a longer name beginning with it does not, and neither
    // does a folder called media further down the path.
    EXPECT_TRUE(IsOnRemovableMedia("/mnt"));
    EXPECT_FALSE(IsOnRemovableMedia("/mntx/pics"));
    EXPECT_FALSE(IsOnRemovableMedia("/home/ann/media"));
}

// Deleter for windows held in a unique_ptr. It closes the window before deleting it, because
// deleting a widget alone sends it no close event.
template <class Window>
struct Closer {
    void operator()(Window* w) const
    {
        w->close();
        delete w;
    }
};
using LocationsWindow = std::unique_ptr<frmPictureLocations, Closer<frmPictureLocations>>;

class PictureLocationsTest : public utiltest::UtilitiesTest {
protected:
    void SetUp() override
    {
        utiltest::UtilitiesTest::SetUp();
        // The window works on the global database, so the fixture hands its own over. From here on
        // the helpers and tests read and write through gDatabase, and db must not be used.
        gDatabase = std::move(db);
        // Despite its name this folder lies below Folder(), the program folder. A picture moved
        // into it is therefore stored as "outside", while one written here by its full path keeps
        // the full path until it is replaced.
        outside_ = Folder() + "/outside";
        // Files are written only into folders that exist, so a picture made as present has to lie
        // in one of these two or in the program folder itself.
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(outside_ + "/2008")));
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Folder() + "/SamplePictures")));
    }

    // A picture row on a page of one album, with its file made when present.
    int32_t Picture(const std::string& path, const std::string& file, bool present)
    {
        Writer w(gDatabase);
        // The first picture of a test creates the album and page that the later ones share, and z_
        // gives each picture its own place on the page.
        if (album_ == 0) {
            album_ = w.album("Pictures");
            page_ = w.page(album_, 1);
        }
        const int32_t image = w.image(path, file);
        w.picture(page_, ++z_, image);
        if (present) {
            // The stored path may be blank or relative, so the file is written where
            // SourceImageFolder resolves it. A path it has no folder for must be passed with
            // present false, because the result is dereferenced here.
            const std::optional<std::string> folder = SourceImageFolder(path);
            WriteBytes(*folder + "/" + file, QByteArray("picture ") + QByteArray::fromStdString(file));
        }
        return image;
    }

    // The item texts in list order, so a comparison checks the sorting along with the wording.
    std::vector<std::string> Lines(const QListWidget& list) const
    {
        std::vector<std::string> lines;
        for (int i = 0; i < list.count(); ++i)
            lines.push_back(list.item(i)->text().toStdString());
        return lines;
    }

    // Every picture row as "ID Path|FileName".
    std::vector<std::string> Rows()
    {
        // Taken before and after an operation, this shows whether a row was added, removed or
        // changed, which a look at single paths would not.
        std::vector<std::string> rows;
        for (vldb::Recordset rs = gDatabase.openRecordset("SELECT ID, Path, FileName FROM tblSourceImage ORDER BY ID");
             !rs.eof(); rs.moveNext())
            rows.push_back(std::to_string(rs.field(0).toInt32()) + " " + rs.field(1).toString() + "|" +
                           rs.field(2).toString());
        return rows;
    }

    std::string PathOf(int32_t id)
    {
        return gDatabase.openRecordset("SELECT Path FROM tblSourceImage WHERE ID = ?", {id}).field(0).toString();
    }

    static std::string Status(const ToolWindow& w) { return w.txtOut->toPlainText().toStdString(); }
    // Error messages are told from ordinary ones by the text colour of the output field.
    static bool Red(const ToolWindow& w) { return w.txtOut->palette().color(QPalette::Text) == QColor(255, 0, 0); }

    // Takes the folder line that starts with the folder as the Replace pattern.
    static void ChooseFolder(frmPictureLocations& w, const std::string& folder)
    {
        // Qt reports a current row only when it changes. Clearing it first makes choosing the same
        // folder a second time count as a new choice.
        w.lstFoldedPaths->setCurrentRow(-1);
        for (int i = 0; i < w.lstFoldedPaths->count(); ++i)
            if (w.lstFoldedPaths->item(i)->text().startsWith(QString::fromStdString(folder + "\t"))) {
                w.lstFoldedPaths->setCurrentRow(i);
                return;
            }
        ADD_FAILURE() << "no folder line for " << folder;
    }

    // Sets the With pattern through Find, as the user's choice of a file in the folder.
    static void FindNewPattern(frmPictureLocations& w, const std::string& folder)
    {
        // Replaces the file dialog with a fixed answer. The file need not exist, since the window
        // takes only the folder part of it.
        SetFilePicker([folder](const std::string&, const std::string&) { return folder + "/any.jpg"; });
        QTest::mouseClick(w.cmdFind, Qt::LeftButton);
    }

    std::string outside_;
    int32_t album_ = 0, page_ = 0, z_ = 0;
};

TEST_F(PictureLocationsTest, ListsEveryFolderWithItsCounts)
{
    // A blank path means the program folder, and the relative and the full form of SamplePictures
    // name one folder, so seven pictures give five lines. Good are top.jpg, a.jpg, c.jpg and
    // d.jpg, which makes the 4 of the status line.
    Picture(" ", "top.jpg", true);
    Picture("SamplePictures", "a.jpg", true);
    Picture(Folder() + "/SamplePictures", "b.jpg", false);
    Picture(outside_ + "/2008", "c.jpg", true);
    Picture(outside_ + "/2008", "d.jpg", true);
    // The file name itself contains a folder step, so the picture counts as missing and is listed
    // under its stored folder.
    Picture(outside_, "../2008/c.jpg", false);
    Picture("../escape", "e.jpg", false);
    LocationsWindow w(new frmPictureLocations);
    EXPECT_EQ(Lines(*w->lstFoldedPaths),
              (std::vector<std::string>{"../escape\t(0 of 1 found)", Folder() + "\t(1 good file found)",
                                        Folder() + "/SamplePictures\t(1 of 2 found)", outside_ + "\t(0 of 1 found)",
                                        outside_ + "/2008\t(2 good files found)"}));
    EXPECT_EQ(w->lstPaths->count(), 7);
    EXPECT_FALSE(w->lstPaths->isVisible());
    const std::string status = Status(*w);
    // Only the first line holds the totals; the missing files follow below it.
    EXPECT_EQ(status.substr(0, status.find('\n')), " File Count: 7        Good File Count: 4");
    EXPECT_NE(status.find("Missing File: " + outside_ + "/../2008/c.jpg (not a plain file name)"), std::string::npos)
        << status;
    EXPECT_NE(status.find("Missing File: ../escape/e.jpg (outside the program folder)"), std::string::npos) << status;
    EXPECT_EQ(w->lblSlashes->text(), "Root");
    EXPECT_TRUE(w->cmdLess->isEnabled());
    EXPECT_FALSE(w->cmdMore->isEnabled());
}

TEST_F(PictureLocationsTest, LevelsChooseThePatternAndReplaceRepointsEveryPictureBelowIt)
{
    const int32_t c = Picture(outside_ + "/2008", "c.jpg", true);
    const int32_t top = Picture(outside_, "t.jpg", false);
    // This folder's name continues the pattern without a slash between, so it must stay where it
    // is.
    const int32_t other = Picture(outside_ + "2", "o.jpg", false);
    const int32_t sample = Picture("SamplePictures", "s.jpg", true);
    LocationsWindow w(new frmPictureLocations);
    ChooseFolder(*w, outside_ + "/2008");
    EXPECT_EQ(w->txtFrom->text().toStdString(), outside_ + "/2008");
    // The depth comes from the real temporary path, whose number of folders differs between
    // machines.
    const int32_t depth = CountSlashes(outside_ + "/2008");
    EXPECT_EQ(w->lblSlashes->text().toStdString(), SlashesText(depth));
    QTest::mouseClick(w->cmdLess, Qt::LeftButton);
    EXPECT_EQ(w->txtFrom->text().toStdString(), outside_);
    EXPECT_TRUE(w->cmdMore->isEnabled());
    // More clicks than there are levels: the button is disabled at the root, and the surplus
    // clicks do nothing.
    for (int i = 0; i < depth + 2; ++i)
        QTest::mouseClick(w->cmdLess, Qt::LeftButton);
    EXPECT_EQ(w->txtFrom->text(), "/");
    EXPECT_EQ(w->Level(), 0);
    EXPECT_FALSE(w->cmdLess->isEnabled());
    QTest::mouseClick(w->cmdMore, Qt::LeftButton);
    // One step down from the root shows the first folder. That is level 2 for PathToLevel, as
    // level 1 is the empty text before the leading slash.
    EXPECT_EQ(w->txtFrom->text().toStdString(), PathToLevel(outside_, 2));
    // The same line as at the start is chosen again, which sets the pattern back to full depth,
    // and one step up then gives the parent of both picture folders.
    ChooseFolder(*w, outside_ + "/2008");
    QTest::mouseClick(w->cmdLess, Qt::LeftButton);

    // This folder is never created. The replacement changes the stored paths and depends neither
    // on the new folder nor on files in it.
    const std::string moved = Folder() + "/SamplePictures/Moved";
    FindNewPattern(*w, moved);
    EXPECT_EQ(w->txtTo->text().toStdString(), moved);
    QTest::mouseClick(w->cmdReplace, Qt::LeftButton);
    // Both folders below the pattern, not the one whose name only starts with it; a folder
    // inside the program folder is stored relative to it, as the album program stores it.
    EXPECT_EQ(PathOf(c), "SamplePictures/Moved/2008");
    EXPECT_EQ(PathOf(top), "SamplePictures/Moved");
    EXPECT_EQ(PathOf(other), outside_ + "2");
    EXPECT_EQ(PathOf(sample), "SamplePictures");
    EXPECT_NE(Status(*w).find("2 Replacements made " + outside_ + "  to  " + moved), std::string::npos) << Status(*w);
    // A finished replacement clears both patterns, so a second click on Replace cannot repeat it.
    EXPECT_TRUE(w->txtFrom->text().isEmpty());
    EXPECT_TRUE(w->txtTo->text().isEmpty());
    EXPECT_EQ(w->lblSlashes->text(), "Root");
    // The list shows the new folders.
    ASSERT_GE(w->lstFoldedPaths->count(), 1);
    // Only the first line is compared. The moved pictures have their own line for the folder
    // Moved, and outside2 sorts behind it.
    EXPECT_EQ(Lines(*w->lstFoldedPaths)[0], Folder() + "/SamplePictures\t(1 good file found)");
}

// A line's folder is the folder itself, whatever it holds: a folder with a tab in its name is
// chosen whole by a click on its line, and only its pictures move.
TEST_F(PictureLocationsTest, AFolderWithATabInItsNameIsChosenWholeByAClick)
{
    // The other three folders are neighbours that a cut at the first tab would take in: the plain
    // folder, the same with a slash at the end, and one below it.
    const std::string pics = outside_ + "/a/pics";
    const int32_t plain = Picture(pics, "p.jpg", false);
    const int32_t slash = Picture(pics + "/", "q.jpg", false);
    const int32_t below = Picture(pics + "/sub", "r.jpg", false);
    const int32_t tabbed = Picture(pics + "\tx", "s.jpg", false);
    LocationsWindow w(new frmPictureLocations);
    w->show();
    int line = -1;
    for (int i = 0; i < w->lstFoldedPaths->count(); ++i)
        if (w->lstFoldedPaths->item(i)->text().startsWith(QString::fromStdString(pics + "\tx\t")))
            line = i;
    ASSERT_GE(line, 0);
    QListWidgetItem* item = w->lstFoldedPaths->item(line);
    // The click goes to a position on the viewport, so the line has to be scrolled into view
    // before its rectangle is taken.
    w->lstFoldedPaths->scrollToItem(item);
    QTest::mouseClick(w->lstFoldedPaths->viewport(), Qt::LeftButton, {},
                      w->lstFoldedPaths->visualItemRect(item).center());
    EXPECT_EQ(w->txtFrom->text().toStdString(), pics + "\tx");
    FindNewPattern(*w, outside_ + "/b");
    QTest::mouseClick(w->cmdReplace, Qt::LeftButton);
    EXPECT_EQ(PathOf(tabbed), "outside/b") << Status(*w);  // inside the program folder: relative
    EXPECT_EQ(PathOf(plain), pics);
    EXPECT_EQ(PathOf(slash), pics + "/");
    EXPECT_EQ(PathOf(below), pics + "/sub");
    EXPECT_NE(Status(*w).find("1 Replacements made "), std::string::npos) << Status(*w);
}

// The two patterns are only shown: typing into them changes neither them nor the folder
// chosen in the list, and they look read-only.
TEST_F(PictureLocationsTest, PatternFieldsOnlyShow)
{
    Picture(outside_ + "/2008", "c.jpg", true);
    Picture("SamplePictures", "s.jpg", true);
    LocationsWindow w(new frmPictureLocations);
    w->show();
    w->activateWindow();
    // Without an active window there may be no focus widget to send the keys to.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ChooseFolder(*w, outside_ + "/2008");
    FindNewPattern(*w, Folder() + "/SamplePictures");
    const int row = w->lstFoldedPaths->currentRow();
    for (QLineEdit* field : {w->txtFrom, w->txtTo}) {
        // The user came from the list, clicks into the field and types where the keys go.
        w->lstFoldedPaths->setFocus();
        const QString shown = field->text();
        QTest::mouseClick(field, Qt::LeftButton);
        // The keys go to whatever has the focus and not to the field directly. If the field
        // refused the focus, they would reach the list, whose search by typing could change the
        // current row.
        QTest::keyClicks(QApplication::focusWidget(), "/home/d");
        EXPECT_EQ(field->text(), shown);
        EXPECT_EQ(w->lstFoldedPaths->currentRow(), row);
        EXPECT_TRUE(field->isReadOnly());
        // The field is painted with the button colour as background, which tells the user that it
        // takes no input.
        EXPECT_EQ(field->palette().color(QPalette::Base), field->palette().color(QPalette::Button));
    }
}

TEST_F(PictureLocationsTest, RefusalsAndConflictsChangeNothing)
{
    Picture(outside_ + "/2008", "c.jpg", true);
    Picture(outside_ + "/2008", "d.jpg", true);
    // The files in 2009 do not exist. A conflict is decided by the rows, so a missing file still
    // keeps its place.
    Picture(outside_ + "/2009", "c.jpg", false);
    Picture(outside_ + "/2009", "e.jpg", false);
    const std::vector<std::string> before = Rows();
    LocationsWindow w(new frmPictureLocations);

    // Nothing is chosen yet, so both patterns are empty and count as the same; that check comes
    // before the one for a blank With pattern.
    QTest::mouseClick(w->cmdReplace, Qt::LeftButton);
    EXPECT_EQ(Status(*w), "Replace pattern and With pattern are the same");
    EXPECT_TRUE(Red(*w));
    ChooseFolder(*w, outside_ + "/2008");
    QTest::mouseClick(w->cmdReplace, Qt::LeftButton);
    EXPECT_EQ(Status(*w), "With pattern is blank");

    // c.jpg has a row in both folders, and d.jpg would be free to move. Still nothing moves, as
    // one conflict with a row that stays stops the whole run.
    FindNewPattern(*w, outside_ + "/2009");
    QTest::mouseClick(w->cmdReplace, Qt::LeftButton);
    EXPECT_EQ(Status(*w), "Conflict using " + outside_ + "/2008/c.jpg wrt " + outside_ + "/2009/c.jpg\n" +
                              "There are conflicts with changing paths, cannot proceed");
    EXPECT_TRUE(Red(*w));
    EXPECT_EQ(Rows(), before);

    // A new folder longer than a picture folder may be is refused like a conflict.
    ChooseFolder(*w, outside_ + "/2008");
    // The slash and 140 letters make 141 characters, above the limit of 128 named in the message.
    FindNewPattern(*w, "/" + std::string(140, 'x'));
    QTest::mouseClick(w->cmdReplace, Qt::LeftButton);
    EXPECT_NE(Status(*w).find("is longer than the 128 characters"), std::string::npos) << Status(*w);
    EXPECT_EQ(Rows(), before);
}

// Two rows that name the same file, one stored relative and one full, would land on one row
// together: neither moves, both are listed, and only the others are counted.
TEST_F(PictureLocationsTest, RowsThatWouldCollideInOneRunStayAndAreNotCounted)
{
    // The two spellings resolve to one folder, so the list shows a single line with three good
    // files, although c.jpg is one file with two rows.
    const int32_t relative = Picture("SamplePictures", "c.jpg", true);
    const int32_t full = Picture(Folder() + "/SamplePictures", "c.jpg", true);
    const int32_t single = Picture("SamplePictures", "d.jpg", true);
    LocationsWindow w(new frmPictureLocations);
    EXPECT_EQ(Lines(*w->lstFoldedPaths),
              (std::vector<std::string>{Folder() + "/SamplePictures\t(3 good files found)"}));
    ChooseFolder(*w, Folder() + "/SamplePictures");
    FindNewPattern(*w, outside_);
    // Unlike a conflict with a row outside the run, a collision between two rows of the run does
    // not stop it: d.jpg moves, and the two rows for c.jpg keep their different spellings.
    QTest::mouseClick(w->cmdReplace, Qt::LeftButton);
    EXPECT_EQ(PathOf(relative), "SamplePictures");
    EXPECT_EQ(PathOf(full), Folder() + "/SamplePictures");
    EXPECT_EQ(PathOf(single), "outside");
    const std::string status = Status(*w);
    EXPECT_NE(status.find("1 Replacements made "), std::string::npos) << status;
    EXPECT_NE(status.find("Not moved, another picture would land on the same file: " + Folder() +
                          "/SamplePictures/c.jpg to " + outside_ + "/c.jpg"),
              std::string::npos)
        << status;
    EXPECT_TRUE(Red(*w));
}

TEST_F(PictureLocationsTest, RemovableMediaAreListedAndReplacedOnlyWhenTicked)
{
    const int32_t stick = Picture("/media/stick/pics", "a.jpg", false);
    const int32_t home = Picture(outside_, "b.jpg", false);
    LocationsWindow w(new frmPictureLocations);
    EXPECT_EQ(Lines(*w->lstFoldedPaths), (std::vector<std::string>{outside_ + "\t(0 of 1 found)"}));
    // At the root every listed picture is re-pointed, and only those.
    ChooseFolder(*w, outside_);
    // Twenty steps are meant to exceed the depth of the temporary folder, and the assertion after
    // the loop makes sure that the root was reached.
    for (int i = 0; i < 20; ++i)
        QTest::mouseClick(w->cmdLess, Qt::LeftButton);
    ASSERT_EQ(w->txtFrom->text(), "/");
    FindNewPattern(*w, "/srv");
    QTest::mouseClick(w->cmdReplace, Qt::LeftButton);
    EXPECT_EQ(PathOf(home), "/srv" + outside_);
    // The root pattern matches this path too. It stays because the picture was not in the list
    // while the box was unticked.
    EXPECT_EQ(PathOf(stick), "/media/stick/pics");

    w->chkADrive->setChecked(true);
    // Ticking the box lists again at once, with the stick's folder included and the other picture
    // under its new path.
    EXPECT_EQ(Lines(*w->lstFoldedPaths), (std::vector<std::string>{"/media/stick/pics\t(0 of 1 found)",
                                                                   "/srv" + outside_ + "\t(0 of 1 found)"}));
    w->chkADrive->setChecked(false);
    EXPECT_EQ(w->lstFoldedPaths->count(), 1);
}

// While the listing runs (it lets events run after every row) every control ignores input:
// buttons and the list beep, the box is set back, and the window does not close.
TEST_F(PictureLocationsTest, BusyWindowIgnoresInput)
{
    for (int i = 0; i < 5; ++i)
        Picture(outside_, "p" + std::to_string(i) + ".jpg", false);
    LocationsWindow w(new frmPictureLocations);
    ChooseFolder(*w, outside_);
    const std::vector<std::string> before = Rows();
    bool checkedWhileBusy = false;
    int beepsBefore = 0;
    QTimer poke;
    poke.setInterval(0);
    QObject::connect(&poke, &QTimer::timeout, [&] {
        // The timer also fires when no listing runs, and those calls are skipped. The flag is set
        // before the attempts, so events processed during them cannot start a second round.
        if (!w->Busy() || checkedWhileBusy)
            return;
        checkedWhileBusy = true;
        // Taken here so that earlier beeps do not count.
        beepsBefore = beeps;
        w->cmdReplace_Click();
        w->cmdFind_Click();
        w->cmdLess_Click();
        w->cmdMore_Click();
        w->lstFoldedPaths_Click(0);
        w->DoPathsFull();
        EXPECT_FALSE(w->close());
        // The box changes first and is then set back by the window, so its state is checked after
        // the call and not its signal.
        w->chkADrive->setChecked(false);
        EXPECT_TRUE(w->chkADrive->isChecked());
    });
    poke.start();
    // The listing runs inside this call, so the timer gets its turn before the call returns.
    w->chkADrive->setChecked(true);  // a new listing
    poke.stop();
    ASSERT_TRUE(checkedWhileBusy);
    // Eight attempts are made and seven beeps expected, so not every attempt adds one.
    EXPECT_EQ(beeps - beepsBefore, 7);
    EXPECT_TRUE(w->chkADrive->isChecked());
    EXPECT_EQ(Rows(), before);
    EXPECT_FALSE(w->Busy());
    // One entry for each picture: the refused DoPathsFull has neither added the rows again nor cut
    // the listing short.
    EXPECT_EQ(w->lstPaths->count(), 5);
}

// The replacing half of the kill test: re-points every picture of the folder and ends the
// process at once after the given number of rows written.
TEST(PictureLocationsKilled, EndsInTheMiddleOfTheWritePass)
{
    const QByteArray args = qgetenv("VL_LOCATIONS_KILL");
    if (args.isEmpty())
        GTEST_SKIP() << "runs as the child of AKillDuringTheWritePassMovesAllOrNothing";
    // The four parts are the program folder, the folder to replace, the new folder and the timer
    // pass at which to end. None of them may contain a bar.
    const QList<QByteArray> parts = args.split('|');
    ASSERT_EQ(parts.size(), 4);
    // This test has no fixture, so it does the setup itself, working on the parent's program
    // folder. Messages are swallowed, as nobody could answer them in the child.
    OverrideProgramFolder(parts[0].toStdString());
    SetUtilitiesPaths();
    SetMessageSink([](const std::string&, const std::string&) {});
    // -1 is the result expected of a successful open.
    ASSERT_EQ(VLDBOpenReopen(gDatabase, gMainDBPath, false), -1);
    frmPictureLocations w;
    for (int i = 0; i < w.lstFoldedPaths->count(); ++i)
        if (w.lstFoldedPaths->item(i)->text().startsWith(QString::fromUtf8(parts[1]) + "\t"))
            w.lstFoldedPaths->setCurrentRow(i);
    SetFilePicker([to = parts[2].toStdString()](const std::string&, const std::string&) { return to + "/x.jpg"; });
    w.cmdFind_Click();
    const int killAt = parts[3].toInt();
    int passes = 0;
    QTimer kill;
    kill.setInterval(0);
    QObject::connect(&kill, &QTimer::timeout, [&] {
        // Counts the turns given to the timer and ends the process without destructors, so no
        // rollback or close happens on the way out.
        if (++passes == killAt)
            std::_Exit(42);
    });
    // Started after the window is built and the pattern found, so the events of the first listing
    // are not counted.
    kill.start();
    w.cmdReplace_Click();
    // Means that the replacement ran to its end. The parent expects it for the last run and treats
    // it as a failure in the others.
    std::_Exit(3);
}

TEST_F(PictureLocationsTest, AKillDuringTheWritePassMovesAllOrNothing)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < 6; ++i)
        ids.push_back(Picture(outside_, "p" + std::to_string(i) + ".jpg", false));
    // Closed before the dump, so that the child has the file to itself and the dump shows its
    // state on disk.
    CloseDatabaseDB(gDatabase);
    const std::vector<std::string> before = dbtest::DumpFile(DatabasePath());
    // With six pictures these passes end the process early, halfway and late. Exit code 42 proves
    // that each pass was reached before the replacement finished.
    for (int killAt : {1, 3, 5}) {
        SCOPED_TRACE(killAt);
        QProcess child;
        dbtest::StartChildTest(child, "VL_LOCATIONS_KILL",
                               Folder() + "|" + outside_ + "|" + Folder() + "/elsewhere|" + std::to_string(killAt),
                               "PictureLocationsKilled.*");
        ASSERT_TRUE(child.waitForFinished(60000));
        ASSERT_EQ(child.exitCode(), 42) << child.readAllStandardError().toStdString();
        {
            vldb::Database reopened = vldb::Database::open(DatabasePath(), vldb::AlbumDatabasePassword());
            EXPECT_EQ(reopened.checkIntegrity(), "ok");
        }
        // Each round starts from the file the last one left, so a partly moved row would also
        // spoil the rounds after it.
        EXPECT_EQ(dbtest::DumpFile(DatabasePath()), before);
    }
    // Not killed, every picture moves.
    QProcess child;
    // 1000 passes are far more than six pictures need, so the timer never ends this run. It shows
    // that the unchanged dumps above come from the early end and not from a replacement that does
    // nothing.
    dbtest::StartChildTest(child, "VL_LOCATIONS_KILL",
                           Folder() + "|" + outside_ + "|" + Folder() + "/elsewhere|1000", "PictureLocationsKilled.*");
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 3) << child.readAllStandardError().toStdString();
    // PathOf reads through the global database, which was closed for the child.
    ASSERT_EQ(VLDBOpenReopen(gDatabase, gMainDBPath, false), -1);
    for (int32_t id : ids)
        EXPECT_EQ(PathOf(id), "elsewhere");
}

}  // namespace
