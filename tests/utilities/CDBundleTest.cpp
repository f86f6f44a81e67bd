// CD bundles between two installations, each a program folder of its own made from the staged
// program: an album bundled in A, read back in B from a read-only copy (as from a CD), twice,
// and from B's own "CDBundle"; crafted and damaged bundles refused with the main database
// unchanged; and bundling that fails part way (a full disk, a picture that cannot be read, a
// killed process) leaves no bundle and the main database as it was.

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "common/AlbumFixture.h"
#include "common/CopyTestSupport.h"
#include "common/DbTestSupport.h"
#include "common/UtilitiesTestSupport.h"
#include "database/tblSourceImage.h"
#include "frame/MessageBox.h"
#include "platform/WholeFile.h"
#include "utilities/BundleFiles.h"
#include "utilities/frmCD.h"
#include "utilities/frmCDIn.h"

namespace {

using albumfixture::Writer;

template <class Window>
struct Closer {
    void operator()(Window* w) const
    {
        w->close();
        delete w;
    }
};

const char* const kBundleName = "VLPA_CD_2012_03_Mar_05_0001";

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Bytes that differ from file to file.
QByteArray PictureBytes(const std::string& name, int size)
{
    QByteArray bytes(size, '\0');
    uint32_t x = static_cast<uint32_t>(qHash(Q(name)));
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(x >> 24);
    }
    return bytes;
}

// The names in a folder, hidden ones too, sorted.
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const QString& name :
         QDir(Q(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        names.push_back(name.toStdString());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Status(const ToolWindow& w)
{
    return w.txtOut->toPlainText().toStdString();
}

class CDBundleTest : public utiltest::UtilitiesTest {
protected:
    bool OpenNewDatabase() const override { return false; }

    void SetUp() override
    {
        utiltest::UtilitiesTest::SetUp();
        if (qEnvironmentVariable("VL_TEST_PROGRAM_DIR").isEmpty())
            GTEST_SKIP() << "VL_TEST_PROGRAM_DIR is not set";
        a_ = Folder() + "/A";
        b_ = Folder() + "/B";
        outside_ = Folder() + "/outside";
        InstallProgramCopy(a_);
        InstallProgramCopy(b_);
        ASSERT_TRUE(QDir().mkpath(Q(a_ + "/SamplePictures")));
        ASSERT_TRUE(QDir().mkpath(Q(outside_)));
        SetUtilitiesClock([] { return QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9)); });
        savedQuestions_ = SetQuestionSink([this](const std::string&, const std::string& text) {
            questions.push_back(text);
            if (onQuestion)
                onQuestion();
            return answer;
        });
    }

    void TearDown() override
    {
        SetQuestionSink(savedQuestions_);
        utiltest::UtilitiesTest::TearDown();
    }

    // A's template holds two deleted albums more than the staged one, so the bundle's album
    // gets an ID other than 2.
    void GrowTemplateOfA()
    {
        vldb::Database master = vldb::Database::open(a_ + "/MasterDB/VLPA.mdb", vldb::AlbumDatabasePassword());
        Writer w(master);
        w.album("Old one", true);
        w.album("Old two", true);
    }

    // The album "Holiday" in A: a picture in SamplePictures (stored relative), two of the same
    // file name from another folder, and one whose file is missing.
    int32_t MakeHoliday(int pictureSize = 3000)
    {
        Writer w(gDatabase);
        const int32_t album = w.album("Holiday");
        const int32_t page = w.page(album, 1);
        const auto add = [&](const std::string& path, const std::string& file, bool present, int z) {
            w.picture(page, z, w.image(path, file));
            if (present)
                WriteBytes(*SourceImageFolder(path) + "/" + file, PictureBytes(path + file, pictureSize));
        };
        add("SamplePictures", "beach.jpg", true, 1);
        add(outside_, "beach.jpg", true, 2);
        add(outside_, "dog.jpg", true, 3);
        add(outside_, "gone.jpg", false, 4);
        SetLastAlbumID(album);
        return album;
    }

    void SetLastAlbumID(int32_t album)
    {
        gDatabase.openRecordset("SELECT ID FROM tblAlbum");
        vldb::Recordset rs = gDatabase.openRecordset("SELECT ID, LastAlbumID FROM tblUniqueInfo");
        rs.edit();
        rs.setField("LastAlbumID", vldb::Value(album));
        rs.update();
    }

    std::string Text(vldb::Database& db, const std::string& sql, const std::vector<vldb::Value>& params = {})
    {
        vldb::Recordset rs = db.openRecordset(sql, params, vldb::RecordsetType::Snapshot);
        return rs.eof() ? "<none>" : albumfixture::Text(rs.field(0));
    }

    // Runs Create CD Bundle on the album in the program folder now current.
    std::unique_ptr<frmCD, Closer<frmCD>> Bundle(const std::string& album)
    {
        std::unique_ptr<frmCD, Closer<frmCD>> w(new frmCD);
        w->PrepareFromButtonBar();
        w->cboSourceAlbum->setCurrentIndex(w->cboSourceAlbum->findText(Q(album)));
        QTest::mouseClick(w->cmdBundle, Qt::LeftButton);
        return w;
    }

    std::unique_ptr<frmCDIn, Closer<frmCDIn>> Import(const std::string& bundleDB)
    {
        std::unique_ptr<frmCDIn, Closer<frmCDIn>> w(new frmCDIn);
        w->PrepareFromButtonBar();
        SetFilePicker([bundleDB](const std::string&, const std::string&) { return bundleDB; });
        QTest::mouseClick(w->pbuFindSourceMDB, Qt::LeftButton);
        QTest::mouseClick(w->cmdBundle, Qt::LeftButton);
        return w;
    }

    // Copies the bundle folder as a burned CD holds it: files and folder read-only.
    std::string BurnCD(const std::string& bundleFolder, const std::string& cd)
    {
        const std::string copy = cd + "/" + kBundleName;
        EXPECT_TRUE(QDir().mkpath(Q(copy)));
        for (const std::string& name : Entries(bundleFolder)) {
            EXPECT_TRUE(QFile::copy(Q(bundleFolder + "/" + name), Q(copy + "/" + name)));
            chmod((copy + "/" + name).c_str(), 0444);
        }
        chmod(copy.c_str(), 0555);
        return copy;
    }

    std::vector<std::string> MainDump()
    {
        CloseDatabaseDB(gDatabase);
        std::vector<std::string> dump = dbtest::DumpFile(gMainDBPath);
        EXPECT_EQ(VLDBOpenReopen(gDatabase, gMainDBPath, false), -1);
        return dump;
    }

    std::string a_, b_, outside_;
    std::vector<std::string> questions;
    bool answer = true;
    std::function<void()> onQuestion;

private:
    QuestionSink savedQuestions_;
};

TEST_F(CDBundleTest, RoundTripBetweenTwoInstallations)
{
    GrowTemplateOfA();
    SwitchToProgram(a_);
    MakeHoliday();
    const std::vector<std::string> mainBefore = MainDump();

    // Create the bundle in A.
    auto made = Bundle("Holiday");
    const std::string root = a_ + "/CDBundle";
    const std::string folder = root + "/" + kBundleName;
    const std::string bundleDB = folder + "/" + kBundleName + ".mdb";
    const std::string status = Status(*made);
    EXPECT_EQ(Entries(root), std::vector<std::string>{kBundleName}) << status;
    EXPECT_EQ(made->txtDestinationMDB->text().toStdString(), bundleDB);
    EXPECT_EQ(made->txtDestinationAlbum->text(), "Holiday");
    EXPECT_EQ(questions, std::vector<std::string>{"There are 1 missing image files.\r\n\r\nPress OK to Continue\r\n\r\n"
                                                  "Press Cancel to Abort"});
    EXPECT_NE(status.find("Missing File: " + outside_ + "/gone.jpg"), std::string::npos) << status;
    EXPECT_NE(status.find("Files=4       Good Files=3       Approximate Disk Space Required in KB 9"),
              std::string::npos)
        << status;
    EXPECT_NE(status.find("Final Stats\nFiles=4       Good Files=3       Approximate Disk Space Used in KB "),
              std::string::npos)
        << status;
    EXPECT_FALSE(FileExistsNotBlank(a_ + "/SavedDB/CDValidationAndTest.mdb"));
    // The first in Path, FileName order keeps its name, the second gets the prefix.
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"0001-beach.jpg", std::string(kBundleName) + ".mdb",
                                                         "beach.jpg", "dog.jpg"}));
    EXPECT_EQ(ReadBytes(folder + "/beach.jpg"), ReadBytes(outside_ + "/beach.jpg"));
    EXPECT_EQ(ReadBytes(folder + "/0001-beach.jpg"), ReadBytes(a_ + "/SamplePictures/beach.jpg"));
    EXPECT_EQ(MainDump(), mainBefore);
    // Written through a rollback journal: the file alone is the database, readable where no
    // log could be made beside it.
    const QByteArray header = ReadBytes(bundleDB).left(20);
    EXPECT_EQ(header[18], 1);
    EXPECT_EQ(header[19], 1);
    {
        vldb::Database bundle = vldb::Database::open(bundleDB, vldb::AlbumDatabasePassword(), vldb::OpenMode::ReadOnly);
        std::vector<std::string> rows;
        for (vldb::Recordset rs = bundle.openRecordset("SELECT Path, FileName FROM tblSourceImage ORDER BY FileName");
             !rs.eof(); rs.moveNext())
            rows.push_back(rs.field(0).toString() + "|" + rs.field(1).toString());
        EXPECT_EQ(rows, (std::vector<std::string>{" |0001-beach.jpg", " |beach.jpg", " |dog.jpg", outside_ + "|gone.jpg"}));
        const std::string id = Text(bundle, "SELECT ID FROM tblAlbum WHERE Name = 'Holiday'");
        EXPECT_EQ(id, "4");
        EXPECT_EQ(Text(bundle, "SELECT LastAlbumID FROM tblUniqueInfo"), id);
        EXPECT_EQ(Text(bundle, "SELECT IsDeleted FROM tblAlbum WHERE ID = 1"), "True");
        EXPECT_EQ(Text(bundle, "SELECT COUNT(*) FROM tblAlbum WHERE IsDeleted = False"), "1");
    }

    // Import it in B from a read-only copy outside B.
    const std::string cd = BurnCD(folder, Folder() + "/cd");
    SwitchToProgram(b_);
    questions.clear();
    {
        std::unique_ptr<frmCDIn, Closer<frmCDIn>> in(new frmCDIn);
        in->PrepareFromButtonBar();
        SetFilePicker([&](const std::string&, const std::string& filter) {
            EXPECT_EQ(filter, "Access Database file (.mdb) (VLPA_CD_*.mdb)");
            return cd + "/" + kBundleName + ".mdb";
        });
        QTest::mouseClick(in->pbuFindSourceMDB, Qt::LeftButton);
        ASSERT_TRUE(IsDatabaseOpen(in->Bundle()));
        EXPECT_TRUE(in->Bundle().readOnly());
        EXPECT_EQ(in->cboSourceAlbum->currentText(), "Holiday");
        QTest::mouseClick(in->cmdBundle, Qt::LeftButton);
        EXPECT_EQ(in->txtDestinationAlbum->text(), "Import Holiday") << Status(*in);
        EXPECT_FALSE(IsDatabaseOpen(in->Bundle()));
        const std::string imported = Status(*in);
        EXPECT_NE(imported.find("Changed current Album to Import Holiday\nDone"), std::string::npos) << imported;
    }
    EXPECT_EQ(questions, std::vector<std::string>{"There are 1 missing image files.\r\n\r\nPress OK to Continue\r\n\r\n"
                                                  "Press Cancel to Abort"});
    const std::string newID = Text(gDatabase, "SELECT ID FROM tblAlbum WHERE Name = 'Import Holiday'");
    EXPECT_EQ(Text(gDatabase, "SELECT LastAlbumID FROM tblUniqueInfo"), newID);
    int present = 0;
    for (vldb::Recordset rs = gDatabase.openRecordset(
             "SELECT s.Path, s.FileName FROM tblSourceImage s JOIN tblImageClip c ON c.SourceImageID = s.ID "
             "JOIN tblPageElement e ON e.ID = c.PageElementID JOIN tblPage p ON p.ID = e.PageID WHERE p.AlbumID = ?",
             {newID});
         !rs.eof(); rs.moveNext()) {
        EXPECT_EQ(rs.field(0).toString(), cd);
        const std::string file = *PictureFileOf(rs.field(0).toString(), rs.field(1).toString());
        const std::string name = rs.field(1).toString();
        if (name == "gone.jpg") {
            EXPECT_FALSE(FileExistsNotBlank(file));
            continue;
        }
        ++present;
        const std::string original = name == "0001-beach.jpg" ? a_ + "/SamplePictures/beach.jpg" : outside_ + "/" + name;
        EXPECT_EQ(ReadBytes(file), ReadBytes(original)) << name;
    }
    EXPECT_EQ(present, 3);

    // Imported twice: a name of its own, the picture rows reused.
    const std::string rows = Text(gDatabase, "SELECT COUNT(*) FROM tblSourceImage");
    auto twice = Import(cd + "/" + kBundleName + ".mdb");
    EXPECT_EQ(twice->txtDestinationAlbum->text(), "X-000001-Import Holiday");
    EXPECT_EQ(Text(gDatabase, "SELECT COUNT(*) FROM tblSourceImage"), rows);
    twice.reset();

    // From B's own CDBundle the pictures are stored relative to the program folder.
    ASSERT_TRUE(QDir().mkpath(Q(b_ + "/CDBundle/" + kBundleName)));
    for (const std::string& name : Entries(folder))
        ASSERT_TRUE(QFile::copy(Q(folder + "/" + name), Q(b_ + "/CDBundle/" + kBundleName + "/" + name)));
    const std::string ownFolder = b_ + "/CDBundle/" + kBundleName;
    std::vector<QByteArray> ownBytes;
    for (const std::string& name : Entries(ownFolder))
        ownBytes.push_back(ReadBytes(ownFolder + "/" + name));
    auto own = Import(ownFolder + "/" + kBundleName + ".mdb");
    EXPECT_EQ(own->txtDestinationAlbum->text(), "X-000002-Import Holiday");
    EXPECT_FALSE(own->Bundle().isOpen());
    EXPECT_EQ(Text(gDatabase,
                   "SELECT DISTINCT s.Path FROM tblSourceImage s JOIN tblImageClip c ON c.SourceImageID = s.ID "
                   "JOIN tblPageElement e ON e.ID = c.PageElementID JOIN tblPage p ON p.ID = e.PageID "
                   "JOIN tblAlbum a ON a.ID = p.AlbumID WHERE a.Name = 'X-000002-Import Holiday'"),
              std::string("CDBundle/") + kBundleName);
    own.reset();
    // A bundle that could be written is only read all the same.
    std::vector<QByteArray> ownAfter;
    for (const std::string& name : Entries(ownFolder))
        ownAfter.push_back(ReadBytes(ownFolder + "/" + name));
    EXPECT_TRUE(ownAfter == ownBytes);
    chmod(cd.c_str(), 0755);
}

TEST_F(CDBundleTest, BundlesOfADayAreNumberedAndAPrefixedNameKeepsToTheField)
{
    SwitchToProgram(a_);
    const std::string longName = std::string(59, 'n') + ".jpeg";  // the 64 characters a FileName may have
    ASSERT_TRUE(QDir().mkpath(Q(outside_ + "/2")));
    {
        Writer w(gDatabase);
        const int32_t page = w.page(w.album("Long names"), 1);
        int z = 0;
        for (const std::string& folder : {outside_, outside_ + "/2"}) {
            w.picture(page, ++z, w.image(folder, longName));
            WriteBytes(folder + "/" + longName, "x");
        }
    }
    auto first = Bundle("Long names");
    EXPECT_NE(first->txtOut->palette().color(QPalette::Text), QColor(255, 0, 0)) << Status(*first);
    first.reset();
    auto second = Bundle("Long names");
    second.reset();
    const std::string folder2 = a_ + "/CDBundle/VLPA_CD_2012_03_Mar_05_0002";
    EXPECT_EQ(Entries(a_ + "/CDBundle"), (std::vector<std::string>{kBundleName, "VLPA_CD_2012_03_Mar_05_0002"}));
    const std::string shortened = "0001-" + std::string(54, 'n') + ".jpeg";
    EXPECT_EQ(shortened.size(), 64u);
    EXPECT_TRUE(FileExistsNotBlank(folder2 + "/" + shortened));
    EXPECT_EQ(FreeBundleName(folder2, longName), "0002-" + std::string(54, 'n') + ".jpeg");
}

TEST_F(CDBundleTest, ARunThatCannotGoOnLeavesNothingInTheBundleFolder)
{
    SwitchToProgram(a_);
    MakeHoliday();
    // A typed text that names no album.
    std::unique_ptr<frmCD, Closer<frmCD>> w(new frmCD);
    w->PrepareFromButtonBar();
    w->cboSourceAlbum->setEditText("Holi");
    QTest::mouseClick(w->cmdBundle, Qt::LeftButton);
    EXPECT_EQ(Status(*w), "The album \"Holi\" is not in the list of albums; choose one from the list.");
    EXPECT_FALSE(QFileInfo::exists(Q(a_ + "/CDBundle")));

    // Cancel in the question.
    answer = false;
    w->cboSourceAlbum->setCurrentIndex(w->cboSourceAlbum->findText("Holiday"));
    QTest::mouseClick(w->cmdBundle, Qt::LeftButton);
    EXPECT_NE(Status(*w).find("Abort Selected"), std::string::npos);
    EXPECT_FALSE(QFileInfo::exists(Q(a_ + "/CDBundle")));
    answer = true;

    // A picture that cannot be read when it is copied.
    onQuestion = [&] {
        QFile::remove(Q(outside_ + "/dog.jpg"));
        QDir().mkpath(Q(outside_ + "/dog.jpg"));
    };
    const std::vector<std::string> before = MainDump();
    QTest::mouseClick(w->cmdBundle, Qt::LeftButton);
    EXPECT_NE(Status(*w).find("Can't copy " + outside_ + "/dog.jpg"), std::string::npos) << Status(*w);
    EXPECT_EQ(w->txtOut->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_TRUE(Entries(a_ + "/CDBundle").empty());
    EXPECT_TRUE(w->txtDestinationMDB->text().isEmpty());
    EXPECT_FALSE(w->Busy());
    EXPECT_TRUE(w->pbuExit->isEnabled());
    w.reset();
    EXPECT_EQ(MainDump(), before);
}

// The bundling half of the fault tests: in the program folder given, bundles the album given
// with the file size limited or the process ended at the given BumpIt, then prints the status.
class BundleChild : public utiltest::UtilitiesTest {
protected:
    bool OpenNewDatabase() const override { return false; }
};

class KilledAtBump : public frmCD {
public:
    explicit KilledAtBump(int at) : at_(at) {}
    void BumpIt() override
    {
        if (++bumps_ == at_)
            std::_Exit(42);
        frmCD::BumpIt();
    }

private:
    int at_;
    int bumps_ = 0;
};

TEST_F(BundleChild, BundlesUnderAFault)
{
    const QByteArray args = qgetenv("VL_BUNDLE_CHILD");
    if (args.isEmpty())
        GTEST_SKIP() << "runs as the child of the bundle fault tests";
    const QList<QByteArray> parts = args.split('|');
    ASSERT_EQ(parts.size(), 3);
    SwitchToProgram(parts[0].toStdString());
    SetQuestionSink([](const std::string&, const std::string&) { return true; });
    SetUtilitiesClock([] { return QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9)); });
    std::unique_ptr<frmCD> w(parts[1] == "kill" ? new KilledAtBump(parts[2].toInt()) : new frmCD);
    w->PrepareFromButtonBar();
    if (parts[1] == "fsize") {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t size = parts[2].toULongLong();
        rlimit limit{size, size};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    w->cmdBundle_Click();
    std::cout << "bumps " << w->lblPump->text().toStdString() << "\n" << Status(*w) << std::endl;
    std::_Exit(0);
}

TEST_F(CDBundleTest, AFullDiskOrAKillPublishesNoBundleAndLeavesTheMainDatabase)
{
    SwitchToProgram(a_);
    MakeHoliday(2 * 1024 * 1024);
    CloseDatabaseDB(gDatabase);
    const std::vector<std::string> before = dbtest::DumpFile(gMainDBPath);
    const auto run = [&](const std::string& mode, int value) {
        QProcess child;
        dbtest::StartChildTest(child, "VL_BUNDLE_CHILD", a_ + "|" + mode + "|" + std::to_string(value),
                               "BundleChild.*");
        EXPECT_TRUE(child.waitForFinished(120000));
        const std::string out = child.readAllStandardOutput().toStdString();
        std::vector<std::string> published;
        for (const std::string& name : Entries(a_ + "/CDBundle"))
            if (name.rfind("VLPA_CD_", 0) == 0)
                published.push_back(name);
        return std::make_tuple(child.exitCode(), out, published);
    };

    // The full run, to learn how many steps it takes.
    auto [code, out, published] = run("none", 0);
    ASSERT_EQ(code, 0) << out;
    ASSERT_EQ(published, std::vector<std::string>{kBundleName}) << out;
    const int bumps = std::atoi(out.c_str() + out.find("bumps ") + 6) + 1;  // the counter starts at 0
    ASSERT_GT(bumps, 10) << out;
    QDir(Q(a_ + "/CDBundle/" + kBundleName)).removeRecursively();
    EXPECT_EQ(dbtest::DumpFile(gMainDBPath), before);

    auto [fullCode, fullOut, fullPublished] = run("fsize", 1024 * 1024);
    EXPECT_EQ(fullCode, 0) << fullOut;
    EXPECT_NE(fullOut.find("Can't copy"), std::string::npos) << fullOut;
    EXPECT_TRUE(fullPublished.empty());
    EXPECT_TRUE(Entries(a_ + "/CDBundle").empty());
    EXPECT_EQ(dbtest::DumpFile(gMainDBPath), before);

    size_t removed = 0;
    for (int at : {3, bumps / 2, bumps - 3, bumps}) {
        SCOPED_TRACE(at);
        auto [killCode, killOut, killPublished] = run("kill", at);
        EXPECT_EQ(killCode, 42) << killOut;
        EXPECT_TRUE(killPublished.empty());
        EXPECT_EQ(dbtest::DumpFile(gMainDBPath), before);
        // The next start removes what the killed run left, and names it in the log.
        QFile::remove(Q(ErrorLogPath()));
        const std::vector<std::string> gone = RemoveUnfinishedFiles();
        removed += gone.size();
        const QByteArray log = ReadBytes(ErrorLogPath());
        for (const std::string& path : gone)
            EXPECT_TRUE(log.contains(QByteArray::fromStdString("Removed " + path + ", left unfinished"))) << path;
        for (const std::string& folder : {a_ + "/CDBundle", a_ + "/SavedDB"})
            for (const std::string& name : Entries(folder))
                EXPECT_FALSE(IsTemporaryName(name)) << name;
    }
    EXPECT_GE(removed, 3u) << "the scratch database and the staging folders of the later kills";
    // The next run clears what a killed one left, and bundles.
    auto [againCode, againOut, againPublished] = run("none", 0);
    EXPECT_EQ(againPublished, std::vector<std::string>{kBundleName}) << againOut;
    EXPECT_EQ(Entries(a_ + "/CDBundle"), std::vector<std::string>{kBundleName});
    ASSERT_EQ(VLDBOpenReopen(gDatabase, gMainDBPath, false), -1);
}

// The importing half of the read-only test: makes the bundle's folder read-only in a way that
// holds for the super-user too (a read-only bind mount in the mount namespace that `unshare`
// gave this process, or the user nobody), shows that nothing can be made there, and imports
// the bundle into the program folder given. Exit code 0 when imported, 77 when the folder
// could not be made read-only, 78 when it could still be written.
TEST_F(BundleChild, ImportsFromAFolderThatCannotBeWritten)
{
    const QByteArray args = qgetenv("VL_BUNDLE_READONLY");
    if (args.isEmpty())
        GTEST_SKIP() << "runs as the child of ABundleInAFolderThatCannotBeWrittenImportsAndStaysAsItWas";
    const QList<QByteArray> parts = args.split('|');
    ASSERT_EQ(parts.size(), 3);
    const std::string bundleDB = parts[1].toStdString();
    const std::string folder = QFileInfo(Q(bundleDB)).path().toStdString();
    if (parts[2] == "mount" && (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                                mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0))
        std::_Exit(77);
    if (parts[2] == "user" && (setgid(65534) != 0 || setuid(65534) != 0))
        std::_Exit(77);
    const std::string probe = folder + "/probe";
    if (const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644); fd >= 0) {
        ::close(fd);
        ::unlink(probe.c_str());
        std::_Exit(78);
    }
    SwitchToProgram(parts[0].toStdString());
    SetQuestionSink([](const std::string&, const std::string&) { return true; });
    frmCDIn in;
    in.PrepareFromButtonBar();
    SetFilePicker([&](const std::string&, const std::string&) { return bundleDB; });
    in.pbuFindSourceMDB_Click();
    const bool readOnly = in.Bundle().isOpen() && in.Bundle().readOnly();
    in.cmdBundle_Click();
    std::cout << Status(in) << std::endl;
    std::_Exit(readOnly && in.txtDestinationAlbum->text() == "Import Holiday" ? 0 : 1);
}

// A bundle on a medium that cannot be written (a CD) is read where it is and imports; no file
// of the bundle changes and nothing is made beside them.
TEST_F(CDBundleTest, ABundleInAFolderThatCannotBeWrittenImportsAndStaysAsItWas)
{
    SwitchToProgram(a_);
    MakeHoliday();
    Bundle("Holiday").reset();
    const std::string cd = BurnCD(a_ + "/CDBundle/" + kBundleName, Folder() + "/cd");
    const auto files = [&] {
        std::vector<std::pair<std::string, QByteArray>> all;
        for (const std::string& name : Entries(cd))
            all.emplace_back(name, ReadBytes(cd + "/" + name));
        return all;
    };
    const auto before = files();
    CloseDatabaseDB(gDatabase);

    // As the super-user only a read-only mount, or another user, keeps a folder from being written.
    std::string mode = "plain";
    if (geteuid() == 0) {
        mode = QProcess::execute("unshare", {"--mount", "--propagation", "private", "true"}) == 0 ? "mount" : "user";
        if (mode == "user") {
            // Nobody may pass through the folders above the test's and write in B.
            for (QDir up(Q(Folder())); !up.isRoot(); up.cdUp()) {
                struct stat st {};
                if (stat(up.path().toLocal8Bit().constData(), &st) == 0)
                    chmod(up.path().toLocal8Bit().constData(), st.st_mode | S_IXGRP | S_IXOTH);
            }
            for (QDirIterator it(Q(b_), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                 QDirIterator::Subdirectories);
                 it.hasNext();)
                ASSERT_EQ(chown(it.next().toLocal8Bit().constData(), 65534, 65534), 0);
            ASSERT_EQ(chown(b_.c_str(), 65534, 65534), 0);
        }
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VL_BUNDLE_READONLY", Q(b_ + "|" + cd + "/" + kBundleName + ".mdb|" + mode));
    child.setProcessEnvironment(env);
    const QStringList test = {"--gtest_filter=BundleChild.ImportsFromAFolderThatCannotBeWritten"};
    if (mode == "mount")
        child.start("unshare", QStringList{"--mount", "--propagation", "private", QCoreApplication::applicationFilePath()} +
                                   test);
    else
        child.start(QCoreApplication::applicationFilePath(), test);
    ASSERT_TRUE(child.waitForFinished(120000));
    const std::string out = child.readAllStandardOutput().toStdString();
    if (child.exitCode() == 77)
        GTEST_SKIP() << "no way to make a folder read-only here (" << mode << ")";
    ASSERT_NE(child.exitCode(), 78) << "the folder could still be written (" << mode << ")";
    EXPECT_EQ(child.exitCode(), 0) << mode << "\n" << out;
    EXPECT_EQ(files(), before);

    SwitchToProgram(b_);
    EXPECT_EQ(Text(gDatabase, "SELECT COUNT(*) FROM tblAlbum WHERE Name = 'Import Holiday'"), "1");
}

TEST_F(CDBundleTest, CraftedAndDamagedBundlesAreRefusedWithTheMainDatabaseUnchanged)
{
    const std::string crafted = Folder() + "/crafted/VLPA_CD_x";
    ASSERT_TRUE(QDir().mkpath(Q(crafted)));
    const std::string craftedDB = crafted + "/VLPA_CD_x.mdb";
    ASSERT_TRUE(QFile::copy(Q(a_ + "/MasterDB/VLPA.mdb"), Q(craftedDB)));
    QFile::setPermissions(Q(craftedDB), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        vldb::Database db = vldb::Database::open(craftedDB, vldb::AlbumDatabasePassword());
        Writer w(db);
        const int32_t page = w.page(w.album("Evil"), 1);
        int z = 0;
        for (const char* name : {"../x.jpg", "a/b.jpg", "..", "fine.jpg"})
            w.picture(page, ++z, w.image(" ", name));
    }
    WriteBytes(Folder() + "/crafted/x.jpg", "outside the bundle");
    WriteBytes(crafted + "/fine.jpg", "fine");
    const std::vector<std::string> around = Entries(Folder() + "/crafted");
    SwitchToProgram(b_);
    const std::vector<std::string> before = MainDump();
    auto w = Import(craftedDB);
    const std::string status = Status(*w);
    EXPECT_NE(status.find("Not a file name: \"../x.jpg\""), std::string::npos) << status;
    EXPECT_NE(status.find("Not a file name: \"a/b.jpg\""), std::string::npos) << status;
    EXPECT_NE(status.find("Not a file name: \"..\""), std::string::npos) << status;
    EXPECT_NE(status.find("Nothing was imported."), std::string::npos) << status;
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(w->txtDestinationAlbum->text().isEmpty());
    w.reset();
    EXPECT_EQ(MainDump(), before);
    EXPECT_EQ(Entries(Folder() + "/crafted"), around);

    // A picture whose file name is longer than the field holds is named with the field.
    const std::string longName = std::string(70, 'l') + ".jpg";
    dbtest::RunSqlOnFile(craftedDB, "DELETE FROM tblSourceImage WHERE FileName <> 'fine.jpg'; "
                                    "UPDATE tblSourceImage SET FileName = '" + longName + "'");
    WriteBytes(crafted + "/" + longName, "long");
    std::unique_ptr<frmCDIn, Closer<frmCDIn>> overlong(new frmCDIn);
    overlong->PrepareFromButtonBar();
    QTest::mouseClick(overlong->pbuFindSourceMDB, Qt::LeftButton);
    overlong->cboSourceAlbum->setCurrentIndex(overlong->cboSourceAlbum->findText("Evil"));
    QTest::mouseClick(overlong->cmdBundle, Qt::LeftButton);
    const std::string refused = Status(*overlong);
    EXPECT_NE(refused.find("The picture \"" + longName + "\" (picture "), std::string::npos) << refused;
    EXPECT_NE(refused.find(") does not fit the field FileName of tblSourceImage: "), std::string::npos) << refused;
    EXPECT_NE(refused.find("Nothing was imported."), std::string::npos) << refused;
    EXPECT_EQ(refused.find("Album ID is wrong"), std::string::npos) << refused;
    overlong.reset();
    EXPECT_EQ(MainDump(), before);

    // A truncated bundle database is refused when it is opened.
    {
        QFile file(Q(craftedDB));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(file.size() / 2));
    }
    boxes.clear();
    auto damaged = Import(craftedDB);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Failed to open the database file");
    EXPECT_TRUE(damaged->txtSourceMDB->text().isEmpty());
    EXPECT_EQ(Status(*damaged), "You do not have a Source mdb, look for a file like VLPA_CD*.mdb");
    damaged.reset();
    EXPECT_EQ(MainDump(), before);
}

// A picture row without a file name refuses the bundle, naming the row, rather than be imported
// under a made-up name; once the bundle is sound, its pages that belong to no album imported
// (another album's, or no album's) are named as left out, the pages of its deleted template
// album not.
TEST_F(CDBundleTest, APictureWithoutAFileNameRefusesTheBundleAndPagesLeftOutAreNamed)
{
    const std::string crafted = Folder() + "/crafted/VLPA_CD_y";
    ASSERT_TRUE(QDir().mkpath(Q(crafted)));
    const std::string craftedDB = crafted + "/VLPA_CD_y.mdb";
    ASSERT_TRUE(QFile::copy(Q(a_ + "/MasterDB/VLPA.mdb"), Q(craftedDB)));
    QFile::setPermissions(Q(craftedDB), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    int32_t nameless = 0, otherPage = 0, orphanPage = 0, other = 0;
    {
        vldb::Database db = vldb::Database::open(craftedDB, vldb::AlbumDatabasePassword());
        Writer w(db);
        const int32_t trip = w.album("Trip");
        w.picture(w.page(trip, 1), 1, w.image(" ", "fine.jpg"));
        nameless = w.image(" ", "nameless.jpg");
        w.picture(w.page(trip, 2), 1, nameless);
        other = w.album("Other");
        otherPage = w.page(other, 1);
        orphanPage = w.page(99, 4);
    }
    dbtest::RunSqlOnFile(craftedDB, "UPDATE tblAlbum SET IsDeleted = 1 WHERE ID = 1; "
                                    "UPDATE tblSourceImage SET FileName = NULL WHERE ID = " + std::to_string(nameless));
    WriteBytes(crafted + "/fine.jpg", "fine");
    WriteBytes(crafted + "/nameless.jpg", "named again");
    SwitchToProgram(b_);
    const std::vector<std::string> before = MainDump();
    const auto importTrip = [&] {
        std::unique_ptr<frmCDIn, Closer<frmCDIn>> w(new frmCDIn);
        w->PrepareFromButtonBar();
        SetFilePicker([&](const std::string&, const std::string&) { return craftedDB; });
        QTest::mouseClick(w->pbuFindSourceMDB, Qt::LeftButton);
        w->cboSourceAlbum->setCurrentIndex(w->cboSourceAlbum->findText("Trip"));
        QTest::mouseClick(w->cmdBundle, Qt::LeftButton);
        return Status(*w);
    };

    const std::string refused = importTrip();
    EXPECT_NE(refused.find("No file name (picture " + std::to_string(nameless) + ")"), std::string::npos) << refused;
    EXPECT_NE(refused.find("Nothing was imported."), std::string::npos) << refused;
    EXPECT_EQ(MainDump(), before);

    dbtest::RunSqlOnFile(craftedDB,
                         "UPDATE tblSourceImage SET FileName = 'nameless.jpg' WHERE ID = " + std::to_string(nameless));
    const std::string imported = importTrip();
    EXPECT_NE(imported.find("Changed current Album to Import Trip"), std::string::npos) << imported;
    EXPECT_NE(imported.find("Left out: the bundle also holds 2 pages of no album imported: page 1 of album " +
                            std::to_string(other) + " (page " + std::to_string(otherPage) + "), page 4 of album 99 (page " +
                            std::to_string(orphanPage) + ")."),
              std::string::npos)
        << imported;
    EXPECT_EQ(Text(gDatabase, "SELECT COUNT(*) FROM tblPage WHERE AlbumID = (SELECT ID FROM tblAlbum WHERE Name = "
                              "'Import Trip')"),
              "2");
}

TEST_F(CDBundleTest, ImportRefusesABundleWithoutAlbumsAndAFolderTooLongForPictureRows)
{
    SwitchToProgram(b_);
    const std::vector<std::string> before = MainDump();
    const std::string deep = Folder() + "/" + std::string(100, 'd') + "/" + std::string(30, 'e');
    ASSERT_TRUE(QDir().mkpath(Q(deep)));
    const std::string bundleDB = deep + "/VLPA_CD_y.mdb";
    ASSERT_TRUE(QFile::copy(Q(b_ + "/MasterDB/VLPA.mdb"), Q(bundleDB)));
    QFile::setPermissions(Q(bundleDB), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A bundle in a staging folder is not finished.
    const std::string staged = Folder() + "/CDBundle/.CDBundleStaging-VLPA_CD_z";
    ASSERT_TRUE(QDir().mkpath(Q(staged)));
    ASSERT_TRUE(QFile::copy(Q(bundleDB), Q(staged + "/VLPA_CD_z.mdb")));
    auto unfinished = Import(staged + "/VLPA_CD_z.mdb");
    EXPECT_EQ(Status(*unfinished), "You do not have a Source mdb, look for a file like VLPA_CD*.mdb");
    EXPECT_TRUE(unfinished->txtSourceMDB->text().isEmpty());
    unfinished.reset();

    auto tooLong = Import(bundleDB);
    EXPECT_NE(Status(*tooLong).find("is longer than the 128 characters a picture folder may have"), std::string::npos)
        << Status(*tooLong);
    tooLong.reset();

    {
        vldb::Database db = vldb::Database::open(bundleDB, vldb::AlbumDatabasePassword());
        ChangeIsDeleted(db, 1, true);
    }
    auto empty = Import(bundleDB);
    EXPECT_EQ(Status(*empty), "The bundle holds no album to import.");
    // The window's unload closes the bundle it still holds.
    EXPECT_TRUE(IsDatabaseOpen(empty->Bundle()));
    empty->close();
    EXPECT_FALSE(IsDatabaseOpen(empty->Bundle()));
    empty.reset();
    EXPECT_EQ(MainDump(), before);
}

// A picture for which every name is taken in the bundle folder is left out with a red line,
// and neither its row nor the counts take it as bundled.
TEST_F(CDBundleTest, APictureWithoutAFreeNameIsLeftOutAndNotCounted)
{
    const std::string folder = Folder() + "/full";
    ASSERT_TRUE(QDir().mkpath(Q(folder)));
    WriteBytes(folder + "/p.jpg", "taken");
    for (int i = 1; i <= 9999; ++i) {
        QFile taken(Q(folder + "/" + QString::number(i).rightJustified(4, '0').toStdString() + "-p.jpg"));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    }
    WriteBytes(outside_ + "/p.jpg", "the picture");
    WriteBytes(outside_ + "/q.jpg", "another");
    BundlePictures pictures{{outside_, "p.jpg", outside_ + "/p.jpg", 1, {}},
                            {outside_, "q.jpg", outside_ + "/q.jpg", 1, {}}};
    copytest::RecordingWindow window;
    bool allNamed = true;
    EXPECT_EQ(CopyBundlePictures(window, pictures, folder, allNamed), "");
    EXPECT_FALSE(allNamed);
    EXPECT_EQ(window.Lines(), std::vector<std::string>{"red: p.jpg  <<Missed File>> 9999-p.jpg"});
    EXPECT_TRUE(pictures[0].bundleName.empty());
    EXPECT_EQ(pictures[1].bundleName, "q.jpg");
    EXPECT_EQ(ReadBytes(folder + "/p.jpg"), "taken");

    vldb::Database db = copytest::MakeAlbumDatabase(folder + "/bundle.mdb");
    Writer w(db);
    w.image(outside_, "p.jpg");
    w.image(outside_, "q.jpg");
    int64_t sizeKB = -1;
    int32_t good = -1, files = -1;
    EXPECT_FALSE(AdjustDBPaths(window, db, pictures, sizeKB, good, files));
    EXPECT_EQ(good, 1);
    EXPECT_EQ(files, 2);
    EXPECT_EQ(sizeKB, 1);
    EXPECT_EQ(Text(db, "SELECT Path || '|' || FileName FROM tblSourceImage ORDER BY FileName"), outside_ + "|p.jpg");
    EXPECT_EQ(Text(db, "SELECT Path || '|' || FileName FROM tblSourceImage WHERE FileName = 'q.jpg'"), " |q.jpg");
}

// While a run lets events run the window takes no second run, keeps its album and does not
// close; a picture row whose file name is not a plain name is named and never read.
TEST_F(CDBundleTest, ABusyRunIgnoresTheWindowAndNeverReadsACraftedName)
{
    SwitchToProgram(a_);
    MakeHoliday();
    {
        Writer w(gDatabase);
        const int32_t album = std::stoi(Text(gDatabase, "SELECT ID FROM tblAlbum WHERE Name = 'Holiday'"));
        w.picture(w.page(album, 2), 1, w.image("SamplePictures", "../evil.jpg"));
    }
    WriteBytes(a_ + "/evil.jpg", "not in the album's folder");
    std::unique_ptr<frmCD, Closer<frmCD>> w(new frmCD);
    w->PrepareFromButtonBar();
    int pokes = 0;
    QTimer poke;
    poke.setInterval(0);
    QObject::connect(&poke, &QTimer::timeout, [&] {
        if (!w->Busy())
            return;
        ++pokes;
        EXPECT_FALSE(w->close());
        w->cmdBundle_Click();
        w->cboSourceAlbum_Click();
        EXPECT_FALSE(w->pbuExit->isEnabled());
        EXPECT_FALSE(w->cboSourceAlbum->isEnabled());
    });
    poke.start();
    QTest::mouseClick(w->cmdBundle, Qt::LeftButton);
    poke.stop();
    EXPECT_GT(pokes, 10);
    const std::string status = Status(*w);
    // The copy engine stands a repair row in for the crafted one; the walk of a database that
    // holds it names it without reading it.
    EXPECT_NE(status.find("VLCopyAlbum detected 1 errors"), std::string::npos) << status;
    copytest::RecordingWindow walk;
    int64_t sizeKB = 0;
    int32_t good = 0, files = 0;
    BundlePictures present;
    EXPECT_TRUE(CheckDBPaths(walk, gDatabase, sizeKB, good, files, &present));
    EXPECT_EQ(files, 5);
    EXPECT_EQ(good, 3);
    EXPECT_EQ(present.size(), 3u);
    const std::vector<std::string> lines = walk.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Missing File: " + a_ + "/SamplePictures/../evil.jpg (not a plain file name)"),
              lines.end());
    EXPECT_NE(status.find("Final Stats\nFiles=5       Good Files=3"), std::string::npos) << status;
    EXPECT_EQ(Entries(a_ + "/CDBundle"), std::vector<std::string>{kBundleName});
    const std::string folder = a_ + "/CDBundle/" + kBundleName;
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"0001-beach.jpg", std::string(kBundleName) + ".mdb",
                                                         "beach.jpg", "dog.jpg"}));
    EXPECT_TRUE(w->pbuExit->isEnabled());
    EXPECT_TRUE(w->close());
}

TEST_F(CDBundleTest, NoFreeBundleNameMakesNothing)
{
    SwitchToProgram(a_);
    MakeHoliday();
    const std::string root = a_ + "/CDBundle";
    for (int i = 1; i <= 9999; ++i)
        ASSERT_TRUE(QDir().mkpath(Q(root + "/VLPA_CD_2012_03_Mar_05_" + QString::number(i).rightJustified(4, '0').toStdString())));
    auto w = Bundle("Holiday");
    EXPECT_NE(Status(*w).find("Every bundle folder name of today, VLPA_CD_2012_03_Mar_05_0001 to 9999, is taken in " +
                              root),
              std::string::npos)
        << Status(*w);
    EXPECT_EQ(w->txtOut->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(Entries(root).size(), 9999u);
    EXPECT_TRUE(w->txtDestinationMDB->text().isEmpty());
}

}  // namespace
