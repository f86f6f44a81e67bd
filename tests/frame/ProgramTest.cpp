// The programs themselves, started as a user would. Each test runs its own copy of the
// executable, because the program folder (lock, error log) is the folder of the executable.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

#include "common/ProgramProcess.h"
#include "platform/db/DbEngine.h"
#include "platform/db/DbPassword.h"

namespace {

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString programDir = qEnvironmentVariable("VL_TEST_PROGRAM_DIR");
        if (programDir.isEmpty())
            GTEST_SKIP() << "VL_TEST_PROGRAM_DIR is not set";
        ASSERT_TRUE(folder_.isValid());
        exe_ = folder_.filePath("VLPA");
        ASSERT_TRUE(QFile::copy(programDir + "/VLPA", exe_));
        // Its windows are painted with the program graphics of its folder.
        ASSERT_TRUE(QFile::link(programDir + "/ProgramGraphics", Path("ProgramGraphics")));
        // The program opens its album database at start: give this copy its own.
        ASSERT_TRUE(QFile::copy(programDir + "/MasterDB/VLPA.mdb", Path("VLPA.mdb")));
        QFile::setPermissions(Path("VLPA.mdb"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ASSERT_TRUE(QFile::link(programDir + "/Help", Path("Help")));
    }

    QString Path(const QString& name) const { return folder_.filePath(name); }

    void Start(QProcess& process, bool forceFailure) const { StartProgram(process, exe_, forceFailure); }

    // True once the running program holds its instance lock.
    bool WaitForLock(QProcess& running) const
    {
        for (int i = 0; i < 200; ++i) {
            if (QFileInfo(Path("VLPA.lock")).size() > 0)
                return true;
            if (running.state() != QProcess::Running)
                return false;
            QThread::msleep(50);
        }
        return false;
    }

private:
    QTemporaryDir folder_;
    QString exe_;
};

} // namespace

TEST_F(ProgramRun, ForcedFailureWritesTheReportAndEnds)
{
    QProcess vlpa;
    Start(vlpa, true);
    ASSERT_TRUE(vlpa.waitForFinished(30000)) << "the program did not end";
    EXPECT_EQ(vlpa.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(vlpa.exitCode(), 1);

    QFile log(Path("VLError.Log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << "no VLError.Log in the program folder";
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.startsWith("\r\n\r\n")) << text.constData();
    EXPECT_TRUE(text.contains("\r\nErr.Number = -1\r\nErr.Description = Forced failure.\r\n"
                              "Err.Source = modMain.Main\r\nCall Stack (1 Items):\r\nmodMain.Main\r\n"
                              "VLVersion = Free Version 1.0\r\nWindows:\r\n"))
        << text.constData();
    EXPECT_TRUE(text.contains("\r\nApp.Path = " + QDir(Path(".")).canonicalPath().toUtf8() +
                              "\r\nApp.EXEName = VLPA\r\nGetAlbumInfo=failed\r\n"))
        << text.constData();
    EXPECT_TRUE(text.endsWith("GetPageElementsInfo=failed\r\n\r\n")) << text.constData();
    EXPECT_TRUE(vlpa.readAllStandardError().contains("Fatal Error"));
}

TEST_F(ProgramRun, SecondStartIsRefusedWhileTheFirstRunsAndAllowedAfterACrash)
{
    QProcess first;
    Start(first, false);
    ASSERT_TRUE(WaitForLock(first)) << first.readAllStandardError().constData();

    QProcess second;
    Start(second, false);
    ASSERT_TRUE(second.waitForFinished(30000)) << "the second start was not refused";
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(second.readAllStandardError().contains(
        "A previous instance of this software is running. The program can not be started."));
    EXPECT_EQ(first.state(), QProcess::Running);

    // A killed instance leaves its lock file behind; the next start must not be blocked by it.
    first.kill();
    first.waitForFinished(10000);
    ASSERT_TRUE(QFile::exists(Path("VLPA.lock")));
    QProcess third;
    Start(third, false);
    EXPECT_FALSE(third.waitForFinished(1500)) << third.readAllStandardError().constData();
    third.kill();
    third.waitForFinished(10000);
    EXPECT_FALSE(QFile::exists(Path("VLError.Log")));
}

// The requests to end that a desktop or a terminal sends run the orderly end: the program ends
// normally with the album database closed, folded back into one sound file.
TEST_F(ProgramRun, TerminationSignalsEndInOrder)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        QProcess vlpa;
        Start(vlpa, false);
        ASSERT_TRUE(WaitForLock(vlpa)) << vlpa.readAllStandardError().constData();
        // The database is open once its write-ahead log is there.
        for (int i = 0; i < 400 && !QFile::exists(Path("VLPA.mdb-wal")) && vlpa.state() == QProcess::Running; ++i)
            QThread::msleep(25);
        ASSERT_TRUE(QFile::exists(Path("VLPA.mdb-wal"))) << vlpa.readAllStandardError().constData();
        QThread::msleep(300);   // well into the event loop
        ASSERT_EQ(::kill(pid_t(vlpa.processId()), signal), 0);
        ASSERT_TRUE(vlpa.waitForFinished(30000)) << "the program did not end";
        EXPECT_EQ(vlpa.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(vlpa.exitCode(), 0) << vlpa.readAllStandardError().constData();
        EXPECT_FALSE(QFile::exists(Path("VLPA.mdb-wal")));
        vldb::Database db = vldb::Database::open(Path("VLPA.mdb").toStdString(), vldb::AlbumDatabasePassword());
        EXPECT_TRUE(db.quickCheck());
        db.close();
        QFile::remove(Path("VLPA.mdb-wal"));
        QFile::remove(Path("VLPA.mdb-shm"));
    }
}
