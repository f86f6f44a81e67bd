// Diagnostics on generated folder trees: the tests give the roots, the machine is never walked.
#include "common/UtilitiesTestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "frame/modError.h"
#include "utilities/frmDiagnostics.h"
#include "utilities/modFindVL.h"

namespace {

using utiltest::UtilitiesTest;

// Runs the diagnostics window on small folder trees built for each test and checks the report it
// writes. The fixture makes its own tree the only search root, and Run clicks through the window
// and returns the text for the tests to search. Files must be in place before Run, since the
// search happens during the click. The tests cover which folders are reported, how long the report
// may grow, the end of the error log, and the copy to the clipboard.
class DiagnosticsTest : public UtilitiesTest {
protected:
    bool OpenNewDatabase() const override { return false; }

    void SetUp() override
    {
        UtilitiesTest::SetUp();
        root = Folder() + "/tree";
        // The function reads root when the search asks for it. It captures this, so TearDown has
        // to take it away before the fixture is gone.
        SetSearchRoots([this] { return std::vector<std::string>{root}; });
        // A known text on the clipboard lets a test tell a copy that did nothing from one that
        // replaced it.
        QGuiApplication::clipboard()->setText("before");
    }

    void TearDown() override
    {
        SetSearchRoots({});
        UtilitiesTest::TearDown();
    }

    void MakeFiles(const std::string& folder, const std::vector<std::string>& names, int bytes = 10)
    {
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
        for (const std::string& name : names)
            WriteBytes(folder + "/" + name, QByteArray(bytes, 'x'));
    }

    // Also checks what holds after any run: the window says it finished, both buttons are on
    // again, and Copy puts exactly the shown text on the clipboard.
    std::string Run()
    {
        frmDiagnostics window;
        QTest::mouseClick(window.cmdRun, Qt::LeftButton);
        EXPECT_EQ(window.txtOut->toPlainText(), "Finished");
        EXPECT_TRUE(window.cmdRun->isEnabled());
        EXPECT_TRUE(window.cmdCopy->isEnabled());
        QTest::mouseClick(window.cmdCopy, Qt::LeftButton);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), window.txtData->toPlainText());
        return window.txtData->toPlainText().toStdString();
    }

    std::string Heading() const { return "\n\nSearching fixed disk " + root + " for Velmora.\n"; }

    std::string root;
};

TEST_F(DiagnosticsTest, FolderWithAProgramFileListsAllItsFiles)
{
    MakeFiles(root + "/install", {"VLPA", "notes.txt", "photo.jpg"}, 1234);
    // AVLPA only contains a program name, which is not enough to have its folder listed.
    // VLUtils.lock does count, even with 0 bytes.
    MakeFiles(root + "/other", {"readme.txt", "AVLPA"});
    MakeFiles(root + "/deep/er", {"VLUtils.lock"}, 0);
    const std::string results = Run();

    EXPECT_TRUE(results.starts_with(Heading())) << results;
    EXPECT_NE(results.find("\n\n" + root + "/install/ contains \n\t"), std::string::npos) << results;
    for (const char* name : {"VLPA", "notes.txt", "photo.jpg"})
        EXPECT_NE(results.find(std::string("\t") + name + ", 1234 bytes, modified "), std::string::npos) << name;
    EXPECT_NE(results.find("\t" + std::string("VLUtils.lock, 0 bytes, modified ")), std::string::npos);
    EXPECT_EQ(results.find(root + "/other/"), std::string::npos) << "a folder without a program file is listed";
    EXPECT_EQ(results.find("readme.txt"), std::string::npos);
    // Times read "d-mmm-yy hh:nn:ss"; a file system without birth times says so.
    const QString today = QString::fromStdString(DiagnosticsTime(QDateTime::currentDateTime())).left(9);
    EXPECT_NE(results.find(", modified " + today.left(today.indexOf(' ')).toStdString()), std::string::npos)
        << results;
    EXPECT_TRUE(results.find(", created not recorded") != std::string::npos ||
                results.find(", created " + today.left(today.indexOf(' ')).toStdString()) != std::string::npos);
    // No error log: nothing follows the results but the two line breaks.
    EXPECT_TRUE(results.ends_with("\n\n")) << results;
}

TEST_F(DiagnosticsTest, CrowdedFolderIsOneSummaryLine)
{
    // 32 pictures and one program file make 33. A folder this full is reported by its count and
    // the program file's name, without listing the pictures.
    std::vector<std::string> names;
    for (int i = 0; i < 32; ++i)
        names.push_back("picture" + std::to_string(i) + ".jpg");
    names.push_back("VLUtils");
    MakeFiles(root + "/crowded", names);
    const std::string results = Run();
    EXPECT_NE(results.find("\n\n" + root + "/crowded/ contains 33 files, including VLUtils\n"), std::string::npos)
        << results;
    EXPECT_EQ(results.find("picture"), std::string::npos);
}

TEST_F(DiagnosticsTest, LinksAndUnreadableFoldersAreNotFollowed)
{
    namespace fs = std::filesystem;
    MakeFiles(root + "/a", {"VLPA"});
    MakeFiles(Folder() + "/outside", {"VLPA.mdb"});
    // Following this link would lead back to the root and round again without end. The next one
    // leads out of the tree, and the third must not make the root count as a folder with a program
    // file.
    fs::create_directory_symlink(root, root + "/a/loop");
    fs::create_directory_symlink(Folder() + "/outside", root + "/away");
    fs::create_symlink(root + "/a/VLPA", root + "/VLPA-link");
    MakeFiles(root + "/locked", {"VLPA.mdb"});
    fs::permissions(root + "/locked", fs::perms::none);

    const std::string results = Run();
    // Permissions come back before the checks, so the folder can be read and removed again
    // whatever they find.
    fs::permissions(root + "/locked", fs::perms::owner_all);

    EXPECT_NE(results.find(root + "/a/ contains "), std::string::npos) << results;
    EXPECT_EQ(results.find("/loop/"), std::string::npos) << results;
    EXPECT_EQ(results.find("outside"), std::string::npos) << results;
    EXPECT_EQ(results.find(root + "/ contains"), std::string::npos) << "a link counted as a file";
    // The superuser can read the folder in spite of its permissions, so the check is left out for
    // it.
    if (geteuid() != 0) {
        EXPECT_EQ(results.find("/locked/"), std::string::npos) << results;
    }
}

TEST_F(DiagnosticsTest, ResultsStopAtTheCapAndTheLogTailFollows)
{
    // 120 folders with names of over 150 characters give more text than the cap allows, so the
    // results must be cut.
    for (int i = 0; i < 120; ++i)
        MakeFiles(root + "/folder" + std::to_string(i) + std::string(150, 'x'), {"VLPA"});
    {
        std::ofstream log(ErrorLogPath(), std::ios::binary);
        for (int i = 1; i <= 250; ++i)
            log << "log line " << i << " " << std::string(60, '.') << "\r\n";
    }
    const std::string results = Run();
    const std::string tailStart = "\n\nlog line 151 ";
    const size_t at = results.find(tailStart);
    ASSERT_NE(at, std::string::npos);
    // Measured as a QString, because the cap counts its characters and not UTF-8 bytes.
    EXPECT_EQ(QString::fromStdString(results.substr(0, at)).size(), frmDiagnostics::kResultsCap);
    const std::string tail = results.substr(at + 2);
    // The tail begins 100 lines before the end of the log, at 151 of 250. Those lines of 73
    // characters come to over 7000, so the text is cut at 5000 and the last lines are missing.
    EXPECT_EQ(QString::fromStdString(tail).size(), 5000);
    EXPECT_EQ(results.find("log line 150 "), std::string::npos);
}

TEST_F(DiagnosticsTest, CopyOfNothingBeepsAndLeavesTheClipboardEmpty)
{
    frmDiagnostics window;
    QTest::mouseClick(window.cmdCopy, Qt::LeftButton);
    EXPECT_EQ(beeps, 1);
    // SetUp left "before" there, so an empty text shows that the copy did replace the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
}

TEST_F(DiagnosticsTest, ASecondRunAppendsToTheFirst)
{
    MakeFiles(root + "/install", {"VLPA"});
    frmDiagnostics window;
    QTest::mouseClick(window.cmdRun, Qt::LeftButton);
    const QString first = window.txtData->toPlainText();
    QTest::mouseClick(window.cmdRun, Qt::LeftButton);
    // The tree doesn't change between the runs, so the second report equals the first, heading
    // included, and is added after it.
    EXPECT_EQ(window.txtData->toPlainText(), first + first);
}

} // namespace
