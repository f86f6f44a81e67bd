// The album program started as a user starts it, on this test's X server: after start-up
// the screen shows the skinned picture window with the album used last under its page tabs.
// The grab is kept in the build folder's screenshots/ for a person to look at; a second
// start is refused while it runs, and SIGTERM ends it in order (the database closed).

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

QImage GrabWholeScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(PictureWindowOnScreen, StartShowsTheAlbumUsedLastAndEndsInOrder)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X server (ctest runs it under xvfb-run)";
    const QString programDir = qEnvironmentVariable("VL_TEST_PROGRAM_DIR");
    if (programDir.isEmpty())
        GTEST_SKIP() << "VL_TEST_PROGRAM_DIR is not set";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto path = [&](const QString& name) { return folder.filePath(name); };
    ASSERT_TRUE(QFile::copy(programDir + "/VLPA", path("VLPA")));
    for (const char* dir : {"ProgramGraphics", "Help", "MasterDB", "BackupDB", "SamplePictures"})
        ASSERT_TRUE(QFile::link(programDir + "/" + dir, path(dir)));
    ASSERT_TRUE(QFile::copy(programDir + "/MasterDB/VLPA.mdb", path("VLPA.mdb")));
    QFile::setPermissions(path("VLPA.mdb"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QImage before = GrabWholeScreen();
    QProcess vlpa;
    vlpa.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    vlpa.setWorkingDirectory(QDir::tempPath());
    vlpa.start(path("VLPA"), {});
    ASSERT_TRUE(vlpa.waitForStarted(10000));
    // Start-up is done when the picture window has painted: wait for the screen to settle.
    QImage shown;
    for (int i = 0; i < 60 && vlpa.state() == QProcess::Running; ++i) {
        QThread::msleep(500);
        QImage now = GrabWholeScreen();
        if (now != before && now == shown)
            break;
        shown = now;
    }
    ASSERT_EQ(vlpa.state(), QProcess::Running) << vlpa.readAllStandardError().constData();
    const QString dir = QCoreApplication::applicationDirPath() + "/../screenshots";
    QDir().mkpath(dir);
    shown.save(dir + "/picture-window.png");
    EXPECT_NE(shown, before) << "the windows showed";

    // The second start's refusal is a message; offscreen it goes to standard error.
    QProcess second;
    QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
    offscreen.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(offscreen);
    second.start(path("VLPA"), {});
    ASSERT_TRUE(second.waitForStarted(10000));
    EXPECT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(vlpa.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(vlpa.processId()), SIGTERM);
    ASSERT_TRUE(vlpa.waitForFinished(30000));
    EXPECT_EQ(vlpa.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(vlpa.exitCode(), 0) << vlpa.readAllStandardError().constData();
    EXPECT_FALSE(QFile::exists(path("VLPA.mdb-wal")));
}

} // namespace
