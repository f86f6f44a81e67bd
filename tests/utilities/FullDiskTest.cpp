// A disk that fills while the utilities write a whole file: through the Copy Albums window, an
// export on a disk that fills at each of its writes in turn (the flush after the commit and the
// close included) is published whole or not at all, and the window says which and why; the
// same on a small file system of its own where the test can mount one.

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>

#include <sys/mount.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "common/AlbumFixture.h"
#include "common/CopyTestSupport.h"
#include "common/DbTestSupport.h"
#include "common/FullDisk.h"
#include "common/UtilitiesTestSupport.h"
#include "frame/modCallStack.h"
#include "frame/modError.h"
#include "imaging/ImgX.h"
#include "imaging/ImgX_Export.h"
#include "imaging/ImgX_Import.h"
#include "platform/WholeFile.h"
#include "platform/print/PrinterSettings.h"
#include "utilities/BundleEngine.h"
#include "utilities/MyCompactDatabase.h"
#include "utilities/frmImportExport.h"

namespace {

using albumfixture::Writer;

struct Closer {
    void operator()(frmImportExport* w) const
    {
        w->close();
        delete w;
    }
};
using Window = std::unique_ptr<frmImportExport, Closer>;

class FullDiskTest : public utiltest::UtilitiesTest {
protected:
    void SetUp() override
    {
        utiltest::UtilitiesTest::SetUp();
        gDatabase = std::move(db);
    }

    // The template with its first album, and an album of pages with a long caption each in the
    // main database, the one the window offers: more than the template's free room, so that the
    // flush after the copy's commit makes the export's file longer.
    void MakeInstallation(int32_t pages)
    {
        QDir().mkpath(QString::fromStdString(Folder() + "/MasterDB"));
        {
            vldb::Database master = copytest::MakeAlbumDatabase(Folder() + "/MasterDB/VLPA.mdb");
            Writer(master).album("First album");
        }
        SetUtilitiesPaths();
        Writer w(gDatabase);
        const int32_t album = w.album("Holiday");
        for (int32_t p = 1; p <= pages; ++p)
            w.text(w.page(album, p, p == 1), 1, "page " + std::to_string(p) + std::string(3000, 'x'));
        SetLastAlbum(album);
    }

    std::string ExportFolder() const { return Folder() + "/ExportDB"; }

    QStringList ExportFiles() const
    {
        return QDir(QString::fromStdString(ExportFolder())).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    static std::string Status(const frmImportExport& w) { return w.txtOut->toPlainText().toStdString(); }

    // Every file under the folder with its bytes, hidden ones included; the album database with
    // its log (which a read may touch) and the error log (which notes what was done) left out.
    static std::map<std::string, QByteArray> Snapshot(const std::string& folder)
    {
        std::map<std::string, QByteArray> files;
        QDirIterator it(QString::fromStdString(folder), QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs |
                                                            QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entry(it.next());
            if (entry.fileName().startsWith("VLPA.mdb") || entry.fileName() == "VLError.Log")
                continue;
            QFile file(entry.filePath());
            files[entry.filePath().toStdString()] =
                entry.isDir() ? QByteArray("<folder>") : (file.open(QIODevice::ReadOnly) ? file.readAll() : "?");
        }
        return files;
    }

public:
    // The pages of the album Holiday in an export file, or why it cannot be read.
    static std::string ExportedPages(const std::string& path)
    {
        try {
            vldb::Database exported = vldb::Database::open(path, copytest::Password(), vldb::OpenMode::ReadOnly);
            if (exported.checkIntegrity() != "ok")
                return "damaged";
            vldb::Recordset rs = exported.openRecordset(
                "SELECT COUNT(*) FROM tblPage p JOIN tblAlbum a ON a.ID = p.AlbumID WHERE a.Name = 'Holiday'");
            return std::to_string(rs.field(0).toInt32()) + " pages";
        } catch (const VLError& e) {
            return e.description;
        }
    }

    // What an export through the window told: its status lines, the boxes shown, and the
    // destination shown. The window is closed before anything is looked at, and lets go of the
    // export it holds open.
    struct Told {
        std::string status;
        std::string destination;
        QColor colour;
    };
    Told Export(std::optional<fulldisk::FullDisk>& disk)
    {
        Window w(new frmImportExport);
        QTest::mouseClick(w->cmdExport, Qt::LeftButton);
        disk.reset();
        Told told{Status(*w), w->txtDestinationMDB->text().toStdString(), w->txtOut->palette().color(QPalette::Text)};
        for (const utiltest::Box& box : std::exchange(boxes, {})) {
            EXPECT_EQ(box.title, "Failed to open the database file");
            told.status += "\n" + box.text;
        }
        return told;
    }

protected:
    // Checks what one export left: the whole file under its name and the good note, or no file
    // at all and a red line, with the cause there or in the box of a database that could not
    // be opened. True when it was exported.
    bool CheckOutcome(const Told& told, int32_t pages, const char* cause)
    {
        const std::string& status = told.status;
        const QStringList left = ExportFiles();
        EXPECT_EQ(CallStackCount(), 0);
        if (status.find("Copied album Holiday from ") != std::string::npos) {
            EXPECT_EQ(left.size(), 1) << left.join(", ").toStdString();
            const std::string& path = told.destination;
            EXPECT_TRUE(left.size() == 1 && ExportFolder() + "/" + left[0].toStdString() == path) << path;
            EXPECT_EQ(ExportedPages(path), std::to_string(pages) + " pages");
            return true;
        }
        EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString() << "\n" << status;
        EXPECT_NE(status.find(cause), std::string::npos) << status;
        EXPECT_NE(status.find("Nothing was exported."), std::string::npos) << status;
        EXPECT_EQ(told.colour, QColor(255, 0, 0));
        EXPECT_TRUE(told.destination.empty());
        EXPECT_EQ(status.find("Copied album"), std::string::npos) << status;
        return false;
    }
};

// The disk fills after n writes that make a file longer, for n = 0, 1, 2, ... until the export
// has room enough: at every one of its writes (the template's copy, the copy into the log, the
// flush after the commit, the close that folds the log back) the export is whole under its name
// or not there at all, temporary and log removed, and the red line says the disk is full.
TEST_F(FullDiskTest, AnExportOnADiskThatFillsIsWholeOrNoneAndSaysWhy)
{
    constexpr int32_t kPages = 12;
    MakeInstallation(kPages);
    bool afterCommit = false;
    int64_t writes = 0;
    for (;; ++writes) {
        SCOPED_TRACE("room for " + std::to_string(writes) + " writes");
        ASSERT_LT(writes, 5000);
        std::optional<fulldisk::FullDisk> disk;
        disk.emplace(fulldisk::Room::None, writes);
        const Told told = Export(disk);
        const bool filled = fulldisk::Current().refused > 0;
        const bool exported = CheckOutcome(told, kPages, "the disk is full");
        if (!filled) {
            EXPECT_TRUE(exported);
            EXPECT_EQ(told.status.rfind("Copied album Holiday from ", 0), 0u) << told.status;
            break;
        }
        if (exported) {
            ASSERT_TRUE(QFile::remove(QString::fromStdString(told.destination)));
        }
        afterCommit = afterCommit || told.status.find("The copy is done. ") != std::string::npos;
        if (HasFailure())
            break;
    }
    // The disk filled after the copy's commit at some of those writes.
    EXPECT_TRUE(afterCommit);
    EXPECT_GT(writes, 10);
}

// A disk with room for the logs only, once the export's file is made: the copy commits into
// the log, and the log can never be folded back into the export. The export is not published;
// the window keeps the engine's line about the commit above its own line with the cause.
TEST_F(FullDiskTest, AnExportWhoseLogCannotBeFoldedBackIsRemovedWithItsLog)
{
    MakeInstallation(12);
    bool committed = false;
    for (int64_t writes = 0; writes < 64 && !committed && !HasFailure(); ++writes) {
        SCOPED_TRACE("room for " + std::to_string(writes) + " writes and the logs");
        std::optional<fulldisk::FullDisk> disk;
        disk.emplace(fulldisk::Room::ForLogsOnly, writes);
        const Told told = Export(disk);
        ASSERT_FALSE(CheckOutcome(told, 12, "the disk is full"));
        const std::string& status = told.status;
        const size_t done = status.find("The copy is done. ");
        if (done == std::string::npos)
            continue;
        committed = true;
        // The window names the export by its own name, never by the hidden one it is made under.
        EXPECT_EQ(status.find(".partial-"), std::string::npos) << status;
        const size_t none = status.find("Can't write " + ExportFolder() + "/" + MakeDBName("EX", UtilitiesNow()) +
                                        "0001.mdb: the disk is full. Nothing was exported.");
        EXPECT_NE(none, std::string::npos) << status;
        EXPECT_LT(done, none) << status;
    }
    EXPECT_TRUE(committed);
}

// The exporting half of the small-disk test: run in a mount namespace of its own, where a
// small file system lies over the program folder's "ExportDB", it exports through the window
// and prints what the window said, what the folder holds and what the export holds (the
// small file system goes with the process).
class SmallDiskChild : public utiltest::UtilitiesTest {
protected:
    bool OpenNewDatabase() const override { return false; }
};

TEST_F(SmallDiskChild, ExportsOntoTheSmallDisk)
{
    const QByteArray folder = qgetenv("VL_SMALL_DISK");
    if (folder.isEmpty())
        GTEST_SKIP() << "runs as the child of AnExportOntoASmallFileSystemIsWholeOrNone";
    SwitchToProgram(folder.toStdString());
    std::string status, destination;
    {
        Window w(new frmImportExport);
        QTest::mouseClick(w->cmdExport, Qt::LeftButton);
        status = w->txtOut->toPlainText().toStdString();
        destination = w->txtDestinationMDB->text().toStdString();
    }
    for (const utiltest::Box& box : boxes)
        status += "\n" + box.text;
    std::cout << "LEFT " << QDir(QString::fromStdString(folder.toStdString() + "/ExportDB"))
                                .entryList(QDir::Files | QDir::Hidden)
                                .join(' ')
                                .toStdString()
              << "\nPAGES "
              << (destination.empty() ? std::string("none") : FullDiskTest::ExportedPages(destination))
              << "\nSTATUS " << status << std::endl;
    std::_Exit(0);
}

// An export onto a real file system too small for it, mounted (where this process may) over
// the export folder: with less room than the template (none, 60 KB), and with room that runs
// out later, up to a size that takes it all. Each export is whole under its name or not there,
// and the window says the disk is full.
TEST_F(FullDiskTest, AnExportOntoASmallFileSystemIsWholeOrNone)
{
    constexpr int32_t kPages = 12;
    MakeInstallation(kPages);
    CloseDatabaseDB(gDatabase);
    const std::string exports = ExportFolder();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(exports)));
    const auto mounted = [&](int kilobytes, const QStringList& then) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VL_SMALL_DISK", QString::fromStdString(Folder()));
        child.setProcessEnvironment(env);
        child.start("unshare", QStringList{"-rm", "sh", "-c",
                                           "mount -t tmpfs -o size=" + QString::number(kilobytes) + "k tmpfs \"$0\" && "
                                           "exec \"$@\"",
                                           QString::fromStdString(exports)} +
                                   then);
        EXPECT_TRUE(child.waitForFinished(120000));
        return std::make_pair(child.exitCode(), child.readAllStandardOutput().toStdString() +
                                                     child.readAllStandardError().toStdString());
    };
    if (const auto [code, out] = mounted(4, {"true"}); code != 0)
        GTEST_SKIP() << "no small file system can be mounted here: " << out;

    const int64_t templateKB = QFileInfo(QString::fromStdString(gTemplateDBPath)).size() / 1024;
    std::vector<int> sizes = {4, 60};
    for (int kb = int(templateKB) + 4; kb < templateKB + 2048; kb += 8)
        sizes.push_back(kb);
    bool exported = false, failedAfterTheTemplate = false;
    for (const int kb : sizes) {
        SCOPED_TRACE(std::to_string(kb) + " KB");
        const auto [code, out] =
            mounted(kb, {QCoreApplication::applicationFilePath(), "--gtest_filter=SmallDiskChild.*"});
        ASSERT_EQ(code, 0) << out;
        const auto line = [&](const std::string& label) {
            const size_t at = out.find("\n" + label + " ");
            return at == std::string::npos ? std::string("<no " + label + ">")
                                           : out.substr(at + label.size() + 2, out.find('\n', at + 1) - at - label.size() - 2);
        };
        const std::string status = out.substr(std::min(out.size(), out.find("\nSTATUS ") + 8));
        if (status.find("Copied album Holiday from ") != std::string::npos) {
            EXPECT_EQ(line("LEFT"), MakeDBName("EX", UtilitiesNow()) + "0001.mdb") << out;
            EXPECT_EQ(line("PAGES"), std::to_string(kPages) + " pages") << out;
            exported = true;
            break;
        }
        EXPECT_EQ(line("LEFT"), "") << out;
        EXPECT_NE(status.find("the disk is full"), std::string::npos) << out;
        EXPECT_NE(status.find("Nothing was exported."), std::string::npos) << out;
        failedAfterTheTemplate = failedAfterTheTemplate || status.find("Can't copy ") == std::string::npos;
        if (HasFailure())
            break;
    }
    EXPECT_TRUE(exported);
    EXPECT_TRUE(failedAfterTheTemplate);
}

// A copy into a chosen destination whose flush after the commit finds the disk full is done
// (the log holds it): the window keeps the red line of the cause and adds the note of the copy.
TEST_F(FullDiskTest, ACopyDoneOnAFullDiskKeepsTheCauseAndTheNote)
{
    MakeInstallation(6);
    Window w(new frmImportExport);
    QTest::mouseClick(w->cmdSourceAsDestination, Qt::LeftButton);
    {
        fulldisk::FullDisk disk(fulldisk::Room::ForLogsOnly);
        QTest::mouseClick(w->pbuDoIt, Qt::LeftButton);
    }
    const QStringList lines = w->txtOut->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 2) << Status(*w);
    EXPECT_EQ(lines[0].toStdString(), "The copy is done. Can't write " + gMainDBPath + ": the disk is full.");
    EXPECT_EQ(lines[1].toStdString(),
              "Copied album Holiday from " + gMainDBPath + " to X-000001-Holiday in " + gMainDBPath + ".");
    EXPECT_EQ(w->txtOut->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_TRUE(w->txtOut->isVisible() || !w->isVisible());
}

// Every other write of a whole file meets a full disk the same way: a plain message naming the
// file and the cause, no part of the new file left and the file there before unchanged, and
// the program goes on (the next write finds the file as it was).
TEST_F(FullDiskTest, EveryWholeFileWriteOnAFullDiskNamesTheFileAndTheCauseAndLeavesNothing)
{
    MakeInstallation(3);
    for (const char* folder : {"/ExportDB", "/SavedDB", "/CDBundle", "/Pages"})
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Folder() + folder)));
    const std::string settingsFile = Folder() + "/VLP_Office.dat";
    ASSERT_TRUE(vlprint::WritePrinterSettings(settingsFile, vlprint::PrinterSettings{}));
    ASSERT_TRUE(WriteErrorLog("an entry before"));
    const auto lines = [](const copytest::RecordingWindow& w) {
        std::string text;
        for (const std::string& line : w.Lines())
            text += line + "\n";
        return text;
    };
    const auto compaction = [&](CompactStep fullFrom) {
        copytest::RecordingWindow w;
        CompactionHooks hooks = DefaultCompactionHooks();
        hooks.ask = [](const std::string&, const std::string&, bool) { return true; };
        hooks.freeSpaceKB = [](const std::string&) { return std::optional<uint64_t>(1u << 30); };
        std::optional<fulldisk::FullDisk> disk;
        hooks.beforeStep = [&](CompactStep step) {
            if (step == fullFrom && !disk)
                disk.emplace();
        };
        MyCompactDatabase(w, hooks);
        return lines(w);
    };
    const std::string exportName = MakeDBName("EX", UtilitiesNow()) + "0001.mdb";
    const std::string savedName = MakeDBName("SBR", UtilitiesNow()) + "0001.mdb";
    const std::string bundleName = MakeDBName("CD", UtilitiesNow()) + "0001";
    struct Case {
        const char* name;
        std::string folder;                  // where the file is written
        std::function<std::string()> write;  // runs on the full disk (or makes it full); what the user reads
        std::string told;                    // the file named and the cause, in what the user reads
    };
    const Case cases[] = {
        {"export", Folder() + "/ExportDB",
         [&] {
             Window w(new frmImportExport);
             fulldisk::FullDisk disk;
             QTest::mouseClick(w->cmdExport, Qt::LeftButton);
             return Status(*w);
         },
         "Can't copy " + gTemplateDBPath + " to " + Folder() + "/ExportDB/" + exportName +
             ": the disk is full. Nothing was exported."},
        {"compacted copy", Folder(), [&] { return compaction(CompactStep::Compact); },
         "red: The database could not be compacted (Can't write " + TemporaryPathFor(CompactTemporaryPath()) +
             ": the disk is full.). Your database is unchanged."},
        {"backup in SavedDB", Folder(), [&] { return compaction(CompactStep::SavedCopy); },
         "red: The backup in " + Folder() + "/SavedDB could not be made (Can't write " +
             TemporaryPathFor(Folder() + "/SavedDB/" + savedName) + ": the disk is full.). Your database is unchanged."},
        {"bundle", Folder() + "/CDBundle",
         [&] {
             copytest::RecordingWindow w;
             BundleCheck check;
             BundleMade made;
             if (CheckBundle(w, GetLastAlbumID(gDatabase), check)) {
                 fulldisk::FullDisk disk;
                 MakeBundle(w, GetLastAlbumID(gDatabase), check, made);
             }
             return lines(w);
         },
         "red: Can't copy " + gTemplateDBPath + " to " + TemporaryPathFor(Folder() + "/CDBundle/" + bundleName) + "/" +
             bundleName + ".mdb: the disk is full."},
        {"saved page image", Folder() + "/Pages",
         [&] {
             ImgX image;
             image.Import().FromNew(64, 48, 0x336699);
             fulldisk::FullDisk disk;
             try {
                 image.Export().ToFile(Folder() + "/Pages/VLPage001.png", 2, 0);
             } catch (const VLError& e) {
                 return e.description;
             }
             return std::string("written");
         },
         "Can't write " + Folder() + "/Pages/VLPage001.png: the disk is full."},
        {"printer settings", Folder(),
         [&] {
             vlprint::PrinterSettings other;
             other.landscape = true;
             std::string why;
             fulldisk::FullDisk disk;
             return vlprint::WritePrinterSettings(settingsFile, other, &why) ? "written" : why;
         },
         "Can't write " + settingsFile + ": the disk is full."},
        {"error log", Folder(),
         [&] {
             const QByteArray log = ReadBytes(ErrorLogPath());
             std::string told;
             {
                 fulldisk::FullDisk disk;
                 told = WriteErrorLog("an entry on a full disk") ? "written" : ErrorLogFailure();
             }
             return ReadBytes(ErrorLogPath()) == log ? told : "the log changed";
         },
         "Can't write " + ErrorLogPath() + ": the disk is full."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::map<std::string, QByteArray> before = Snapshot(c.folder);
        boxes.clear();
        const std::string told = c.write();
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_EQ(Snapshot(c.folder), before);
        EXPECT_EQ(CallStackCount(), 0);
        EXPECT_TRUE(boxes.empty()) << boxes.front().text;
        EXPECT_TRUE(IsDatabaseOpen(gDatabase));
    }
}

}  // namespace
