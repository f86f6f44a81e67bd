// A user's day with the built programs: each case copies the staged program folder afresh,
// starts VLPA and VLUtils as executables on an X server the test starts itself, clicks
// their windows with the X server's input, and checks what a user gets: the windows on the
// screen, the album database after the program has closed, the files in the folder. The
// screenshots are kept in the build folder's screenshots/endtoend/.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/DbEngine.h"
#include "platform/db/DbPassword.h"

// Xlib last: its macros (None, Status, Bool) would otherwise rename words of the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <unistd.h>

namespace {

// An X server of the test's own, and what a person does on it: look at the screen, find a
// window, click.
class XServer {
public:
    bool Start()
    {
        for (int n = 90 + int(::getpid() % 400); n < 990 && !display_; n += 7) {
            if (QFile::exists(QString("/tmp/.X11-unix/X%1").arg(n)) || QFile::exists(QString("/tmp/.X%1-lock").arg(n)))
                continue;
            name_ = QString(":%1").arg(n);
            server_.start("Xvfb", {name_, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
            if (!server_.waitForStarted(10000))
                return false;
            for (int i = 0; i < 200 && !display_ && server_.state() == QProcess::Running; ++i) {
                QThread::msleep(50);
                display_ = XOpenDisplay(name_.toLatin1().constData());
            }
            if (!display_) {
                server_.kill();
                server_.waitForFinished(5000);
            }
        }
        if (!display_)
            return false;
        // A window that closes while the tree is read is no failure of the test.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        // The input of the X server's test extension, as a mouse gives it.
        xtest_ = dlopen("libXtst.so.6", RTLD_NOW);
        if (xtest_) {
            motion_ = reinterpret_cast<MotionFn>(dlsym(xtest_, "XTestFakeMotionEvent"));
            button_ = reinterpret_cast<ButtonFn>(dlsym(xtest_, "XTestFakeButtonEvent"));
        }
        return true;
    }

    ~XServer()
    {
        if (display_)
            XCloseDisplay(display_);
        if (xtest_)
            dlclose(xtest_);
        server_.terminate();
        if (!server_.waitForFinished(5000))
            server_.kill();
        server_.waitForFinished(5000);
    }

    const QString& Name() const { return name_; }
    bool CanClick() const { return motion_ && button_; }

    QImage Screen() const
    {
        const Window root = DefaultRootWindow(display_);
        XWindowAttributes a;
        XGetWindowAttributes(display_, root, &a);
        XImage* x = XGetImage(display_, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
        if (!x)
            return {};
        QImage image(a.width, a.height, QImage::Format_RGB32);
        for (int y = 0; y < a.height; ++y)
            for (int col = 0; col < a.width; ++col)
                image.setPixel(col, y, 0xff000000u | uint32_t(XGetPixel(x, col, y) & 0xffffffu));
        XDestroyImage(x);
        return image;
    }

    // The shown top-level windows titled `title`, on the screen: their rectangles, largest first.
    std::vector<QRect> ShownWindows(const char* title) const
    {
        std::vector<QRect> found;
        Collect(DefaultRootWindow(display_), title, found);
        std::sort(found.begin(), found.end(),
                  [](const QRect& a, const QRect& b) { return a.width() * a.height() > b.width() * b.height(); });
        return found;
    }

    void Click(QPoint at)
    {
        motion_(display_, -1, at.x(), at.y(), 0);
        XFlush(display_);
        QThread::msleep(100);
        button_(display_, 1, True, 0);
        XFlush(display_);
        QThread::msleep(80);
        button_(display_, 1, False, 0);
        XFlush(display_);
    }

private:
    void Collect(Window w, const char* title, std::vector<QRect>& found) const
    {
        char* name = nullptr;
        if (XFetchName(display_, w, &name) && name) {
            XWindowAttributes a;
            if (std::string(name) == title && XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable) {
                int x = 0, y = 0;
                Window child;
                XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
                found.emplace_back(x, y, a.width, a.height);
            }
            XFree(name);
        }
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, w, &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i)
                Collect(children[i], title, found);
            if (children)
                XFree(children);
        }
    }

    using MotionFn = int (*)(Display*, int, int, int, unsigned long);
    using ButtonFn = int (*)(Display*, unsigned, Bool, unsigned long);

    QProcess server_;
    QString name_;
    Display* display_ = nullptr;
    void* xtest_ = nullptr;
    MotionFn motion_ = nullptr;
    ButtonFn button_ = nullptr;
};

// Share of the pixels of two pictures of one size that differ by more than a little in a channel.
double DifferingShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    int64_t differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 8 || std::abs(qGreen(p) - qGreen(q)) > 8 || std::abs(qBlue(p) - qBlue(q)) > 8)
                ++differ;
        }
    return double(differ) / double(int64_t(a.width()) * a.height());
}

class Day : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        x_ = new XServer;
        if (!x_->Start()) {
            delete x_;
            x_ = nullptr;
        }
    }

    static void TearDownTestSuite()
    {
        delete x_;
        x_ = nullptr;
    }

    void SetUp() override
    {
        staged_ = qEnvironmentVariable("VL_TEST_PROGRAM_DIR");
        ASSERT_FALSE(staged_.isEmpty()) << "VL_TEST_PROGRAM_DIR is not set";
        ASSERT_NE(x_, nullptr) << "the test's X server (Xvfb) did not start";
        ASSERT_TRUE(folder_.isValid());
        // A fresh copy of the staged program folder, as an installation has it.
        for (const QString& exe : {QString("VLPA"), QString("VLUtils")})
            ASSERT_TRUE(QFile::copy(staged_ + "/" + exe, Path(exe))) << exe.toStdString();
        for (const QString& shared : {QString("ProgramGraphics"), QString("Help"), QString("SamplePictures")})
            ASSERT_TRUE(QFile::link(staged_ + "/" + shared, Path(shared))) << shared.toStdString();
        ASSERT_TRUE(QDir().mkpath(Path("MasterDB")));
        ASSERT_TRUE(QDir().mkpath(Path("BackupDB")));
        for (const QString& db : {QString("MasterDB/VLPA.mdb"), QString("VLPA.mdb")}) {
            ASSERT_TRUE(QFile::copy(staged_ + "/MasterDB/VLPA.mdb", Path(db))) << db.toStdString();
            QFile::setPermissions(Path(db), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        shots_ = QDir(QCoreApplication::applicationDirPath() + "/../screenshots/endtoend").absolutePath();
        QDir().mkpath(shots_);
    }

    QString Path(const QString& name) const { return folder_.filePath(name); }

    // Starts a program of the folder on the test's X server.
    void Start(QProcess& process, const QString& exe) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", x_->Name());
        env.remove("VL_FORCE_FAILURE");
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QDir::tempPath());
        process.start(Path(exe), {});
        ASSERT_TRUE(process.waitForStarted(10000)) << exe.toStdString() << " did not start";
    }

    // Starts VLPA and waits for its picture window on the screen; its rectangle.
    QRect StartAlbumProgram(QProcess& vlpa, const char* step) const
    {
        Start(vlpa, "VLPA");
        for (int i = 0; i < 600 && vlpa.state() == QProcess::Running; ++i) {
            const std::vector<QRect> shown = x_->ShownWindows("Velmora");
            if (!shown.empty() && shown.front().width() > 450) {
                QThread::msleep(1500);   // its first page painted
                return x_->ShownWindows("Velmora").front();
            }
            QThread::msleep(50);
        }
        ADD_FAILURE() << step << ": VLPA showed no picture window; it "
                      << (vlpa.state() == QProcess::Running ? "runs" : "ended") << ", saying: "
                      << vlpa.readAllStandardError().constData();
        return {};
    }

    // Answers the tutorial offer of a first start with No, as a new user who wants to start
    // at once; no offer within a few seconds is no offer.
    void DeclineTutorial(const QRect& window, const char* step) const
    {
        for (int i = 0; i < 60; ++i) {
            const std::vector<QRect> shown = x_->ShownWindows("Velmora");
            if (shown.size() > 1 && shown[1] != window) {
                Keep(QRect(0, 0, 1280, 1024), "Step1TutorialOffer.png");
                const QRect box = shown[1];
                // "No, thanks": the confirmation window's refusing button, 88 x 25 at (114, 68).
                x_->Click(box.topLeft() + QPoint(114 + 44, 68 + 12));
                for (int j = 0; j < 100 && x_->ShownWindows("Velmora").size() > 1; ++j)
                    QThread::msleep(50);
                EXPECT_EQ(x_->ShownWindows("Velmora").size(), 1u) << step << ": the tutorial offer stayed after No";
                QThread::msleep(500);
                return;
            }
            QThread::msleep(50);
        }
    }

    QImage Keep(const QRect& window, const QString& name) const
    {
        const QImage shot = x_->Screen().copy(window);
        shot.save(shots_ + "/" + name);
        return shot;
    }

    // Ends VLPA with its Close button in the picture window's title bar, as a user does.
    void CloseWithCloseButton(QProcess& vlpa, const QRect& window, const char* step) const
    {
        ASSERT_TRUE(x_->CanClick()) << step << ": the X server offers no input extension";
        x_->Click(window.topLeft() + QPoint(window.width() - 21 + 7, 2 + 6));
        ASSERT_TRUE(vlpa.waitForFinished(30000)) << step << ": VLPA did not end after its Close button";
        EXPECT_EQ(vlpa.exitStatus(), QProcess::NormalExit) << step;
        EXPECT_EQ(vlpa.exitCode(), 0) << step << ": " << vlpa.readAllStandardError().constData();
    }

    // The album database of the folder after the programs closed: the album used last.
    std::string LastAlbumName() const
    {
        vldb::Database db = vldb::Database::open(Path("VLPA.mdb").toStdString(), vldb::AlbumDatabasePassword());
        vldb::Recordset info = db.openRecordset("SELECT LastAlbumID FROM tblUniqueInfo", {}, vldb::RecordsetType::Snapshot);
        if (info.eof())
            return "<no tblUniqueInfo row>";
        const int32_t id = info.field("LastAlbumID").toInt32();
        info.close();
        vldb::Recordset album = db.openRecordset("SELECT Name FROM tblAlbum WHERE ID = ?", {vldb::Value(id)},
                                                 vldb::RecordsetType::Snapshot);
        const std::string name = album.eof() ? "<no album " + std::to_string(id) + ">" : album.field("Name").toString();
        album.close();
        db.close();
        return name;
    }

    // Files the start-up's restore leaves: its note in the error log, a database kept aside.
    QStringList RestoreTraces() const
    {
        QStringList traces;
        QFile log(Path("VLError.Log"));
        if (log.open(QIODevice::ReadOnly))
            traces << "VLError.Log: " + QString::fromUtf8(log.readAll());
        for (const QString& name : QDir(Path(".")).entryList(QDir::Files))
            if (name.startsWith("VLPA") && name.contains(".mdb") && name != "VLPA.mdb" && !name.endsWith("-wal") &&
                !name.endsWith("-shm"))
                traces << name;
        return traces;
    }

    static XServer* x_;
    QString staged_;
    QString shots_;
    QTemporaryDir folder_;
};

XServer* Day::x_ = nullptr;

// Morning: VLPA starts on the template database with "My Album" and its first page; closed
// with its Close button and started again, it shows the same album and page.
TEST_F(Day, StartsOnTheTemplateAndComesBackAfterTheCloseButton)
{
    QRect window;
    QImage first;
    {
        SCOPED_TRACE("step 1: first start on the template");
        QProcess vlpa;
        window = StartAlbumProgram(vlpa, "step 1");
        ASSERT_FALSE(window.isEmpty());
        DeclineTutorial(window, "step 1");
        first = Keep(window, "Step1FirstStart.png");
        EXPECT_GT(first.width(), 300);
        SCOPED_TRACE("step 6: close with the Close button");
        CloseWithCloseButton(vlpa, window, "step 6");
        if (vlpa.state() != QProcess::NotRunning) {
            vlpa.kill();
            vlpa.waitForFinished(10000);
        }
    }
    EXPECT_FALSE(QFile::exists(Path("VLPA.mdb-wal"))) << "step 6: the database was not folded back at the end";
    EXPECT_EQ(LastAlbumName(), "My Album") << "step 1/6: the album database names another album as used last";

    SCOPED_TRACE("step 6: second start");
    QProcess again;
    const QRect second = StartAlbumProgram(again, "step 6");
    ASSERT_FALSE(second.isEmpty());
    const QImage shown = Keep(second, "Step6SecondStart.png");
    EXPECT_EQ(second.size(), window.size()) << "step 6: the picture window came back at another size";
    EXPECT_LT(DifferingShare(first, shown), 0.02)
        << "step 6: the second start shows another picture than the first (see Step1FirstStart.png and "
           "Step6SecondStart.png in "
        << shots_.toStdString() << ")";
    CloseWithCloseButton(again, second, "step 6 (second close)");
    if (again.state() != QProcess::NotRunning) {
        again.kill();
        again.waitForFinished(10000);
    }
    EXPECT_TRUE(RestoreTraces().isEmpty()) << "step 6: " << RestoreTraces().join(", ").toStdString();
}

// A crash: VLPA killed outright leaves its lock and the database's log; the next start opens
// the database as it is, without restoring a copy.
TEST_F(Day, AKilledProgramStartsAgainWithoutARestore)
{
    {
        SCOPED_TRACE("step 7: start before the kill");
        QProcess vlpa;
        const QRect window = StartAlbumProgram(vlpa, "step 7");
        ASSERT_FALSE(window.isEmpty());
        DeclineTutorial(window, "step 7");
        ASSERT_EQ(::kill(pid_t(vlpa.processId()), SIGKILL), 0);
        ASSERT_TRUE(vlpa.waitForFinished(10000));
        EXPECT_EQ(vlpa.exitStatus(), QProcess::CrashExit) << "step 7: VLPA was not killed";
    }
    SCOPED_TRACE("step 7: start after the kill");
    QProcess again;
    const QRect window = StartAlbumProgram(again, "step 7");
    ASSERT_FALSE(window.isEmpty());
    DeclineTutorial(window, "step 7");
    Keep(window, "Step7AfterKill.png");
    CloseWithCloseButton(again, window, "step 7");
    if (again.state() != QProcess::NotRunning) {
        again.kill();
        again.waitForFinished(10000);
    }
    EXPECT_TRUE(RestoreTraces().isEmpty()) << "step 7: the start after the kill restored: "
                                           << RestoreTraces().join(", ").toStdString();
    vldb::Database db = vldb::Database::open(Path("VLPA.mdb").toStdString(), vldb::AlbumDatabasePassword());
    EXPECT_TRUE(db.quickCheck()) << "step 7: the database is not sound after the kill and the next start";
    db.close();
    EXPECT_EQ(LastAlbumName(), "My Album") << "step 7";
}

// VLUtils refuses the album database while VLPA holds it, naming the program to close.
TEST_F(Day, UtilitiesAreRefusedWhileTheAlbumProgramHoldsTheDatabase)
{
    SCOPED_TRACE("step 8: VLUtils beside a running VLPA");
    QProcess vlpa;
    const QRect window = StartAlbumProgram(vlpa, "step 8");
    ASSERT_FALSE(window.isEmpty());
    DeclineTutorial(window, "step 8");

    // Offscreen, the utilities' messages come on their error output, where the test reads them.
    QProcess utils;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("VL_FORCE_FAILURE");
    utils.setProcessEnvironment(env);
    utils.setWorkingDirectory(QDir::tempPath());
    utils.start(Path("VLUtils"), {});
    ASSERT_TRUE(utils.waitForStarted(10000));
    QByteArray said;
    for (int i = 0; i < 600 && !said.contains("is not also open") && utils.state() == QProcess::Running; ++i) {
        utils.waitForReadyRead(50);
        said += utils.readAllStandardError();
    }
    said += utils.readAllStandardError();
    EXPECT_TRUE(said.contains("Check that Velmora is not also open."))
        << "step 8: VLUtils said: " << said.constData();
    EXPECT_TRUE(said.contains("Can't open main database, some Utilities functions may not work."))
        << "step 8: VLUtils said: " << said.constData();
    if (utils.state() != QProcess::NotRunning) {
        utils.kill();
        utils.waitForFinished(10000);
    }
    EXPECT_EQ(vlpa.state(), QProcess::Running) << "step 8: VLPA ended beside VLUtils";
    CloseWithCloseButton(vlpa, window, "step 8");
    if (vlpa.state() != QProcess::NotRunning) {
        vlpa.kill();
        vlpa.waitForFinished(10000);
    }
    EXPECT_EQ(LastAlbumName(), "My Album") << "step 8: VLUtils changed the album database";
}

} // namespace
