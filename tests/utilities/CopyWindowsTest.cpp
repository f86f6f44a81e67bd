// The windows of the copy tools, offscreen on real temporary databases, driven through their
// widgets: Copy Albums with its export and refusals, UnDelete Albums, Copy Pages, Delete Pages.

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QTest>
#include <QTimer>

#include <QProcess>

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "common/AlbumFixture.h"
#include "common/CopyTestSupport.h"
#include "frame/MessageBox.h"
#include "common/DbTestSupport.h"
#include "common/UtilitiesTestSupport.h"
#include "platform/WholeFile.h"
#include "utilities/frmImportExport.h"
#include "utilities/frmRepairs.h"
#include "utilities/frmTools.h"
#include "utilities/frmUnAlbums.h"

namespace {

using albumfixture::Writer;
using vldb::Value;

// Drives the copy, undelete, page copy and page deletion windows as a user would, by clicking
// their buttons and choosing in their lists, then reads the result back from the status text and
// the database. The fixture hands its temporary database to the global gDatabase, which the
// windows and the helper queries share, so rows written by a test must exist before its window is
// built. Message boxes, questions and file choices go through replaceable hooks, so no dialog
// waits for a person. One export test runs itself again in child processes that end abruptly, to
// see what is left on disk.
template <class Window>
struct Closer {
    // Closes before deleting, so the window's own close handling runs as it would for a user.
    // Deleting a widget alone sends no close event. A reset() of the pointer is therefore the
    // tests' way to say that the user closed the window.
    void operator()(Window* w) const
    {
        w->close();
        delete w;
    }
};

class CopyWindowsTest : public utiltest::UtilitiesTest {
protected:
    // The base class opens the database first, then ownership moves to gDatabase, so db is empty
    // from here on and the tests must go through the global. The previous question sink is kept
    // because the new one captures this and must not outlive the fixture.
    void SetUp() override
    {
        utiltest::UtilitiesTest::SetUp();
        gDatabase = std::move(db);
        savedQuestions_ = SetQuestionSink([this](const std::string& title, const std::string& text) {
            questions.push_back(title + "|" + text);
            return answer;
        });
    }
    void TearDown() override
    {
        SetQuestionSink(savedQuestions_);
        utiltest::UtilitiesTest::TearDown();
    }

    static std::string Status(const ToolWindow& w) { return w.txtOut->toPlainText().toStdString(); }
    static void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // A text that is not in the list fails here with its name, instead of setting index -1 and
    // letting the test go on without a selection. The assertion leaves only this helper, not the
    // calling test.
    static void Choose(QComboBox* box, const std::string& text)
    {
        const int at = box->findText(QString::fromStdString(text));
        ASSERT_GE(at, 0) << text;
        box->setCurrentIndex(at);
    }
    // The picker ignores both of its arguments and gives the same path on each call until PickFile
    // is called again. Set it before clicking a button that asks for a file.
    void PickFile(const std::string& path)
    {
        SetFilePicker([path](const std::string&, const std::string&) { return path; });
    }
    std::string Field(const std::string& sql, const std::vector<Value>& params = {})
    {
        vldb::Recordset rs = gDatabase.openRecordset(sql, params);
        return rs.eof() ? "<none>" : albumfixture::Text(rs.field(0));
    }
    // Makes an album whose pages can be told apart in any order: each caption is the first letter
    // of the name and the page number, so Album("Trip", 2) holds T1 and T2. Albums compared in one
    // test need different first letters. The start page goes in last, by editing the album row
    // found through the ByID index.
    int32_t Album(const std::string& name, int32_t pages, int32_t start = 1)
    {
        Writer w(gDatabase);
        const int32_t album = w.album(name);
        for (int32_t p = 1; p <= pages; ++p)
            w.text(w.page(album, p, p == 1), 1, name.substr(0, 1) + std::to_string(p));
        gDatabase.openRecordset("SELECT ID FROM tblAlbum");  // a read between writes keeps nothing pending
        w.albums.setIndex("ByID");
        w.albums.seek(Value(album));
        w.albums.edit();
        w.albums.setField("DefPageNumber", Value(start));
        w.albums.update();
        return album;
    }
    // Puts page order and start page in one line, such as "A1 A3 A4 A5 | start 4", so one
    // comparison covers both. The inner joins leave out a page without a caption and repeat one
    // that has several, so this suits the pages that Album makes.
    std::string Pages(int32_t album)
    {
        std::string out;
        for (vldb::Recordset rs = gDatabase.openRecordset(
                 "SELECT c.Text FROM tblPage p JOIN tblPageElement e ON e.PageID = p.ID JOIN tblCaption c ON "
                 "c.PageElementID = e.ID WHERE p.AlbumID = ? ORDER BY p.Ordinal",
                 {album});
             !rs.eof(); rs.moveNext())
            out += rs.field(0).toString() + " ";
        return out + "| start " + Field("SELECT DefPageNumber FROM tblAlbum WHERE ID = ?", {album});
    }

    std::vector<std::string> questions;
    bool answer = true;

private:
    QuestionSink savedQuestions_;
};

TEST_F(CopyWindowsTest, CopyAlbumsDuplicatesWithinTheMainDatabaseAndClosesOnlyWhatItOpened)
{
    const int32_t trip = Album("Trip", 2);
    // The last album decides what the window selects when it opens, so it is set before the window
    // is built.
    SetLastAlbum(trip);
    std::unique_ptr<frmImportExport, Closer<frmImportExport>> w(new frmImportExport);
    EXPECT_EQ(w->txtSourceMDB->text().toStdString(), gMainDBPath);
    EXPECT_EQ(w->cboSourceAlbum->currentText(), "Trip");
    // With source and destination the same file, the name Trip is already taken there, which is
    // why the copy comes out as X-000001-Trip.
    Click(w->cmdSourceAsDestination);
    Click(w->pbuDoIt);
    EXPECT_EQ(w->txtDestinationAlbum->text(), "X-000001-Trip");
    // The name is made by the copy: the field only shows it, and looks so.
    for (QLineEdit* field : {w->txtSourceMDB, w->txtDestinationMDB, w->txtDestinationAlbum}) {
        EXPECT_TRUE(field->isReadOnly());
        EXPECT_EQ(field->palette().color(QPalette::Base), field->palette().color(QPalette::Button));
    }
    // Real clicks and keys are sent, because setText would change even a read-only field and prove
    // nothing about what a user can do.
    QTest::mouseClick(w->txtDestinationAlbum, Qt::LeftButton);
    QTest::keyClicks(w->txtDestinationAlbum, "Holiday");
    EXPECT_EQ(w->txtDestinationAlbum->text(), "X-000001-Trip");
    EXPECT_EQ(Status(*w), "Copied album Trip from " + gMainDBPath + " to X-000001-Trip in " + gMainDBPath + ".");
    // The page that showed the album's background has its colour fixed on the page.
    EXPECT_EQ(Field("SELECT BgTransparent FROM tblPage p JOIN tblAlbum a ON a.ID = p.AlbumID WHERE a.Name = ? AND "
                    "p.Ordinal = 1",
                    {"X-000001-Trip"}),
              "False");
    // Here the window's source and destination are both the main database, which it did not open
    // itself. Closing the window must leave that connection open for the rest of the program.
    w.reset();
    EXPECT_TRUE(gDatabase.isOpen());

    // Without a selection in the album list nothing is copied and the line is red.
    std::unique_ptr<frmImportExport, Closer<frmImportExport>> again(new frmImportExport);
    again->cboSourceAlbum->setCurrentIndex(-1);
    Click(again->cmdSourceAsDestination);
    Click(again->pbuDoIt);
    EXPECT_EQ(again->txtOut->palette().color(QPalette::Text), QColor(255, 0, 0));
}

// While a copy runs the engine lets window events run: a second copy, an export or the
// compaction is not started and the window does not close. A copy whose album row is gone
// keeps the engine's red line and is not reported as made.
TEST_F(CopyWindowsTest, CopyAlbumsTakesOneOperationAtATimeAndReportsOnlyWhatItCopied)
{
    SetLastAlbum(Album("Trip", 3));
    std::unique_ptr<frmImportExport, Closer<frmImportExport>> w(new frmImportExport);
    Click(w->cmdSourceAsDestination);
    bool checked = false;
    // Runs inside the copy, from its event processing. The flag keeps the checks to one run. The
    // click handlers are called directly, since a disabled button would swallow a mouse click and
    // the handlers' own guard would go untested.
    const auto during = [&] {
        if (checked)
            return;
        checked = true;
        for (QPushButton* b : {w->pbuDoIt, w->cmdExport, w->cmdCompact, w->pbuFindSourceMDB, w->pbuExit})
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        w->pbuDoIt_Click();
        w->cmdExport_Click();
        EXPECT_FALSE(w->close());
        EXPECT_TRUE(w->isVisible());
    };
    // A zero timer fires as soon as events are processed, so it has to be started before the click
    // that blocks until the copy ends. The check of the flag after the click proves that the
    // lambda did run.
    QTimer::singleShot(0, w.get(), during);
    w->show();
    Click(w->pbuDoIt);
    EXPECT_TRUE(checked);
    // Two albums are Trip and its one copy; a nested copy that got through would make three. The
    // absent ExportDB folder shows in the same way that the nested export did not begin.
    EXPECT_EQ(Field("SELECT count(*) FROM tblAlbum"), "2");
    EXPECT_FALSE(QDir(QString::fromStdString(Folder() + "/ExportDB")).exists());
    EXPECT_TRUE(w->pbuDoIt->isEnabled());

    // The album row is gone by the time Copy is pressed.
    ASSERT_TRUE(tblAlbumFindByID(w->cboSourceAlbum->currentData().toInt()));
    // The find places the shared tblAlbum cursor on the row and the delete acts on that row, so
    // the order matters. The window's list is not told and still offers the album's ID.
    tblAlbum.Cursor().deleteRow();
    Click(w->pbuDoIt);
    EXPECT_EQ(Status(*w), "Can't find the album record in the source MDB");
    EXPECT_EQ(w->txtOut->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_TRUE(w->txtDestinationAlbum->text().isEmpty());
}

// Without a main database the window opens with an empty source and every operation says
// what is missing.
TEST_F(CopyWindowsTest, CopyAlbumsWithoutTheMainDatabase)
{
    // The window must be built after the close, because it takes its source from the main database
    // when it opens.
    CloseDatabaseDB(gDatabase);
    std::unique_ptr<frmImportExport, Closer<frmImportExport>> w(new frmImportExport);
    EXPECT_TRUE(w->txtSourceMDB->text().isEmpty());
    EXPECT_EQ(w->cboSourceAlbum->count(), 0);
    struct Case {
        QPushButton* button;
        std::string line;
    };
    for (const Case& c : {Case{w->pbuDoIt, "No Source MDB"}, Case{w->cmdSourceAsDestination, "Missing Source MDB"},
                          Case{w->pbuFindDestinationMDB, "Source MDB is blank"},
                          Case{w->cmdExport, "Missing Source or Other Problem. Exit this form and come back in and the "
                                             "problem may go away."},
                          Case{w->cmdCompact, "Missing object"}}) {
        SCOPED_TRACE(c.line);
        // Qt drops mouse clicks on a disabled button, so each one is enabled by force to reach its
        // handler and the line it writes.
        c.button->setEnabled(true);
        Click(c.button);
        EXPECT_EQ(Status(*w), c.line);
        EXPECT_EQ(w->txtOut->palette().color(QPalette::Text), QColor(255, 0, 0));
    }
    // These refusals belong in the window's status line alone, without a message box for the user
    // to dismiss.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CopyWindowsTest, ExportTwiceGivesNumbersOneAndTwoEachWithTheTemplatesAlbum)
{
    // The template has to be in MasterDB before the export starts. The inner block closes it
    // again, so the export doesn't meet a connection still held by the test.
    QDir().mkpath(QString::fromStdString(Folder() + "/MasterDB"));
    {
        vldb::Database master = copytest::MakeAlbumDatabase(Folder() + "/MasterDB/VLPA.mdb");
        Writer(master).album("First album");
    }
    SetUtilitiesPaths();
    SetLastAlbum(Album("Holiday", 3));
    std::unique_ptr<frmImportExport, Closer<frmImportExport>> w(new frmImportExport);
    Click(w->cmdExport);
    const std::string first = w->txtDestinationMDB->text().toStdString();
    Click(w->cmdExport);
    const std::string second = w->txtDestinationMDB->text().toStdString();
    // The ending "_0001.mdb" is nine characters long. The part before it comes from the date, so
    // only the number is compared.
    EXPECT_EQ(first.substr(first.size() - 9), "_0001.mdb");
    EXPECT_EQ(second.substr(second.size() - 9), "_0002.mdb");
    EXPECT_EQ(QFileInfo(QString::fromStdString(first)).dir().dirName(), "ExportDB");
    EXPECT_EQ(Status(*w).rfind("Copied album Holiday from ", 0), 0u) << Status(*w);
    // The window is closed before the test opens the exported file, so what is read is what was
    // left on disk.
    w.reset();
    vldb::Database exported = vldb::Database::open(first, copytest::Password());
    vldb::Recordset names = exported.openRecordset("SELECT Name FROM tblAlbum ORDER BY ID");
    // The two albums are the template's and the exported Holiday. Ordering by ID puts the
    // template's first, since it was there before the copy.
    ASSERT_EQ(names.recordCount(), 2);
    EXPECT_EQ(names.field(0).toString(), "First album");
}

// The exporting half of the kill test: in the program folder given, exports its album and
// ends the process at once at the given step of the copy (its BumpIt), or at 0 after the
// whole export and the window's close.
class ExportChild : public utiltest::UtilitiesTest {
protected:
    // The child works on the database its parent prepared, so the fixture must not make a new one.
    bool OpenNewDatabase() const override { return false; }
};

class ExportKilledAt : public frmImportExport {
public:
    explicit ExportKilledAt(int at) : at_(at) {}
    // Counts the steps of the copy and ends the process when the count reaches at_. The count is 1
    // at the first step, so an at_ of 0 matches nothing and the export runs through. std::_Exit
    // runs no destructors and no exit handlers, so files stay just as a killed program would leave
    // them.
    void BumpIt() override
    {
        if (++bumps_ == at_)
            std::_Exit(42);
        frmImportExport::BumpIt();
    }
    int bumps_ = 0;

private:
    int at_;
};

// The argument is the program folder and the step, joined by a bar, as in "folder|5". In an
// ordinary run of the suite the variable is empty and the test skips itself.
TEST_F(ExportChild, ExportsUntilKilled)
{
    const QByteArray args = qgetenv("VL_EXPORT_KILL");
    if (args.isEmpty())
        GTEST_SKIP() << "runs as the child of AnExportCutOffLeavesNoExportAndTheNextStartRemovesIt";
    const QList<QByteArray> parts = args.split('|');
    OverrideProgramFolder(parts[0].toStdString());
    SetUtilitiesPaths();
    ASSERT_EQ(VLDBOpenReopen(gDatabase, gMainDBPath, false), -1);
    ExportKilledAt w(parts[1].toInt());
    w.cmdExport_Click();
    w.close();
    // std::endl flushes the line, which matters because std::_Exit does not flush the streams and
    // the parent reads this count.
    std::cout << "bumps " << w.bumps_ << std::endl;
    // Code 42 means that things went as asked: a whole export for step 0, or the kill inside
    // BumpIt. Getting here with another step means that the kill did not happen, and code 3 makes
    // the parent's check fail.
    std::_Exit(parts[1].toInt() == 0 ? 42 : 3);
}

TEST_F(CopyWindowsTest, AnExportCutOffLeavesNoExportAndTheNextStartRemovesIt)
{
    QDir().mkpath(QString::fromStdString(Folder() + "/MasterDB"));
    copytest::MakeAlbumDatabase(Folder() + "/MasterDB/VLPA.mdb").close();
    SetLastAlbum(Album("Holiday", 30));
    // The album is written first and the connection then closed, so the child opens a finished
    // main database that its parent no longer holds.
    CloseDatabaseDB(gDatabase);
    const QDir exports(QString::fromStdString(Folder() + "/ExportDB"));
    // Starts one child for the given step, allows it a minute, expects code 42 and returns what it
    // printed.
    const auto run = [&](int at) {
        QProcess child;
        dbtest::StartChildTest(child, "VL_EXPORT_KILL", Folder() + "|" + std::to_string(at), "ExportChild.*");
        EXPECT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitCode(), 42);
        return child.readAllStandardOutput().toStdString();
    };
    // The whole export, to learn its steps.
    const std::string out = run(0);
    // "bumps " has six characters, so the number starts six places after the match.
    const int bumps = std::atoi(out.c_str() + out.find("bumps ") + 6);
    ASSERT_GT(bumps, 5) << out;
    // Hidden files are listed too, so a leftover temporary would spoil the match: a complete
    // export leaves one file, under its final name. It is removed next, so that the cut-off runs
    // start with an empty folder.
    ASSERT_EQ(exports.entryList(QDir::Files | QDir::Hidden),
              QStringList{QString::fromStdString(MakeDBName("EX", UtilitiesNow()) + "0001.mdb")});
    ASSERT_TRUE(QFile::remove(exports.filePath(exports.entryList(QDir::Files)[0])));
    // Cuts at the first, a middle and the last step; with 11 steps these are 1, 5 and 11. The last
    // is the sharpest case, as the copying is almost done but the file must still carry its
    // temporary name.
    for (int at : {1, bumps / 2, bumps}) {
        SCOPED_TRACE(at);
        run(at);
        // Only a temporary, and the next start removes it and names it in the log.
        const QStringList left = exports.entryList(QDir::Files | QDir::Hidden);
        ASSERT_FALSE(left.isEmpty());
        for (const QString& name : left)
            EXPECT_TRUE(IsTemporaryName(name.toStdString())) << name.toStdString();
        // Without the old log, the line looked for below can only come from the clean-up that
        // follows.
        QFile::remove(QString::fromStdString(ErrorLogPath()));
        EXPECT_EQ(RemoveUnfinishedFiles().size(), size_t(left.size()));
        EXPECT_TRUE(exports.entryList(QDir::Files | QDir::Hidden).isEmpty());
        QFile log(QString::fromStdString(ErrorLogPath()));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(log.readAll().contains(("Removed " + exports.filePath(left[0]) + ", left unfinished").toUtf8()));
    }
    // Puts back the global connection that was closed for the children.
    gDatabase = vldb::Database::open(gMainDBPath, copytest::Password());
}

TEST_F(CopyWindowsTest, CopyAlbumsRefusesTheTemplateTheBackupABundleAndAForeignFile)
{
    QDir().mkpath(QString::fromStdString(Folder() + "/MasterDB"));
    QDir().mkpath(QString::fromStdString(Folder() + "/BackupDB"));
    copytest::MakeAlbumDatabase(Folder() + "/MasterDB/VLPA.mdb").close();
    copytest::MakeAlbumDatabase(Folder() + "/BackupDB/LatestVLPA.mdb").close();
    copytest::MakeAlbumDatabase(Folder() + "/VLPA_CD_2009_02_Feb_11_0001.mdb").close();
    SetUtilitiesPaths();
    // The link and the path with ".." name the template in other ways, so a plain comparison of
    // path texts would let them through. The refusal has to go by the file that is reached.
    QFile::link(QString::fromStdString(Folder() + "/MasterDB/VLPA.mdb"), QString::fromStdString(Folder() + "/link.mdb"));
    SetLastAlbum(Album("Trip", 1));
    std::unique_ptr<frmImportExport, Closer<frmImportExport>> w(new frmImportExport);
    const std::vector<std::pair<std::string, std::string>> refusals = {
        {Folder() + "/link.mdb", "You may not use the master database for output"},
        {Folder() + "/MasterDB/../MasterDB/VLPA.mdb", "You may not use the master database for output"},
        {Folder() + "/BackupDB/LatestVLPA.mdb", "You may not use the latest automatically backed-up database for output"},
        {Folder() + "/VLPA_CD_2009_02_Feb_11_0001.mdb", "You may not use a bundle database for output"},
    };
    for (const auto& [path, text] : refusals) {
        SCOPED_TRACE(path);
        // Emptied for each case, so that a count of one means one box for this refusal.
        boxes.clear();
        PickFile(path);
        Click(w->pbuFindDestinationMDB);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_TRUE(w->txtDestinationMDB->text().isEmpty());
        EXPECT_EQ(w->Destination(), nullptr);
    }

    // A file made elsewhere with a trigger is refused as a source, with the reason.
    const std::string foreign = Folder() + "/foreign.mdb";
    copytest::MakeAlbumDatabase(foreign).close();
    // The trigger is added through SQLite itself, as another program might do it. It would empty
    // tblPage on any new album, so a file like this could lose data just by being copied into.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TRIGGER t AFTER INSERT ON tblAlbum BEGIN DELETE FROM tblPage; END;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    boxes.clear();
    PickFile(foreign);
    Click(w->pbuFindSourceMDB);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Failed to open the database file");
    EXPECT_NE(boxes[0].text.find("trigger t"), std::string::npos) << boxes[0].text;
    EXPECT_TRUE(w->txtSourceMDB->text().isEmpty());
    EXPECT_FALSE(w->cmdSourceAsDestination->isEnabled());
}

TEST_F(CopyWindowsTest, AReadOnlySourceIsListedAndCopiedFromButNotWrittenInto)
{
    const std::string source = Folder() + "/readonly.mdb";
    {
        vldb::Database other = copytest::MakeAlbumDatabase(source);
        Writer w(other);
        w.text(w.page(w.album("Old trip"), 1), 1, "old");
    }
    // The permission is taken away only after the block above has written the album and closed the
    // file.
    ASSERT_EQ(chmod(source.c_str(), 0444), 0);
    const std::string destination = Folder() + "/destination.mdb";
    copytest::MakeAlbumDatabase(destination).close();
    std::unique_ptr<frmImportExport, Closer<frmImportExport>> w(new frmImportExport);
    PickFile(source);
    Click(w->pbuFindSourceMDB);
    EXPECT_EQ(w->cboSourceAlbum->currentText(), "Old trip");
    EXPECT_FALSE(w->cmdSourceAsDestination->isEnabled());
    PickFile(destination);
    Click(w->pbuFindDestinationMDB);
    Click(w->pbuDoIt);
    // The destination has no album called Old trip, so the name is kept and gets no X- prefix.
    EXPECT_EQ(w->txtDestinationAlbum->text(), "Old trip");
    w.reset();
    vldb::Database copied = vldb::Database::open(destination, copytest::Password());
    EXPECT_EQ(copied.openRecordset("SELECT Text FROM tblCaption").field(0).toString(), "old");
}

TEST_F(CopyWindowsTest, UnDeleteThreeAlbums)
{
    Writer w(gDatabase);
    // Made out of order, to show that the list sorts by name. Its entries are A, B, C, D, so
    // choosing 0, 1 and 3 leaves C. The album Shown is made without the flag and stays out of the
    // list.
    for (const char* name : {"B", "A", "C", "D"})
        w.album(name, true);
    w.album("Shown");
    frmUnAlbums* window = new frmUnAlbums;
    window->PrepareFromButtonBar();
    ASSERT_EQ(window->lstAlbums->count(), 4);
    EXPECT_EQ(window->lstAlbums->item(0)->text(), "A");
    for (int i : {0, 1, 3})
        window->lstAlbums->item(i)->setSelected(true);
    Click(window->cmdUnDelete);
    EXPECT_EQ(Status(*window), "3 Undeletion(s) made");
    ASSERT_EQ(window->lstAlbums->count(), 1);
    EXPECT_EQ(window->lstAlbums->item(0)->text(), "C");
    // Nothing is selected after the list was refilled, so this click has to report that no album
    // was restored.
    Click(window->cmdUnDelete);
    EXPECT_EQ(Status(*window), "No Undeletion(s) made");

    // Without the main database the button touches nothing.
    CloseDatabaseDB(gDatabase);
    // An entry is selected on purpose: the red line must come from the closed database and not
    // from an empty selection.
    window->lstAlbums->item(0)->setSelected(true);
    Click(window->cmdUnDelete);
    EXPECT_EQ(window->txtOut->palette().color(QPalette::Text), QColor(255, 0, 0));
    window->close();
    delete window;
}

TEST_F(CopyWindowsTest, CopyPagesPlacesTheCopiesAndKeepsTheStartPage)
{
    const int32_t source = Album("Source", 2);
    // Five pages with start page 4, which is A4. The copies should move the number but keep it on
    // the same page.
    const int32_t album = Album("Album", 5, 4);
    SetLastAlbum(album);
    std::unique_ptr<frmTools, Closer<frmTools>> w(new frmTools);
    Choose(w->cboSourceAlbum, "Source");
    Choose(w->cboFromPage, "1");
    Choose(w->cboToPage, "2");
    Choose(w->cboDestinationAlbum, "Album");
    Choose(w->cboInsertPage, "2");
    Click(w->cmdCopy);
    // Two pages inserted after page 2 push A4 from place 4 to 6, and the start number follows. The
    // insert list then shows 7, the new last page (5 + 2).
    EXPECT_EQ(Pages(album), "A1 A2 S1 S2 A3 A4 A5 | start 6");
    EXPECT_EQ(w->cboInsertPage->currentText(), "7");
    EXPECT_TRUE(Status(*w).empty());
    EXPECT_TRUE(w->lblPump->isHidden());

    // Before page 1, then three repeats that go to the end.
    Choose(w->cboInsertPage, "0");
    Click(w->cmdCopy);
    EXPECT_EQ(Pages(album), "S1 S2 A1 A2 S1 S2 A3 A4 A5 | start 8");
    w->txtTimes->setText("3");
    // With more than one repeat there is no insert place to choose and the copies go to the end.
    // The nine pages become twelve, and since all three come after page 8 the start number stays.
    EXPECT_FALSE(w->cboInsertPage->isEnabled());
    Choose(w->cboSourceAlbum, "Source");
    Choose(w->cboFromPage, "2");
    Choose(w->cboToPage, "2");
    Click(w->cmdCopy);
    EXPECT_EQ(Pages(album), "S1 S2 A1 A2 S1 S2 A3 A4 A5 S2 S2 S2 | start 8");
    EXPECT_TRUE(w->cboInsertPage->isEnabled());
    (void)source;
}

TEST_F(CopyWindowsTest, CopyPagesPairAndRepeatCount)
{
    SetLastAlbum(Album("Album", 5));
    std::unique_ptr<frmTools, Closer<frmTools>> w(new frmTools);
    Choose(w->cboToPage, "2");
    w->cboFromPage->setCurrentIndex(3);
    // Setting the index from code does not send activated, which Qt keeps for a user's choice, so
    // the test sends it. From now lies after To and is pulled back to 2 to keep the pair in order.
    Q_EMIT w->cboFromPage->activated(3);
    EXPECT_EQ(w->cboFromPage->currentText(), "2");
    EXPECT_EQ(Status(*w), "Page Pair");

    struct Case {
        const char* typed;
        bool answer;
        std::string result;
        size_t questions;
    };
    // Text without a number gives 1, a minus sign is dropped and 2.7 is cut to 2. Above 1000 the
    // user is asked: yes keeps 1001, no goes back to 1.
    const std::vector<Case> cases = {{"abc", true, "1", 0}, {"", true, "1", 0},    {"-4", true, "4", 0},
                                     {"2.7", true, "2", 0}, {"1001", true, "1001", 1}, {"1001", false, "1", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Starts each case from the same text, and the questions are cleared only afterwards, so
        // that just the typed value is counted.
        w->txtTimes->setText("1");
        questions.clear();
        answer = c.answer;
        w->txtTimes->setText(c.typed);
        EXPECT_EQ(w->txtTimes->text().toStdString(), c.result);
        EXPECT_EQ(questions.size(), c.questions);
        EXPECT_EQ(w->cboInsertPage->isEnabled(), c.result == "1");
    }
    ASSERT_FALSE(questions.empty());
    EXPECT_EQ(questions.back(), "|You are requesting more than 1000 repeats, this could quickly fill up your database.");
}

TEST_F(CopyWindowsTest, DeletePagesWindow)
{
    {
        SetLastAlbum(Album("Single", 1));
        std::unique_ptr<frmRepairs, Closer<frmRepairs>> single(new frmRepairs);
        // The star marks the album's start page. An album's only page can't be deleted, so the
        // button is off.
        EXPECT_EQ(single->cboSelectPage->currentText(), "*1");
        EXPECT_FALSE(single->cmdDeletePage->isEnabled());
    }
    const int32_t album = Album("Album", 5, 5);
    SetLastAlbum(album);
    std::unique_ptr<frmRepairs, Closer<frmRepairs>> w(new frmRepairs);
    EXPECT_EQ(w->cboSelectPage->currentText(), "*5");
    EXPECT_EQ(w->lblOfPages->text(), " of 5 Pages");
    Choose(w->cboSelectPage, "2");
    EXPECT_EQ(w->lstPageElements->count(), 1);
    EXPECT_EQ(w->lstPageElements->item(0)->text(), "Caption");
    Click(w->cmdDeletePage);
    EXPECT_EQ(Status(*w), "Deleted page 2 with 1 Page Elements");
    // Page 2 goes and the later pages move up by one. The start page was 5 and becomes 4, still
    // the page with A5.
    EXPECT_EQ(Pages(album), "A1 A3 A4 A5 | start 4");
    EXPECT_EQ(w->cboSelectPage->currentText(), "*4");

    // Five elements on one page, entries 2 and 4 deleted.
    Writer writer(gDatabase);
    const int32_t page = gDatabase.openRecordset("SELECT ID FROM tblPage WHERE AlbumID = ? AND Ordinal = 4", {album})
                             .field(0)
                             .toInt32();
    for (int32_t z = 2; z <= 5; ++z)
        writer.text(page, z, "element " + std::to_string(z));
    // The elements were added behind the window's back, so another page is chosen and then this
    // one again to make it read them.
    Choose(w->cboSelectPage, "1");
    Choose(w->cboSelectPage, "*4");
    // With details on, an entry shows the element's text instead of its kind, Caption.
    w->chkDetails->click();
    ASSERT_EQ(w->lstPageElements->count(), 5);
    EXPECT_EQ(w->lstPageElements->item(1)->text(), "element 2");
    EXPECT_EQ(w->lblPageElements->text(), "Page Elements = 5");
    // Entries count from 0 and the page's own caption A5 comes first, so 1 and 3 are element 2 and
    // element 4.
    w->lstPageElements->item(1)->setSelected(true);
    w->lstPageElements->item(3)->setSelected(true);
    Click(w->cmdDeletePEs);
    EXPECT_EQ(Status(*w), "2 Page Element(s) Deleted");
    // The inner query sorts by ZOrder before the texts are joined, so the result also shows that
    // the remaining elements kept their order.
    EXPECT_EQ(Field("SELECT group_concat(Text, ',') FROM (SELECT c.Text FROM tblPageElement e JOIN tblCaption c ON "
                    "c.PageElementID = e.ID WHERE e.PageID = ? ORDER BY e.ZOrder)",
                    {page}),
              "A5,element 3,element 5");
}

}  // namespace

// Where a list holds no chosen entry, the operation says so in red and writes nothing; an
// ordinal that names no page empties the element list.
TEST_F(CopyWindowsTest, ListsWithoutAChoiceWriteNothing)
{
    const int32_t album = Album("Album", 3);
    SetLastAlbum(album);
    {
        Writer w(gDatabase);
        w.album("Empty");
    }
    // Joins the row counts of four tables into one text, such as "2 3 3 3" for two albums and
    // three pages with a caption each. Comparing it before and after shows that no row was added
    // or removed.
    const auto rows = [&] {
        return Field("SELECT (SELECT count(*) FROM tblAlbum) || ' ' || (SELECT count(*) FROM tblPage) || ' ' || "
                     "(SELECT count(*) FROM tblPageElement) || ' ' || (SELECT count(*) FROM tblCaption)");
    };
    const std::string before = rows();

    std::unique_ptr<frmImportExport, Closer<frmImportExport>> copy(new frmImportExport);
    Click(copy->cmdSourceAsDestination);
    copy->cboSourceAlbum->setCurrentIndex(-1);
    Click(copy->pbuDoIt);
    EXPECT_EQ(Status(*copy), "No album is chosen in the Source Album list.");
    EXPECT_EQ(copy->txtOut->palette().color(QPalette::Text), QColor(255, 0, 0));
    copy.reset();

    std::unique_ptr<frmTools, Closer<frmTools>> pages(new frmTools);
    Choose(pages->cboSourceAlbum, "Empty");
    EXPECT_EQ(pages->cboFromPage->currentIndex(), -1);
    Click(pages->cmdCopy);
    EXPECT_EQ(Status(*pages), "There are no pages to copy.");
    EXPECT_EQ(pages->txtOut->palette().color(QPalette::Text), QColor(255, 0, 0));
    // A refused copy must not leave the button off, or the user could not choose again and retry.
    EXPECT_TRUE(pages->cmdCopy->isEnabled());
    pages.reset();
    EXPECT_EQ(rows(), before);

    // Page 2 moved away behind the window's back: choosing 2 lists no element.
    std::unique_ptr<frmRepairs, Closer<frmRepairs>> repairs(new frmRepairs);
    ASSERT_EQ(repairs->cboSelectPage->currentText(), "*1");
    ASSERT_EQ(repairs->lstPageElements->count(), 1);
    // The row is changed directly in the table, so the window's page list still offers 2 although
    // no page has that ordinal any more.
    vldb::Recordset second = gDatabase.openRecordset("SELECT * FROM tblPage WHERE AlbumID = ? AND Ordinal = 2", {album});
    second.edit();
    second.setField("Ordinal", Value(9));
    second.update();
    Choose(repairs->cboSelectPage, "2");
    EXPECT_EQ(repairs->lstPageElements->count(), 0);
    EXPECT_EQ(repairs->lblPageElements->text(), "Page Elements = 0");
}
