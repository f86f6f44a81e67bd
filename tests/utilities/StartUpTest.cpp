// The utilities' start, run in this process on a program folder of its own that holds a copy
// of the staged program's data, and as a program of its own for the ends of the process.
#include "common/ProgramProcess.h"
#include "common/UtilitiesTestSupport.h"
#include "common/FullDisk.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <sys/stat.h>

#include <optional>

#include "database/SchemaUpgrade.h"
#include "frame/EndProgram.h"
#include "utilities/frmButtonBar.h"
#include "utilities/frmExplain.h"

namespace {

// True when the process holds a lock on the file, by the kernel's table of locks (whose
// lines read "1: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF").
bool ProcessLocksFile(qint64 pid, const std::string& path)
{
    struct stat st {};
    // QProcess gives 0 as the ID of a process that is not running. That and a file that does not
    // exist both count as no lock.
    if (pid <= 0 || ::stat(path.c_str(), &st) != 0)
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // The colon belongs to the search text: with inode 1234, ":1234" fits "08:01:1234" but not
    // "08:01:91234".
    const QString inode = QStringLiteral(":%1").arg(static_cast<qulonglong>(st.st_ino));
    for (const QByteArray& raw : locks.readAll().split('\n')) {
        const QStringList f = QString::fromLatin1(raw).simplified().split(QLatin1Char(' '));
        // After simplified() the fields are parted by one space, so the process ID is f[4] and the
        // file f[5]. A process still waiting for a lock has an extra "->" field, which shifts the
        // others, so it does not count as a holder.
        if (f.size() >= 6 && f[4] == QString::number(pid) && f[5].endsWith(inode))
            return true;
    }
    return false;
}

using utiltest::UtilitiesTest;

// Empty when the variable is not set; both fixtures then skip their tests.
QString StagedProgram()
{
    return qEnvironmentVariable("VL_TEST_PROGRAM_DIR");
}

// The tests lay out the database files in the fixture's folder, call U_Main in this process, and
// then examine the message boxes, the button bar and the files. U_Main leaves global state behind
// (bar, Explain window, instance lock, current folder), which TearDown clears.
class StartUpTest : public UtilitiesTest {
protected:
    // The base fixture is told not to open a database, because which database files exist at the
    // start is the very thing under test.
    bool OpenNewDatabase() const override { return false; }

    void SetUp() override
    {
        UtilitiesTest::SetUp();
        if (StagedProgram().isEmpty())
            GTEST_SKIP() << "VL_TEST_PROGRAM_DIR is not set";
        savedDir_ = QDir::currentPath();
        for (const char* sub : {"MasterDB", "BackupDB"})
            ASSERT_TRUE(QDir().mkpath(Q(Folder() + "/" + sub)));
        template_ = Folder() + "/MasterDB/VLPA.mdb";
        ASSERT_TRUE(QFile::copy(StagedProgram() + "/MasterDB/VLPA.mdb", Q(template_)));
        // QFile::copy takes over the permissions of the source. The template is opened for its
        // upgrade, so it must be writable even if the staged one is not.
        QFile::setPermissions(Q(template_), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ClearShutdownSteps();
        RegisterUtilitiesServices();
        // Ending the program throws here instead, so it would unwind out of U_Main into the test
        // and not end the test process.
        GetFrameServices().endProgram = [] { throw OrderlyEnd{}; };
        gShuttingDown = false;
    }

    void TearDown() override
    {
        // The bar and the Explain window go before the instance lock and the shutdown steps.
        // Deleting a null bar, as after a skipped SetUp, does nothing.
        delete ButtonBar();
        UnloadExplainWindow();
        ReleaseInstanceLock();
        ClearShutdownSteps();
        // The choice of upgrade steps is global to the process; tests that run later expect the
        // album program's.
        SetUpgradeProgram(UpgradeFor::AlbumProgram);
        QDir::setCurrent(savedDir_);
        UtilitiesTest::TearDown();
    }

    static QString Q(const std::string& s) { return QString::fromStdString(s); }
    std::string Main() const { return Folder() + "/VLPA.mdb"; }
    std::string Backup() const { return Folder() + "/BackupDB/LatestVLPA.mdb"; }

    void CopyTemplateTo(const std::string& path)
    {
        // QFile::copy does not overwrite, so the target must have been removed before.
        ASSERT_TRUE(QFile::copy(Q(template_), Q(path)));
        QFile::setPermissions(Q(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // The backup starts as a copy of the template. The extra album is what tells the two apart
    // once one of them has become the main database. The database closes at the end of the
    // function, leaving the file free for U_Main.
    void MarkBackup()
    {
        vldb::Database backup = vldb::Database::open(Backup(), vldb::AlbumDatabasePassword());
        vldb::TableCursor albums = backup.openTable("tblAlbum");
        albums.addNew();
        albums.setField("Name", "From the backup");
        albums.update();
    }

    // A program-folder database as an older release left it: without the last steps' fields.
    void MakeOldMain()
    {
        vldb::Database old = vldb::Database::create(Main(), vldb::AlbumDatabasePassword());
        // The filter keeps the fields that came with steps below 19, so a field added by step 19
        // or later is missing and the upgrade has work to do.
        for (const SchemaTable& table : AlbumSchema())
            old.createTable(table.Definition([](int step) { return step < 19; }));
        vldb::TableCursor settings = old.openTable("tblUniqueInfo");
        settings.addNew();
        settings.setField("LastAlbumID", int32_t{1});
        settings.update();
    }

    std::vector<bool> DatabaseButtonsEnabled() const
    {
        std::vector<bool> enabled;
        // Six tools need the main database. The tests compare the result with a vector of six
        // equal values, so a tool added here changes that number too.
        for (Tool tool : {Tool::Repairs, Tool::Settings, Tool::Tools, Tool::PictureLocations, Tool::CD, Tool::CDIn})
            enabled.push_back(ButtonBar()->ButtonOf(tool)->isEnabled());
        return enabled;
    }

    std::string template_;
    QString savedDir_;
};

TEST_F(StartUpTest, StartsOnWhatTheProgramFolderHolds)
{
    // The setups follow the choice made at the start: the main file if there is one, else the
    // backup, else the template. To these come the cases where a file exists but cannot be used.
    enum class Setup { MainPresent, BackupOnly, BackupOnAFullDisk, TemplateOnly, Nothing, ReadOnlyMain, ForeignMain, OldMain };
    const std::string advice = "\r\n\r\nThis database file may be opened exclusively by Velmora.\r\n"
                               "Please close Velmora if it is open.";
    const std::string cannotOpen = "Can't open main database, some Utilities functions may not work.";
    struct Case {
        const char* name;
        Setup setup;
        bool opened;
        // The boxes are compared as a whole list, so an extra box, a missing one or another order
        // fails the case.
        std::vector<std::string> boxes;  // "title|text"
        // An empty note means that no error log may exist after the start.
        std::string logNote;
    };
    const std::string foreignBytes = "My shopping list: not an album.";
    const Case cases[] = {
        {"main database present", Setup::MainPresent, true, {}, ""},
        {"missing, backup present", Setup::BackupOnly, true,
         {"Velmora Utilities|Could not find your database; the latest backup database is being used."},
         "Could not find your database; the latest backup database is being used."},
        // The template's upgrade and the backup's copy cannot be written: each said with the
        // file and the cause, nothing of the copy left, and the utilities go on without a main
        // database (the log cannot take the note either, and stays as it was: absent).
        {"missing, backup present, disk full", Setup::BackupOnAFullDisk, false,
         {"Failed to open the database file|" + template_ + "\r\n\r\nCan't write " + template_ +
              ": the disk is full.",
          "Velmora Utilities|Could not find your database, and " + Backup() + " could not be put in its place: Can't copy " +
              Backup() + " to " + Main() + ": the disk is full.",
          "Velmora Utilities|" + cannotOpen},
         ""},
        {"only the template", Setup::TemplateOnly, true,
         {"Velmora Utilities|Could not find your database; a new database is being used."},
         "Could not find your database; a new database is being used."},
        {"nothing at all", Setup::Nothing, false,
         {"Failed to open the database file|" + Main() + "\r\n\r\nCannot find the database located on path " +
              Main() + ". " + advice,
          "Velmora Utilities|" + cannotOpen},
         ""},
        {"read-only file", Setup::ReadOnlyMain, false,
         {"Failed to open the database file|" + Main() + "\r\n\r\nDatabase is read only.",
          "Velmora Utilities|" + cannotOpen},
         ""},
        {"non-album file", Setup::ForeignMain, false,
         {"Failed to open the database file|" + Main() + "\r\n\r\nUnrecognized database format '" + Main() + "'.",
          "Velmora Utilities|" + cannotOpen},
         ""},
        {"old schema", Setup::OldMain, true, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases run in the same folder, so the files of the case before are removed; otherwise
        // its main database would be found again.
        QFile::remove(Q(Main()));
        QFile::remove(Q(Backup()));
        QFile::remove(Q(ErrorLogPath()));
        switch (c.setup) {
        case Setup::MainPresent: CopyTemplateTo(Main()); break;
        case Setup::BackupOnly:
        case Setup::BackupOnAFullDisk:
            CopyTemplateTo(Backup());
            MarkBackup();
            break;
        case Setup::TemplateOnly: break;
        // The template is moved aside, not deleted, because the later cases copy it. It gets its
        // name back at the end of this case.
        case Setup::Nothing: QFile::rename(Q(template_), Q(template_ + ".away")); break;
        case Setup::ReadOnlyMain:
            CopyTemplateTo(Main());
            chmod(Main().c_str(), 0444);
            break;
        case Setup::ForeignMain: WriteBytes(Main(), QByteArray::fromStdString(foreignBytes)); break;
        case Setup::OldMain: MakeOldMain(); break;
        }
        boxes.clear();

        {
            // The disk counts as full just for the length of U_Main. The end of this block lifts
            // it, so the checks and the next case can write again.
            std::optional<fulldisk::FullDisk> disk;
            if (c.setup == Setup::BackupOnAFullDisk)
                disk.emplace();
            U_Main();
        }
        // A copy that failed halfway must not stay behind under its temporary name. Hidden files
        // are listed too, since such a name may begin with a dot.
        for (const QString& name : QDir(Q(Folder())).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(IsTemporaryName(name.toStdString())) << name.toStdString();

        std::vector<std::string> shown;
        for (const utiltest::Box& b : boxes)
            shown.push_back(b.title + "|" + b.text);
        EXPECT_EQ(shown, c.boxes);
        EXPECT_EQ(IsDatabaseOpen(gDatabase), c.opened);
        // The path is set only together with an open database; after a failed start it is empty.
        EXPECT_EQ(gMainDBPath, c.opened ? Main() : std::string());
        EXPECT_EQ(CallStackCount(), 0);
        ASSERT_NE(ButtonBar(), nullptr);
        EXPECT_TRUE(ButtonBar()->isVisible());
        EXPECT_FALSE(ExplainWindow().isVisible());
        const bool on = c.opened;
        EXPECT_EQ(DatabaseButtonsEnabled(), std::vector<bool>(6, on));
        EXPECT_TRUE(ButtonBar()->pbuDiagnostics->isEnabled());
        const std::string log = ReadBytes(ErrorLogPath()).toStdString();
        if (c.logNote.empty()) {
            // "<missing>" is what ReadBytes gives for a file that does not exist.
            EXPECT_EQ(log, "<missing>");
        } else {
            // The log entry has more in front of the note, so only its end is compared.
            EXPECT_TRUE(log.ends_with("\r\n" + c.logNote + "\r\n")) << log;
        }

        if (c.setup == Setup::BackupOnly) {
            // The marked album exists only in the backup. Finding it shows that the backup was put
            // in place and not the template.
            vldb::Recordset rs = gDatabase.openRecordset("SELECT ID FROM tblAlbum WHERE Name = ?",
                                                         {std::string("From the backup")});
            EXPECT_EQ(rs.recordCount(), 1);
        }
        if (c.setup == Setup::OldMain) {
            const vldb::TableDef settings = gDatabase.tableDef("tblUniqueInfo");
            // The upgrade must have added OfferTutorial, yet not OpenDialogDir, which is left to
            // the album program to add.
            EXPECT_NE(settings.field("OfferTutorial"), nullptr);
            EXPECT_EQ(settings.field("OpenDialogDir"), nullptr) << "the album program's own step ran";
        }
        if (c.setup == Setup::ForeignMain) {
            // A file that is not a database must be left exactly as it was, since it may be
            // something the user needs.
            EXPECT_EQ(ReadBytes(Main()).toStdString(), foreignBytes);
        }
        if (c.setup == Setup::Nothing)
            QFile::rename(Q(template_ + ".away"), Q(template_));
        if (c.setup == Setup::ReadOnlyMain)
            chmod(Main().c_str(), 0600);

        // The next case calls U_Main again and needs a state without bar and database. The failed
        // starts have left gDatabase closed, hence the test before closing.
        delete ButtonBar();
        if (gDatabase.isOpen())
            CloseDatabaseDB(gDatabase);
    }
}

TEST_F(StartUpTest, DatabaseHeldByAnotherProcessLeavesTheBarWithoutDatabaseTools)
{
    CopyTemplateTo(Main());
    // The album program, started from the same program folder, holds the album database.
    ASSERT_TRUE(QFile::copy(StagedProgram() + "/VLPA", Q(Folder() + "/VLPA")));
    // It paints its windows with the program graphics of that folder.
    ASSERT_TRUE(QFile::link(StagedProgram() + "/ProgramGraphics", Q(Folder() + "/ProgramGraphics")));
    QProcess vlpa;
    StartProgram(vlpa, Q(Folder() + "/VLPA"), false);
    // Watch for its lock without opening the file: an opening probe would itself hold the
    // database for a moment, and the album program starting just then would be the one refused.
    bool held = false;
    // Up to 600 looks of 50 ms, so about 30 seconds for the album program to take its lock.
    for (int i = 0; i < 600 && !held; ++i) {
        QThread::msleep(50);
        held = ProcessLocksFile(vlpa.processId(), Main());
    }
    ASSERT_TRUE(held) << vlpa.readAllStandardError().constData();

    // U_Main runs while the other process still holds the database. It can be killed right
    // afterwards, because the boxes have been recorded by then.
    U_Main();
    vlpa.kill();
    vlpa.waitForFinished(10000);

    // ASSERT and not EXPECT: the lines below index both boxes.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "Failed to open the database file");
    EXPECT_TRUE(boxes[0].text.starts_with(Main() + "\r\n\r\nCheck that Velmora is not also open."))
        << boxes[0].text;
    EXPECT_EQ(boxes[1].text, "Can't open main database, some Utilities functions may not work.");
    ASSERT_NE(ButtonBar(), nullptr);
    EXPECT_TRUE(ButtonBar()->isVisible());
    // Only the tools that need the database are off; Explain and Exit, checked below, must still
    // work.
    EXPECT_EQ(DatabaseButtonsEnabled(), std::vector<bool>(6, false));
    EXPECT_TRUE(ButtonBar()->pbuExplain->isEnabled());
    EXPECT_TRUE(ButtonBar()->pbuExit->isEnabled());
}

// The program itself, on a copy of the staged program in a folder of its own.
class UtilitiesProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (StagedProgram().isEmpty())
            GTEST_SKIP() << "VL_TEST_PROGRAM_DIR is not set";
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(QDir().mkpath(folder_.filePath("MasterDB")));
        ASSERT_TRUE(QFile::copy(StagedProgram() + "/VLUtils", folder_.filePath("VLUtils")));
        // The folder gets the template but neither a main database nor a backup, so a program
        // started here makes its database from the template unless a test adds more files.
        ASSERT_TRUE(QFile::copy(StagedProgram() + "/MasterDB/VLPA.mdb", folder_.filePath("MasterDB/VLPA.mdb")));
        QFile::setPermissions(folder_.filePath("MasterDB/VLPA.mdb"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void Start(QProcess& process, bool forceFailure) { StartProgram(process, folder_.filePath("VLUtils"), forceFailure); }

    // The folder is deleted with the fixture, after the test body's QProcess objects are gone. A
    // QProcess that is destroyed kills its process, so no program still runs in the folder by
    // then.
    QTemporaryDir folder_;
};

TEST_F(UtilitiesProgram, ForcedFailureWritesItsOwnReportAndEndsWithOne)
{
    QProcess utils;
    Start(utils, true);
    ASSERT_TRUE(utils.waitForFinished(30000));
    EXPECT_EQ(utils.exitCode(), 1);
    QFile log(folder_.filePath("VLError.Log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // The entries are checked as one block, so their order and line ends count as well. The call
    // stack holds one item because the failure comes in U_Main itself.
    EXPECT_TRUE(text.contains("Err.Number = -1\r\nErr.Description = Forced failure.\r\n"
                              "Err.Source = modVLUtilities.U_Main\r\nCall Stack (1 Items):\r\n"
                              "modVLUtilities.U_Main\r\nVLVersion = Free VL Utilities 1.0\r\n"))
        << text.constData();
    EXPECT_TRUE(text.contains("\r\nDAO = \r\n")) << text.constData();
    // The report must be the last thing in the log and end with an empty line.
    EXPECT_TRUE(text.endsWith("App.EXEName = VLUtils\r\n\r\n")) << text.constData();
    const QByteArray err = utils.readAllStandardError();
    EXPECT_TRUE(err.contains("Free VL Utilities 1.0: Sorry about this, but a programming error has been detected"))
        << err.constData();
}

// The files of the program folder that a process has open, as the kernel names them (a file
// deleted or replaced while open ends in " (deleted)").
QStringList FilesOpenIn(qint64 pid, const QString& folder)
{
    QStringList open;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    // The entries are symbolic links. Those to pipes and sockets lead to no real file and are
    // listed only with QDir::System.
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        // The slash keeps out a neighbour with a longer name: "/tmp/ab/x" does not lie in
        // "/tmp/a". A process that has ended has no such folder in /proc and gives an empty list.
        if (target.startsWith(folder + QLatin1Char('/')))
            open << target;
    }
    return open;
}

// Both programs started together on one folder whose album database is damaged or missing:
// each decides and replaces only while it holds the database, so whichever works on the
// database works on the file the folder holds, a damaged file is kept aside once and byte for
// byte, and nothing is left under a temporary name.
TEST_F(UtilitiesProgram, TwoProgramsStartedTogetherNeverWorkOnAReplacedDatabase)
{
    ASSERT_TRUE(QFile::copy(StagedProgram() + "/VLPA", folder_.filePath("VLPA")));
    ASSERT_TRUE(QFile::link(StagedProgram() + "/ProgramGraphics", folder_.filePath("ProgramGraphics")));
    ASSERT_TRUE(QDir().mkpath(folder_.filePath("BackupDB")));
    const QString backupPath = folder_.filePath("BackupDB/LatestVLPA.mdb");
    ASSERT_TRUE(QFile::copy(folder_.filePath("MasterDB/VLPA.mdb"), backupPath));
    QFile::setPermissions(backupPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        // A backup large enough that copying it takes a while: the other program starts while
        // the first still decides and copies.
        vldb::Database backup = vldb::Database::open(backupPath.toStdString(), vldb::AlbumDatabasePassword());
        backup.createTable(vldb::TableDef{
            "tblBulk", {vldb::FieldDef::AutoNumber("ID"), vldb::FieldDef("Blob", vldb::FieldType::Memo)}, {}});
        vldb::TableCursor bulk = backup.openTable("tblBulk");
        // 3000 rows of 10000 characters make about 30 million bytes.
        for (int i = 0; i < 3000; ++i) {
            bulk.addNew();
            bulk.setField("Blob", std::string(10000, char('a' + i % 26)));
            bulk.update();
        }
    }
    const std::string main = folder_.filePath("VLPA.mdb").toStdString();
    // The 4096 zero bytes are no database header, so the file cannot be opened as an album
    // database. The text behind them makes it easy to recognise.
    const QByteArray damaged = QByteArray(4096, '\0') + "a damaged album database";
    struct Round {
        bool missing;
        bool albumProgramFirst;
        int delay;  // milliseconds between the two starts
    };
    std::vector<Round> rounds;
    // Two states of the file, two orders and three delays make 12 rounds.
    for (bool missing : {false, true})
        for (bool albumProgramFirst : {true, false})
            for (int delay : {0, 40, 120})
                rounds.push_back({missing, albumProgramFirst, delay});
    for (const Round& round : rounds) {
        SCOPED_TRACE(std::string(round.missing ? "missing" : "damaged") + ", " +
                     (round.albumProgramFirst ? "album program" : "utilities") + " first, then " +
                     std::to_string(round.delay) + " ms");
        QDir folder(folder_.path());
        // The pattern takes in the main database, its log and the copies kept aside, but not the
        // program VLPA, which has no ".mdb". The template and the backup lie in subfolders and are
        // not listed.
        for (const QString& name : folder.entryList({"VLPA*.mdb*", "VLError.Log"}, QDir::Files))
            folder.remove(name);
        // In the other rounds the folder simply has no main database, so one has to be made from
        // the backup.
        if (!round.missing) {
            QFile file(folder_.filePath("VLPA.mdb"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(damaged);
        }
        QProcess vlpa, utils;
        StartProgram(round.albumProgramFirst ? vlpa : utils,
                     folder_.filePath(round.albumProgramFirst ? "VLPA" : "VLUtils"), false);
        QThread::msleep(round.delay);
        StartProgram(round.albumProgramFirst ? utils : vlpa,
                     folder_.filePath(round.albumProgramFirst ? "VLUtils" : "VLPA"), false);
        // Each has decided once the album program works on the database (its log is open) or
        // has ended, and the utilities work on it or have said they can do without.
        const QString log = QString::fromStdString(main) + "-wal";
        QByteArray utilsErr;
        bool vlpaHolds = false, utilsHolds = false, settled = false;
        // Up to 1200 turns with two waits of at most 25 ms, so no more than about a minute.
        for (int i = 0; i < 1200 && !settled; ++i) {
            // QProcess reads its pipes and sees its process end only while it waits.
            utils.waitForReadyRead(25);
            vlpa.waitForFinished(25);
            // The text is gathered over the turns, because a read empties the pipe and the message
            // may arrive in pieces.
            utilsErr += utils.readAllStandardError();
            vlpaHolds =
                vlpa.state() == QProcess::Running && FilesOpenIn(vlpa.processId(), folder_.path()).contains(log);
            utilsHolds = FilesOpenIn(utils.processId(), folder_.path()).contains(log);
            // The utilities count as settled without the database only when they have said so, as
            // they keep running then. The album program may instead have ended.
            settled = (vlpaHolds || vlpa.state() == QProcess::NotRunning) &&
                      (utilsHolds || utilsErr.contains("t open main database"));
        }
        EXPECT_TRUE(settled) << utilsErr.constData() << vlpa.readAllStandardError().constData();
        // Neither program holding it is allowed, for instance when each met the other's lock; both
        // holding it is not.
        EXPECT_FALSE(vlpaHolds && utilsHolds);
        // "Not holding, or locked" reads as: whoever has the log open must also have the lock on
        // the file that now bears the main name.
        EXPECT_TRUE(!vlpaHolds || ProcessLocksFile(vlpa.processId(), main));
        EXPECT_TRUE(!utilsHolds || ProcessLocksFile(utils.processId(), main));
        for (QProcess* p : {&vlpa, &utils}) {
            // A program that has ended has no open files left to examine.
            if (p->state() != QProcess::Running)
                continue;
            const QStringList open = FilesOpenIn(p->processId(), folder_.path());
            for (const QString& file : open) {
                // An open file marked as deleted would mean that the program works on a database
                // which the other one has since replaced, so its changes would be lost.
                EXPECT_FALSE(file.endsWith(QLatin1String(" (deleted)"))) << open.join(", ").toStdString();
            }
        }
        const QStringList kept = folder.entryList({"VLPA kept *.mdb"}, QDir::Files);
        const QStringList partial = folder.entryList({"*.partial-*"}, QDir::Files | QDir::Hidden);
        EXPECT_TRUE(partial.isEmpty()) << partial.join(", ").toStdString();
        if (round.missing) {
            // With no file there at the start, there was nothing to keep aside.
            EXPECT_TRUE(kept.isEmpty()) << kept.join(", ").toStdString();
        } else {
            EXPECT_LE(kept.size(), 1) << kept.join(", ").toStdString();
            // If the album program works on a database, the damaged one must have been replaced,
            // so exactly one kept copy is required. If it does not, none is allowed as well.
            EXPECT_TRUE(!vlpaHolds || kept.size() == 1) << kept.join(", ").toStdString();
            for (const QString& name : kept) {
                QFile file(folder.filePath(name));
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_EQ(file.readAll(), damaged);
            }
        }
        // Both are killed without a chance to close the database and waited for, so that their
        // locks are gone before the file is opened below.
        for (QProcess* p : {&vlpa, &utils}) {
            p->kill();
            p->waitForFinished(10000);
        }
        // If neither program got the database, the main file may still be the damaged one or be
        // missing, so there is nothing to open.
        if (vlpaHolds || utilsHolds) {
            vldb::Database db = vldb::Database::open(main, vldb::AlbumDatabasePassword());
            EXPECT_TRUE(db.quickCheck());
        }
        // One failed round ends the test and leaves the folder as that round left it until the
        // fixture goes.
        if (HasFailure())
            break;
    }
}

TEST_F(UtilitiesProgram, SecondInstanceIsRefused)
{
    QProcess first;
    Start(first, false);
    bool locked = false;
    for (int i = 0; i < 600 && !locked; ++i) {
        QThread::msleep(50);
        // Both signs are needed: the lock file with content shows that the first instance has
        // registered itself, and the main database, absent at the start, shows that it has gone on
        // to its work.
        locked = QFileInfo(folder_.filePath("VLUtils.lock")).size() > 0 &&
                 QFile::exists(folder_.filePath("VLPA.mdb"));
    }
    ASSERT_TRUE(locked) << first.readAllStandardError().constData();
    QProcess second;
    Start(second, false);
    ASSERT_TRUE(second.waitForFinished(30000));
    // The second instance must end by itself with 1, while the first, checked below, goes on
    // undisturbed.
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(second.readAllStandardError().contains("A previous instance of this software is running."));
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished(10000);
}

} // namespace
