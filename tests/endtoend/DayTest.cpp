// A user's day with the built programs: each case copies the staged program folder afresh,
// starts VLPA and VLUtils as executables on an X server the test starts itself, with a window
// manager (openbox) as on a desktop, clicks their windows with the X server's input, and
// checks what a user gets: the windows on the screen, the album database after the program
// has closed, the files in the folder. The screenshots are kept in the build folder's
// screenshots/endtoend/.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <functional>
#include <iostream>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/DbEngine.h"
#include "platform/db/DbPassword.h"

// Xlib last: its macros (None, Status, Bool) would otherwise rename words of the headers above.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <X11/Xutil.h>
#include "common/XStacking.h"
#include "common/OwnCups.h"
#include <dlfcn.h>
#include <unistd.h>

// gtest shows QStrings as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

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
        // A window manager, as on a desktop: it decorates, places, stacks and focuses windows.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", name_);
        windowManager_.setProcessEnvironment(env);
        windowManager_.start("openbox", {"--sm-disable"});
        if (!windowManager_.waitForStarted(10000))
            return false;
        for (int i = 0; i < 200 && !WindowManagerRuns(); ++i)
            QThread::msleep(50);
        if (!WindowManagerRuns())
            return false;
        MapKeysForText();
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
        windowManager_.terminate();
        if (!windowManager_.waitForFinished(5000))
            windowManager_.kill();
        windowManager_.waitForFinished(5000);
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
        std::vector<std::pair<QRect, Window>> windows;
        Collect(DefaultRootWindow(display_), title, windows);
        std::vector<QRect> found;
        for (const auto& w : windows)
            found.push_back(w.first);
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
        QThread::msleep(150);
    }

    // A drag with the left button, as a hand does it: pressed, moved in steps, released.
    void Drag(QPoint from, QPoint to)
    {
        motion_(display_, -1, from.x(), from.y(), 0);
        XFlush(display_);
        QThread::msleep(150);
        button_(display_, 1, True, 0);
        XFlush(display_);
        QThread::msleep(150);
        for (int i = 1; i <= 20; ++i) {
            const QPoint at = from + (to - from) * i / 20;
            motion_(display_, -1, at.x(), at.y(), 0);
            XFlush(display_);
            QThread::msleep(30);
        }
        QThread::msleep(200);
        button_(display_, 1, False, 0);
        XFlush(display_);
        QThread::msleep(300);
    }

    // Keys as the keyboard gives them, through xdotool ("ctrl+a", "Tab", "Return").
    bool Key(const QString& keys) const { return Xdotool({"key", "--delay", "60", keys}); }

    // Text typed key by key, any character (xdotool maps the ones the keyboard lacks).
    bool Type(const QString& text) const { return Xdotool({"type", "--delay", "40", text}); }

    // The largest shown window titled `title`, or 0.
    Window FindWindow(const char* title) const
    {
        std::vector<std::pair<QRect, Window>> found;
        Collect(DefaultRootWindow(display_), title, found);
        Window best = 0;
        int area = -1;
        for (const auto& [rect, w] : found)
            if (rect.width() * rect.height() > area) {
                area = rect.width() * rect.height();
                best = w;
            }
        return best;
    }

    // Drops `files` at `at` (screen pixels) on the window `target`, as a file manager does:
    // the drag-and-drop protocol of X from a source window of the test's own, serving the
    // list of files when the target asks for it. When `waitForEnd` is false it returns once
    // the target has read the list (the drop then runs in the target); otherwise once the
    // target reports the drop finished. False, with `said` telling why, when the target
    // refused or did not answer.
    bool DropFiles(Window target, QPoint at, const QStringList& files, bool waitForEnd, std::string& said)
    {
        const auto atom = [this](const char* name) { return XInternAtom(display_, name, False); };
        const Atom aware = atom("XdndAware"), enter = atom("XdndEnter"), position = atom("XdndPosition"),
                   status = atom("XdndStatus"), drop = atom("XdndDrop"), finished = atom("XdndFinished"),
                   leave = atom("XdndLeave"), selection = atom("XdndSelection"), copy = atom("XdndActionCopy"),
                   uriList = atom("text/uri-list"), targets = atom("TARGETS");
        {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display_, target, aware, 0, 1, False, AnyPropertyType, &type, &format, &count,
                                   &after, &data) != Success ||
                !data) {
                said = "the window takes no drops (no XdndAware)";
                return false;
            }
            XFree(data);
        }
        QByteArray list;
        for (const QString& f : files)
            list += QUrl::fromLocalFile(f).toEncoded() + "\r\n";

        const Window source = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(display_, source, PropertyChangeMask);
        // A time of the server's own, for the selection and the messages.
        XChangeProperty(display_, source, atom("VL_DAY_TIME"), XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(""), 0);
        Time now = CurrentTime;
        XEvent ev;
        for (int i = 0; i < 200 && now == CurrentTime; ++i) {
            if (XCheckTypedWindowEvent(display_, source, PropertyNotify, &ev))
                now = ev.xproperty.time;
            else
                QThread::msleep(10);
        }
        XSetSelectionOwner(display_, selection, source, now);

        const auto send = [&](Atom type, long l1, long l2, long l3, long l4) {
            XEvent m{};
            m.xclient.type = ClientMessage;
            m.xclient.display = display_;
            m.xclient.window = target;
            m.xclient.message_type = type;
            m.xclient.format = 32;
            m.xclient.data.l[0] = long(source);
            m.xclient.data.l[1] = l1;
            m.xclient.data.l[2] = l2;
            m.xclient.data.l[3] = l3;
            m.xclient.data.l[4] = l4;
            XSendEvent(display_, target, False, NoEventMask, &m);
            XFlush(display_);
        };
        bool served = false;
        // Runs the source's side until `done` says so or the time is up.
        const auto serve = [&](const std::function<bool(const XEvent&)>& done, int ms) {
            for (int waited = 0; waited < ms;) {
                if (!XPending(display_)) {
                    QThread::msleep(5);
                    waited += 5;
                    continue;
                }
                XNextEvent(display_, &ev);
                if (ev.type == SelectionRequest) {
                    const XSelectionRequestEvent& r = ev.xselectionrequest;
                    XEvent n{};
                    n.xselection.type = SelectionNotify;
                    n.xselection.display = display_;
                    n.xselection.requestor = r.requestor;
                    n.xselection.selection = r.selection;
                    n.xselection.target = r.target;
                    n.xselection.time = r.time;
                    n.xselection.property = r.property ? r.property : r.target;
                    if (r.target == targets) {
                        const Atom offered[] = {targets, uriList};
                        XChangeProperty(display_, r.requestor, n.xselection.property, XA_ATOM, 32, PropModeReplace,
                                        reinterpret_cast<const unsigned char*>(offered), 2);
                    } else if (r.target == uriList) {
                        XChangeProperty(display_, r.requestor, n.xselection.property, uriList, 8, PropModeReplace,
                                        reinterpret_cast<const unsigned char*>(list.constData()), int(list.size()));
                        served = true;
                    } else {
                        n.xselection.property = 0;
                    }
                    XSendEvent(display_, r.requestor, False, NoEventMask, &n);
                    XFlush(display_);
                }
                if (done(ev))
                    return true;
            }
            return false;
        };
        const auto message = [&](Atom type) {
            return [&, type](const XEvent& e) { return e.type == ClientMessage && e.xclient.message_type == type; };
        };

        send(enter, 5L << 24, long(uriList), 0, 0);
        send(position, 0, (long(at.x()) << 16) | long(at.y()), long(now), long(copy));
        bool ok = serve(message(status), 5000);
        if (!ok || !(ev.xclient.data.l[1] & 1)) {
            said = ok ? "the window refused the files" : "the window did not answer the drag";
            send(leave, 0, 0, 0, 0);
            XDestroyWindow(display_, source);
            return false;
        }
        send(drop, 0, long(now), 0, 0);
        if (waitForEnd)
            ok = serve(message(finished), 120000);
        else
            ok = serve([&](const XEvent&) { return served; }, 10000);
        if (!ok)
            said = waitForEnd ? "the drop did not finish" : "the window did not read the dropped files";
        XDestroyWindow(display_, source);
        XFlush(display_);
        return ok;
    }

    // The place in the stacking order (0 at the bottom) of the top-level window that holds `w`.
    int StackPlace(Window w) const { return xstacking::StackPlace(display_, w); }

private:
    bool WindowManagerRuns() const { return xstacking::WindowManagerRuns(display_); }

    // The letters the day types that a US keyboard lacks get keys of their own before any
    // program starts, so that every program reads them in its first keyboard map (a key
    // mapped while a program runs may reach it before the program has read the new map).
    void MapKeysForText()
    {
        int first = 0, last = 0, perCode = 0;
        XDisplayKeycodes(display_, &first, &last);
        KeySym* map = XGetKeyboardMapping(display_, KeyCode(first), last - first + 1, &perCode);
        if (!map)
            return;
        int code = last;
        for (const KeySym wanted : {KeySym(XK_eacute), KeySym(XK_udiaeresis), KeySym(XK_ssharp),
                                     KeySym(0x1002014) /* the em dash, by its Unicode number */}) {
            if (XKeysymToKeycode(display_, wanted))
                continue;
            // The highest key that carries nothing.
            const auto empty = [&](int c) {
                for (int i = 0; i < perCode; ++i)
                    if (map[(c - first) * perCode + i] != NoSymbol)
                        return false;
                return true;
            };
            while (code >= first && !empty(code))
                --code;
            if (code < first)
                break;
            KeySym both[2] = {wanted, wanted};
            XChangeKeyboardMapping(display_, code, 2, both, 1);
            --code;
        }
        XFree(map);
        XSync(display_, False);
    }

    bool Xdotool(const QStringList& args) const
    {
        QProcess xdo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", name_);
        xdo.setProcessEnvironment(env);
        xdo.start("xdotool", args);
        return xdo.waitForFinished(60000) && xdo.exitStatus() == QProcess::NormalExit && xdo.exitCode() == 0;
    }

    void Collect(Window w, const char* title, std::vector<std::pair<QRect, Window>>& found) const
    {
        char* name = nullptr;
        if (XFetchName(display_, w, &name) && name) {
            XWindowAttributes a;
            if (std::string(name) == title && XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable) {
                int x = 0, y = 0;
                Window child;
                XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
                found.emplace_back(QRect(x, y, a.width, a.height), w);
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
    QProcess windowManager_;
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

// The pixels of a picture that are plainly red.
int RedPixels(const QImage& image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            red += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
        }
    return red;
}

// How two pictures of one size agree: the mean difference of a channel (0 to 255) and the
// share of pixels that differ by more than 32 in some channel.
struct Agreement {
    double mean = 255;
    double farShare = 1;
};

Agreement Compare(const QImage& first, const QImage& second)
{
    Agreement result;
    if (first.isNull() || first.size() != second.size())
        return result;
    const QImage a = first.convertToFormat(QImage::Format_RGB32), b = second.convertToFormat(QImage::Format_RGB32);
    int64_t sum = 0, far = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int dr = std::abs(qRed(p[x]) - qRed(q[x])), dg = std::abs(qGreen(p[x]) - qGreen(q[x])),
                      db = std::abs(qBlue(p[x]) - qBlue(q[x]));
            sum += dr + dg + db;
            far += std::max({dr, dg, db}) > 32;
        }
    }
    const double pixels = double(int64_t(a.width()) * a.height());
    result.mean = double(sum) / (3 * pixels);
    result.farShare = double(far) / pixels;
    return result;
}

std::ostream& operator<<(std::ostream& os, const Agreement& a)
{
    return os << "mean difference " << a.mean << ", " << 100 * a.farShare << "% of the pixels far apart";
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
        ASSERT_NE(x_, nullptr) << "the test's X server (Xvfb) or its window manager (openbox) did not start";
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(home_.isValid());
        StageProgramFolder(folder_.path());
        // The user's home: the PDF printer writes into its Documents.
        ASSERT_TRUE(QDir().mkpath(Home("Documents")));
        shots_ = QDir(QCoreApplication::applicationDirPath() + "/../screenshots/endtoend").absolutePath();
        QDir().mkpath(shots_);
    }

    // A fresh copy of the staged program folder in `dir`, as an installation has it.
    void StageProgramFolder(const QString& dir) const
    {
        const auto in = [&](const QString& name) { return dir + "/" + name; };
        for (const QString& exe : {QString("VLPA"), QString("VLUtils")})
            ASSERT_TRUE(QFile::copy(staged_ + "/" + exe, in(exe))) << exe.toStdString();
        for (const QString& shared : {QString("ProgramGraphics"), QString("Help"), QString("SamplePictures")})
            ASSERT_TRUE(QFile::link(staged_ + "/" + shared, in(shared))) << shared.toStdString();
        ASSERT_TRUE(QDir().mkpath(in("MasterDB")));
        ASSERT_TRUE(QDir().mkpath(in("BackupDB")));
        for (const QString& db : {QString("MasterDB/VLPA.mdb"), QString("VLPA.mdb")}) {
            ASSERT_TRUE(QFile::copy(staged_ + "/MasterDB/VLPA.mdb", in(db))) << db.toStdString();
            QFile::setPermissions(in(db), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }

    QString Path(const QString& name) const { return folder_.filePath(name); }
    QString Home(const QString& name) const { return home_.filePath(name); }

    // Starts a program of a program folder (the first by default) on the test's X server.
    void Start(QProcess& process, const QString& exe, const QString& dir = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", x_->Name());
        env.insert("HOME", home_.path());
        env.insert("XDG_CONFIG_HOME", Home(".config"));
        env.remove("VL_FORCE_FAILURE");
        if (!cupsServer_.isEmpty())
            env.insert("CUPS_SERVER", cupsServer_);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QDir::tempPath());
        process.start((dir.isEmpty() ? folder_.path() : dir) + "/" + exe, {});
        ASSERT_TRUE(process.waitForStarted(10000)) << exe.toStdString() << " did not start";
    }

    // Starts VLPA and waits for its picture window on the screen; its rectangle.
    QRect StartAlbumProgram(QProcess& vlpa, const char* step, const QString& dir = {}) const
    {
        Start(vlpa, "VLPA", dir);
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
                WaitForCount("Velmora", 1);
                EXPECT_EQ(x_->ShownWindows("Velmora").size(), 1u) << step << ": the tutorial offer stayed after No";
                QThread::msleep(500);
                return;
            }
            QThread::msleep(50);
        }
    }

    // Step 2: the album panel's New, the name typed into the New Album dialog, three pages.
    void NewAlbumOfThreePages(const QString& albumName) const
    {
        ToToolTab(0);
        ClickTools(QPoint(16 + 44, 252 + 12));
        ASSERT_FALSE(WaitForWindow("New Album").isEmpty()) << "step 2: the New Album dialog did not show";
        x_->Key("ctrl+a");
        x_->Type(albumName);
        x_->Key("Tab");
        x_->Key("ctrl+a");
        x_->Type("3");
        x_->Key("Return");
        ASSERT_TRUE(WaitGone("New Album")) << "step 2: the New Album dialog stayed after OK";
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

    // The window titled `title` once it shows (within `ms`), or an empty rectangle.
    static QRect WaitForWindow(const char* title, int ms = 15000)
    {
        for (int waited = 0; waited < ms; waited += 50) {
            const std::vector<QRect> shown = x_->ShownWindows(title);
            if (!shown.empty()) {
                QThread::msleep(300);   // painted
                return x_->ShownWindows(title).empty() ? QRect() : x_->ShownWindows(title).front();
            }
            QThread::msleep(50);
        }
        return {};
    }

    // What shows in `area` once it has stopped changing for a moment (within `ms`), and,
    // given `unlike`, once it no longer shows that;
    // `still` sets how long it must have stopped changing.
    static QImage WaitStill(const QRect& area, int ms, const QImage& unlike = {}, int still = 400)
    {
        QImage last = x_->Screen().copy(area);
        int unchanged = 0;
        for (int waited = 0; waited < ms; waited += 200) {
            QThread::msleep(200);
            QImage now = x_->Screen().copy(area);
            unchanged = now == last && now != unlike ? unchanged + 200 : 0;
            if (unchanged >= still)
                return now;
            last = std::move(now);
        }
        return last;
    }

    // True once no window titled `title` shows (within `ms`).
    static bool WaitGone(const char* title, int ms = 30000)
    {
        for (int waited = 0; waited < ms; waited += 50) {
            if (x_->ShownWindows(title).empty())
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    // How many windows titled `title` show once there are `count` of them, or once `ms` has
    // passed.
    static size_t WaitForCount(const char* title, size_t count, int ms = 5000)
    {
        for (int waited = 0; waited < ms && x_->ShownWindows(title).size() != count; waited += 50)
            QThread::msleep(50);
        return x_->ShownWindows(title).size();
    }

    // A click on the tool window at `at` that asks a question over the picture window (a
    // window titled as the program is): the screen kept as `shot`, the question answered with
    // `key` (xdotool's name of a key or chord), and gone after the answer.
    void AnswerQuestionAfterClick(QPoint at, const char* key, const QString& shot, const std::string& step) const
    {
        ClickTools(at);
        ASSERT_EQ(WaitForCount("Velmora", 2), 2u) << step << ": no question showed";
        Keep(QRect(0, 0, 1280, 1024), shot);
        x_->Key(key);
        ASSERT_EQ(WaitForCount("Velmora", 1), 1u) << step << ": the question stayed after " << key;
        QThread::msleep(700);
    }

    // The tool window and a click on it, in the pixels of its panels.
    static QRect ToolWindow() { return WaitForWindow("Velmora Tools", 5000); }

    // The message that names where a print job's PDF files went: it shows when the job ends,
    // and Enter takes it away.
    void AcknowledgeSavedPdfs(const char* step, const char* shot)
    {
        const QRect box = WaitForWindow("Velmora Explanation", 60000);
        ASSERT_FALSE(box.isEmpty()) << step << ": no message where the PDF files went";
        if (shot)
            Keep(box, shot);
        x_->Key("Return");
        EXPECT_TRUE(WaitGone("Velmora Explanation", 5000)) << step << ": the message stayed after Enter";
    }
    static void ClickTools(QPoint at) { x_->Click(ToolWindow().topLeft() + at); }
    // Tab k of the tool window (0 album ... 6 printing): its icon.
    static void ToToolTab(int k) { ClickTools(QPoint(9 + 55 * k + 25, 20)); }

    // Rows of a query on an album database, read with the sqlite3 program; fields apart by '|',
    // or, `exact`, as SQL literals apart by ',' (numbers with all their digits).
    static QStringList Sql(const QString& database, const QString& query, bool exact = false)
    {
        QProcess sqlite;
        sqlite.start("sqlite3", QStringList{"-readonly"} + (exact ? QStringList{"-quote"} : QStringList{}) +
                                    QStringList{database, query});
        if (!sqlite.waitForFinished(30000) || sqlite.exitCode() != 0)
            return {"<sqlite3 failed: " + QString::fromUtf8(sqlite.readAllStandardError()) + ">"};
        return QString::fromUtf8(sqlite.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }

    // Keeps a file the day wrote in the build folder beside the screenshots.
    void KeepFile(const QString& path) const
    {
        const QString dir = shots_ + "/files";
        QDir().mkpath(dir);
        QFile::remove(dir + "/" + QFileInfo(path).fileName());
        QFile::copy(path, dir + "/" + QFileInfo(path).fileName());
    }

    // Drops files on the picture window's page, `at` in the window's pixels.
    static void DropOnPage(const QStringList& files, QPoint at, const char* step, bool waitForEnd = true)
    {
        const Window target = x_->FindWindow("Velmora");
        const std::vector<QRect> shown = x_->ShownWindows("Velmora");
        ASSERT_TRUE(target && !shown.empty()) << step << ": no picture window to drop on";
        std::string said;
        ASSERT_TRUE(x_->DropFiles(target, shown.front().topLeft() + at, files, waitForEnd, said))
            << step << ": dropping " << files.join(", ").toStdString() << ": " << said;
        if (waitForEnd)
            QThread::msleep(700);   // the page drawn again
    }

    // Clicks the page tab `ordinal` in the picture window's tab strip (the first tabs are
    // the arrows; each tab is 25 pixels wide).
    static void ToPageTab(const QRect& window, int ordinal)
    {
        x_->Click(window.topLeft() + QPoint(37 + 25 * ordinal, 28));
        QThread::msleep(700);
    }

    // The page on the canvas: the picture window below its title bar and tab strip.
    static QRect PageArea(const QRect& window) { return window.adjusted(0, 40, 0, 0); }

    // Answers the file dialog titled `title`: the whole name typed into its name box; for a
    // save, the type picked in its type list by the first letter of the type's description.
    static void AnswerFileDialog(const char* title, const QString& path, const QString& typeKey, const char* step)
    {
        ASSERT_FALSE(WaitForWindow(title).isEmpty()) << step << ": the dialog \"" << title << "\" did not show";
        x_->Key("ctrl+a");
        x_->Type(path);
        if (!typeKey.isEmpty()) {
            x_->Key("Tab");
            x_->Key(typeKey);
        }
        x_->Key("Return");
        ASSERT_TRUE(WaitGone(title, 10000)) << step << ": the dialog \"" << title << "\" stayed";
    }

    // Saves the page shown as an image through the page panel: the save dialog, the JPEG
    // quality (its proposal taken) and the output size at 150 dots per inch.
    void SavePageAsImage(const QString& path, bool jpeg, const char* step) const
    {
        ToToolTab(1);
        ClickTools(QPoint(238, 480));   // "Save as image"
        AnswerFileDialog("Save this page to an Image File", path, jpeg ? QString() : QString("P"), step);
        if (jpeg) {
            ASSERT_FALSE(WaitForWindow("JPEG Quality Level").isEmpty()) << step << ": no JPEG quality dialog";
            x_->Key("Return");
            ASSERT_TRUE(WaitGone("JPEG Quality Level", 5000)) << step;
        }
        ASSERT_FALSE(WaitForWindow("Image Resolution").isEmpty()) << step << ": no output size dialog";
        x_->Key("Tab");
        x_->Key("Tab");
        x_->Key("ctrl+a");
        x_->Type("150");
        x_->Key("Return");
        ASSERT_TRUE(WaitGone("Image Resolution", 5000)) << step;
        ASSERT_TRUE(WaitForFile(path, 30000)) << step << ": " << path.toStdString() << " was not written";
        // One message names the folder and the file written; Enter takes it away.
        const QRect saved = WaitForWindow("Velmora Explanation", 10000);
        ASSERT_FALSE(saved.isEmpty()) << step << ": no message naming the file saved";
        x_->Key("Return");
        EXPECT_TRUE(WaitGone("Velmora Explanation", 5000)) << step << ": the message stayed after Enter";
    }

    // Waits for a file to be there and to keep its size for a moment; for a PDF, to end in
    // its end-of-file marker.
    static bool WaitForFile(const QString& path, int ms)
    {
        qint64 last = -1;
        for (int waited = 0; waited < ms; waited += 100) {
            QFileInfo info(path);
            if (info.exists() && info.size() > 0 && info.size() == last) {
                if (!path.endsWith(".pdf"))
                    return true;
                QFile file(path);
                if (file.open(QIODevice::ReadOnly)) {
                    file.seek(std::max<qint64>(0, file.size() - 1024));
                    if (file.readAll().contains("%%EOF"))
                        return true;
                }
            }
            last = info.exists() ? info.size() : -1;
            QThread::msleep(100);
        }
        return false;
    }

    // Runs a program (pdfinfo, pdftoppm): its output, or "<failed: ...>" with what it said.
    static QString Run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return "<failed: " + program + " " + QString::fromUtf8(p.readAllStandardError()) + ">";
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // What the album database holds of albums, pages, elements and caption formats, every
    // field but the album's modification time (which the end of a run stamps), numbers with
    // all their digits, one row a line; and the album used last.
    static QStringList Snapshot(const QString& database)
    {
        QStringList rows;
        const auto add = [&](const QString& table, const QString& query) {
            for (const QString& row : Sql(database, query, true))
                rows << table + "|" + row;
        };
        add("tblUniqueInfo", "SELECT LastAlbumID FROM tblUniqueInfo");
        add("tblAlbum", "SELECT ID, Name, WhenCreated, Notes, DefBgTransparent, DefBgRed, DefBgGreen, DefBgBlue, "
                        "DefCaptionStyleID, DefPageNumber, PageOfPage, PrinterDetails, AlbumTitle, PrintDate, "
                        "IsDeleted FROM tblAlbum ORDER BY ID");
        for (const char* table : {"tblPage", "tblPageElement", "tblImageClip", "tblImageFrame", "tblSourceImage",
                                  "tblCaption", "tblCaptionExtra", "tblCaptionStyle"})
            add(table, QString("SELECT * FROM %1 ORDER BY ID").arg(table));
        return rows;
    }

    // The centre of a control of the utilities, placed in twips (15 to a pixel) in `window`.
    static QPoint Twips(const QRect& window, int left, int top, int width, int height)
    {
        return window.topLeft() + QPoint((left + width / 2) / 15, (top + height / 2) / 15);
    }

    // The first file matching `pattern` in `folder` once there (within `ms`), or "".
    static QString WaitForMatch(const QString& folder, const QString& pattern, int ms)
    {
        for (int waited = 0; waited < ms; waited += 100) {
            const QStringList found = QDir(folder).entryList({pattern}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
            if (!found.isEmpty())
                return folder + "/" + found.front();
            QThread::msleep(100);
        }
        return {};
    }

    static XServer* x_;
    // The print system the programs reach (CUPS_SERVER); theirs by default.
    QString cupsServer_;
    QString staged_;
    QString shots_;
    QTemporaryDir folder_;
    QTemporaryDir home_;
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

// On a desktop with a window manager: at first start and after Reset windows the tool window
// and the picture window stand side by side where the program puts them; the refusal of a
// 10 x 10 picture shown while the progress window is up lies above it, titled, and takes the
// keyboard; the question before deleting an album, closed with Alt+F4, is answered as Cancel
// is and the album stays.
TEST_F(Day, WindowsPlacedAMessageAboveTheProgressWindowAndAQuestionClosedWithAltF4)
{
    const QRect screen(0, 0, 1280, 1024);
    ASSERT_TRUE(x_->CanClick()) << "the X server offers no input extension";
    QImage tiny(10, 10, QImage::Format_RGB32);
    tiny.fill(Qt::red);
    ASSERT_TRUE(tiny.save(Home("Tiny.png")));
    {
        QProcess vlpa;
        const QRect window = StartAlbumProgram(vlpa, "first start");
        ASSERT_FALSE(window.isEmpty());
        DeclineTutorial(window, "first start");
        const QRect tools = ToolWindow();
        Keep(screen, "WmFirstStart.png");
        EXPECT_EQ(tools.topLeft(), QPoint(0, 0)) << "the tool window is not at the top left (WmFirstStart.png)";
        EXPECT_EQ(window.topLeft(), QPoint(tools.right() + 1, tools.top()))
            << "the picture window does not stand beside the tool window (WmFirstStart.png)";
        EXPECT_FALSE(window.intersects(tools)) << "the two windows overlap (WmFirstStart.png)";
        // Dragged down by its title bar, then put back by the printing panel's Reset windows.
        x_->Drag(tools.topLeft() + QPoint(100, 46), tools.topLeft() + QPoint(100, 346));
        const QRect dragged = ToolWindow();
        EXPECT_EQ(dragged.topLeft(), tools.topLeft() + QPoint(0, 300)) << "the tool window was not dragged";
        ToToolTab(6);
        ClickTools(QPoint(220 + 44, 294 + 10));   // Reset windows
        QThread::msleep(500);
        EXPECT_EQ(ToolWindow(), tools) << "Reset windows did not put the tool window back";
        EXPECT_EQ(x_->ShownWindows("Velmora").front(), window) << "Reset windows moved the picture window";
        ToToolTab(0);

        // The refusal, while the adding shows the progress window.
        DropOnPage({Home("Tiny.png")}, QPoint(300, 300), "the tiny picture", false);
        const QRect refusal = WaitForWindow("Velmora Explanation");
        ASSERT_FALSE(refusal.isEmpty()) << "no refusal titled \"Velmora Explanation\" showed";
        const Window progress = x_->FindWindow("Operation in Progress");
        ASSERT_NE(progress, Window(0)) << "the refusal showed after the progress window went";
        Keep(screen, "WmRefusalAboveProgress.png");
        EXPECT_GT(x_->StackPlace(x_->FindWindow("Velmora Explanation")), x_->StackPlace(progress))
            << "the refusal lies under the progress window (WmRefusalAboveProgress.png)";
        x_->Key("Return");
        EXPECT_TRUE(WaitGone("Velmora Explanation", 5000)) << "the refusal did not take the keyboard's Return";
        EXPECT_TRUE(WaitGone("Operation in Progress", 10000)) << "the progress window stayed after the refusal";

        // A second album, and the question before deleting it closed through the window manager.
        ASSERT_NO_FATAL_FAILURE(NewAlbumOfThreePages("Closed question"));
        QThread::msleep(700);
        ToToolTab(0);
        // The album panel's Delete.
        ASSERT_NO_FATAL_FAILURE(AnswerQuestionAfterClick(QPoint(108 + 44, 280 + 12), "alt+F4",
                                                         "WmDeleteQuestion.png", "deleting the album"));
        Keep(screen, "WmAfterAltF4.png");
        CloseWithCloseButton(vlpa, window, "the end");
        if (vlpa.state() != QProcess::NotRunning) {
            vlpa.kill();
            vlpa.waitForFinished(10000);
        }
    }
    EXPECT_EQ(Sql(Path("VLPA.mdb"), "SELECT Name FROM tblAlbum WHERE IsDeleted = 0 ORDER BY ID"),
              QStringList({"My Album", "Closed question"}))
        << "the album was deleted after Alt+F4 on the question";
    EXPECT_EQ(Sql(Path("VLPA.mdb"), "SELECT COUNT(*) FROM tblSourceImage WHERE FileName = 'Tiny.png'"),
              QStringList("0"))
        << "the refused picture was added";
}

// A crash while pictures are being added: VLPA killed outright in the middle of a drop of
// many files leaves its lock and the database's log; the next start opens the database as it
// is, without restoring a copy, with every picture added before the kill whole and none half.
TEST_F(Day, AProgramKilledWhileAddingPicturesStartsAgainWithoutARestore)
{
    // Sixty pictures, so that the adding takes a while.
    constexpr int kCount = 60;
    QStringList files, names;
    ASSERT_TRUE(QDir().mkpath(Home("Holiday")));
    for (int i = 1; i <= kCount; ++i) {
        const QString name = QString("Beach%1.jpg").arg(i, 2, 10, QChar('0'));
        ASSERT_TRUE(QFile::copy(Path("SamplePictures/Hills.jpg"), Home("Holiday/" + name)));
        files << Home("Holiday/" + name);
        names << name;
    }
    {
        SCOPED_TRACE("step 7: start before the kill");
        QProcess vlpa;
        const QRect window = StartAlbumProgram(vlpa, "step 7");
        ASSERT_FALSE(window.isEmpty());
        DeclineTutorial(window, "step 7");
        // Each picture is added in a transaction of its own, which the database's log takes
        // in: the kill comes once the log has changed eight times (or 0.3 s after its
        // first change), while the adding goes on.
        const QString log = Path("VLPA.mdb-wal");
        const auto stamp = [&] {
            const QFileInfo info(log);
            return std::make_pair(info.size(), info.exists() ? info.lastModified().toMSecsSinceEpoch() : 0);
        };
        auto seen = stamp();
        DropOnPage(files, QPoint(100, 100), "step 7", false);
        int changes = 0;
        QElapsedTimer sinceFirst;
        for (int i = 0; i < 5000 && changes < 8 && !(changes > 0 && sinceFirst.elapsed() > 300); ++i) {
            if (const auto now = stamp(); now != seen) {
                seen = now;
                if (changes++ == 0)
                    sinceFirst.start();
            }
            QThread::usleep(1000);
        }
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
    const QString db = Path("VLPA.mdb");
    EXPECT_EQ(Sql(db, "PRAGMA integrity_check"), QStringList("ok")) << "step 7: the database after the kill";
    EXPECT_EQ(LastAlbumName(), "My Album") << "step 7";

    // The pictures there are the first ones of the drop, in its order, each with its element,
    // clip, frame and file rows; nothing else.
    const QStringList added = Sql(db, "SELECT s.FileName FROM tblPageElement e "
                                      "JOIN tblImageClip c ON c.PageElementID = e.ID "
                                      "JOIN tblImageFrame f ON f.ImageClipID = c.ID "
                                      "JOIN tblSourceImage s ON s.ID = c.SourceImageID ORDER BY e.ID");
    const int k = int(added.size());
    EXPECT_EQ(added, names.mid(0, k)) << "step 7: the pictures after the kill are not the first of the drop";
    for (const char* table : {"tblPageElement", "tblImageClip", "tblImageFrame", "tblSourceImage"})
        EXPECT_EQ(Sql(db, QString("SELECT COUNT(*) FROM %1").arg(table)), QStringList(QString::number(k)))
            << "step 7: " << table << " holds a row of a picture that is not whole";
    EXPECT_GT(k, 0) << "step 7: the kill came before the first picture was added";
    EXPECT_LT(k, kCount) << "step 7: the kill came after the adding had ended";
    std::cout << "[ step 7 ] " << k << " of " << kCount << " pictures were added before the kill" << std::endl;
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

// The printer chosen on the printing panel, through a print system of the test's own (CUPS
// with two queues that write PDF files, the first the system default): after a new start the
// second queue is the one chosen, and a page printed reaches its file through CUPS. With
// "Remember Printer Settings" cleared, the next start removes the printer's saved settings.
TEST_F(Day, ThePrinterChosenIsChosenAgainAtTheNextStartAndItsSettingsGoWhenNotRemembered)
{
    OwnCups cups;
    QString why;
    ASSERT_TRUE(cups.Start({"PdfQueueOne", "PdfQueueTwo"}, why)) << "CUPS did not start: " << why.toStdString();
    cupsServer_ = cups.Socket();
    const QString settings = Path("VLP_PdfQueueTwo.dat");
    const QString database = Path("VLPA.mdb");
    // The printing panel's printer list, its Print button, its "Remember Printer Settings" box
    // and its "Default printer settings" button, in the tool window's pixels.
    const QPoint printerList(200, 130), print(318, 86), remember(111, 447), restore(179, 473);

    {
        QProcess vlpa;
        const QRect window = StartAlbumProgram(vlpa, "first start");
        ASSERT_FALSE(window.isEmpty());
        DeclineTutorial(window, "first start");
        ToToolTab(6);
        Keep(ToolWindow(), "PrinterFirstStart.png");
        ClickTools(printerList);
        QThread::msleep(500);
        Keep(QRect(0, 0, 1280, 1024), "PrinterListOpen.png");
        x_->Key("Down");
        x_->Key("Return");
        QThread::msleep(1500);
        Keep(ToolWindow(), "PrinterSecondChosen.png");
        // The printer's settings saved in the program folder, as the panel keeps them.
        ClickTools(restore);
        EXPECT_TRUE(WaitForFile(settings, 10000)) << "the settings of the second queue were not saved";
        CloseWithCloseButton(vlpa, window, "first start");
    }
    EXPECT_EQ(Sql(database, "SELECT PrinterName FROM tblUniqueInfo"), QStringList{"PdfQueueTwo"});
    ASSERT_TRUE(QFile::exists(settings));

    {
        QProcess vlpa;
        const QRect window = StartAlbumProgram(vlpa, "second start");
        ASSERT_FALSE(window.isEmpty());
        DeclineTutorial(window, "second start");
        // A picture on the page: a blank page is not printed.
        ASSERT_TRUE(QFile::copy(Path("SamplePictures/Hills.jpg"), Home("Hills.jpg")));
        DropOnPage({Home("Hills.jpg")}, QPoint(200, 200), "second start");
        ToToolTab(6);
        Keep(ToolWindow(), "PrinterSecondStart.png");
        ClickTools(print);
        EXPECT_TRUE(WaitForFile(cups.Output("PdfQueueTwo"), 60000))
            << "the page printed did not reach the second queue's file; the first queue's file "
            << (QFile::exists(cups.Output("PdfQueueOne")) ? "was" : "was not") << " written\n"
            << cups.LogTail().toStdString();
        EXPECT_FALSE(QFile::exists(cups.Output("PdfQueueOne"))) << "the page went to the system default";
        if (QFile::exists(cups.Output("PdfQueueTwo"))) {
            KeepFile(cups.Output("PdfQueueTwo"));
            EXPECT_TRUE(Run("pdfinfo", {cups.Output("PdfQueueTwo")}).contains(QRegularExpression("Pages:\\s+1\\n")))
                << Run("pdfinfo", {cups.Output("PdfQueueTwo")}).toStdString();
        }
        ClickTools(remember);
        QThread::msleep(1500);
        Keep(ToolWindow(), "PrinterNotRemembered.png");
        CloseWithCloseButton(vlpa, window, "second start");
    }
    EXPECT_EQ(Sql(database, "SELECT SavePrnSettings FROM tblUniqueInfo"), QStringList{"0"});

    {
        QProcess vlpa;
        const QRect window = StartAlbumProgram(vlpa, "third start");
        ASSERT_FALSE(window.isEmpty());
        DeclineTutorial(window, "third start");
        EXPECT_FALSE(QFile::exists(settings)) << "the settings not to be remembered were kept";
        CloseWithCloseButton(vlpa, window, "third start");
    }
    EXPECT_EQ(Sql(database, "SELECT PrinterName FROM tblUniqueInfo"), QStringList{"PdfQueueTwo"});
    cupsServer_.clear();
}

// Pictures damaged since the album was last open: the next start tells them in one message
// once the picture window shows (not over the splash, not one box a picture), with the window
// drawn whole behind it; the page shown again tells nothing more.
TEST_F(Day, PicturesDamagedSinceTheLastRunAreToldInOneMessageOnceTheWindowShows)
{
    const QStringList pictures = {Home("One.jpg"), Home("Two.png")};
    ASSERT_TRUE(QFile::copy(Path("SamplePictures/Hills.jpg"), pictures[0]));
    ASSERT_TRUE(QFile::copy(Path("SamplePictures/Lighthouse.png"), pictures[1]));
    {
        QProcess vlpa;
        const QRect window = StartAlbumProgram(vlpa, "first start");
        ASSERT_FALSE(window.isEmpty());
        DeclineTutorial(window, "first start");
        DropOnPage(pictures, QPoint(200, 200), "first start");
        CloseWithCloseButton(vlpa, window, "first start");
    }
    for (const QString& path : pictures) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("damaged");
    }
    QProcess vlpa;
    const QRect window = StartAlbumProgram(vlpa, "second start");
    ASSERT_FALSE(window.isEmpty());
    const QRect box = WaitForWindow("Velmora Explanation", 30000);
    ASSERT_FALSE(box.isEmpty()) << "the damaged pictures were not told";
    QThread::msleep(1000);
    const QImage screen = Keep(QRect(0, 0, 1280, 1024), "DamagedPicturesToldOnce.png");
    EXPECT_EQ(x_->ShownWindows("Velmora Explanation").size(), 1u);
    // The picture window's title bar is drawn behind the message (not left unpainted).
    const QImage title = screen.copy(window.x(), window.y(), window.width(), 12);
    int black = 0;
    for (int y = 0; y < title.height(); ++y)
        for (int x = 0; x < title.width(); ++x)
            black += (title.pixel(x, y) & 0xffffff) == 0;
    EXPECT_LT(black, title.width() * title.height() / 2) << "the picture window's title bar is not drawn";
    x_->Key("Return");
    ASSERT_TRUE(WaitGone("Velmora Explanation", 5000));
    ToPageTab(window, 1);
    QThread::msleep(1500);
    EXPECT_TRUE(x_->ShownWindows("Velmora Explanation").empty()) << "the pictures were told again";
    CloseWithCloseButton(vlpa, window, "second start");
}

// The album panel's New, again and again on fresh program folders: VLPA stays after the New
// Album dialog's OK and shows the new album. Not part of the day in CI (it takes a while):
// run with --gtest_also_run_disabled_tests; VL_DAY_LOOPS sets the number of rounds (20).
TEST_F(Day, DISABLED_NewAlbumAgainAndAgain)
{
    const QString albumName = QString::fromUtf8("Holiday 2026 <b>\u00e9</b>");
    const int rounds = qEnvironmentVariableIsSet("VL_DAY_LOOPS") ? qEnvironmentVariableIntValue("VL_DAY_LOOPS") : 20;
    for (int round = 1; round <= rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        StageProgramFolder(dir.path());
        QProcess vlpa;
        const QRect window = StartAlbumProgram(vlpa, "step 2", dir.path());
        ASSERT_FALSE(window.isEmpty());
        DeclineTutorial(window, "step 2");
        ASSERT_NO_FATAL_FAILURE(NewAlbumOfThreePages(albumName));
        // The test runs no event loop, so the process's end is seen only by waiting for it.
        if (vlpa.waitForFinished(3000) || vlpa.state() == QProcess::NotRunning) {
            QFile log(QDir(dir.path()).filePath("VLError.Log"));
            const QByteArray report = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray("(none)");
            // Kept for a look: the program writes its error log and any core dump there.
            dir.setAutoRemove(false);
            FAIL() << "step 2: VLPA ended after the New Album dialog's OK, "
                   << (vlpa.exitStatus() == QProcess::CrashExit ? "crashed" : "exit " + std::to_string(vlpa.exitCode()))
                   << ", saying: " << vlpa.readAllStandardError().constData() << "; its error log: " << report.constData()
                   << "; its program folder is kept in " << dir.path().toStdString();
        }
        EXPECT_FALSE(x_->ShownWindows("Velmora").empty()) << "step 2: the picture window is gone";
        Keep(QRect(0, 0, 1280, 1024), QString("LoopNewAlbum%1.png").arg(round));
        CloseWithCloseButton(vlpa, window, "step 2");
        if (vlpa.state() != QProcess::NotRunning) {
            vlpa.kill();
            vlpa.waitForFinished(10000);
        }
    }
}

// A user's whole day with a holiday album: a new album of three pages, four pictures added
// through the file dialog, lined up and tiled, one cropped, one given a cut-out shape and a
// red frame, a caption in a format saved as "Beach"; one picture dragged onto page tab 2; the
// pictures left on page 1 turned, flipped and greyed, brightened and sharpened; page 3
// deleted and page 2 locked; pages 1 and 2 printed to the PDF printer straight and at 150
// dots per inch, page 1 saved as PNG and JPEG; the program closed and started again; then
// the utilities export, compact and bundle the album, and a second program folder reads the
// bundle and shows it.
TEST_F(Day, AHolidayAlbumMadePrintedSavedAndBundled)
{
    const QString albumName = QString::fromUtf8("Holiday 2026 <b>\u00e9</b>");
    const QString captionText = QString::fromUtf8("Day one at the sea \u2014 \u00fc \u00df");
    const QString samples = Path("SamplePictures");
    const QRect screen(0, 0, 1280, 1024);
    ASSERT_TRUE(x_->CanClick()) << "the X server offers no input extension";
    ASSERT_TRUE(QDir().mkpath(Home("Pictures")));
    QRect window;
    QImage page1;
    {
        QProcess vlpa;
        window = StartAlbumProgram(vlpa, "step 1");
        ASSERT_FALSE(window.isEmpty());
        DeclineTutorial(window, "step 1");

        // Step 2: the album panel's New.
        ASSERT_NO_FATAL_FAILURE(NewAlbumOfThreePages(albumName));
        QThread::msleep(1000);
        Keep(screen, "Step2NewAlbum.png");

        // Step 3: four sample pictures added at once through the picture panel's Add button
        // and its file dialog, which opens on the sample pictures; lined up by their tops and
        // tiled.
        ToPageTab(window, 1);
        ToToolTab(2);
        const QImage empty = x_->Screen().copy(PageArea(window));
        ClickTools(QPoint(156 + 60, 59 + 15));   // Add
        AnswerFileDialog("Add one or more photos to this page",
                         "\"Hills.jpg\" \"Lighthouse.png\" \"Meadow.tif\" \"GreyDay.bmp\"", {}, "step 3");
        const QImage added = WaitStill(PageArea(window), 30000, empty);
        Keep(screen, "Step3Added.png");
        EXPECT_GT(DifferingShare(empty, added), 0.05) << "step 3: the page looks empty after the add (Step3Added.png)";
        ToToolTab(4);
        // A click on the tool window, and the page once it shows the outcome.
        const auto onPage = [&](QPoint at, int ms = 15000) {
            const QImage before = x_->Screen().copy(PageArea(window));
            ClickTools(at);
            return WaitStill(PageArea(window), ms, before);
        };
        // A click on the tool window that shows its outcome somewhere on the screen.
        const auto onScreen = [&](QPoint at) {
            const QImage before = x_->Screen();
            ClickTools(at);
            WaitStill(screen, 5000, before);
        };
        // A picture picked on the page, its outline shown, and the tool window's tab `tab`.
        const auto pick = [&](QPoint at, int tab) {
            const QImage before = x_->Screen().copy(PageArea(window));
            x_->Click(window.topLeft() + at);
            WaitStill(PageArea(window), 5000, before);
            ToToolTab(tab);
            WaitStill(ToolWindow(), 3000);
        };
        const QImage selected = onPage(QPoint(350, 86));   // select all
        const QImage aligned = onPage(QPoint(202, 143));   // top edges
        aligned.save(shots_ + "/Step3Aligned.png");
        EXPECT_GT(DifferingShare(selected, aligned), 0.01)
            << "step 3: Select All and Top edges on the align panel moved no picture (Step3Added.png, "
               "Step3Aligned.png)";
        onPage(QPoint(250, 478));   // tile
        onPage(QPoint(350, 105));   // select none
        Keep(screen, "Step3Tiled.png");

        // The meadow (lower left) cropped on the picture panel's crop widget: the frame drawn
        // in four steps from every side, then its top edge lowered three steps.
        pick(QPoint(140, 500), 2);
        Keep(QRect(0, 0, 400, 570), "Step3MeadowBound.png");
        for (int i = 0; i < 4; ++i)
            onScreen(QPoint(16 + 16, 527 + 16));   // zoom in
        for (int i = 0; i < 3; ++i)
            onScreen(QPoint(176 + 10, 503 + 10));   // top edge down
        Keep(screen, "Step3Cropped.png");
        // The grey day (upper left) given the first recently used cut-out shape.
        {
            const QImage before = x_->Screen().copy(PageArea(window));
            x_->Click(window.topLeft() + QPoint(190, 190));
            WaitStill(PageArea(window), 5000, before);
        }
        onPage(QPoint(58 + 20, 145 + 20));
        Keep(screen, "Step3Shaped.png");
        x_->Click(window.topLeft() + QPoint(600, 900));   // the empty page: nothing selected
        QThread::msleep(700);
        Keep(PageArea(window), "Step3Page1.png");

        // A caption, centred, its format saved as "Beach".
        ToToolTab(3);
        onPage(QPoint(62 + 44, 62 + 12));   // new caption
        ClickTools(QPoint(16 + 184, 94 + 78));   // its text
        const QImage untyped = x_->Screen().copy(PageArea(window));
        x_->Key("ctrl+a");
        x_->Type(captionText);
        WaitStill(PageArea(window), 10000, untyped);   // drawn again after a pause in the typing
        ClickTools(QPoint(165 + 40, 378 + 12));   // centred
        QThread::msleep(500);
        ClickTools(QPoint(62 + 44, 498 + 12));   // save the format
        ASSERT_FALSE(WaitForWindow("Save Current Format").isEmpty()) << "step 3: no Save Current Format dialog";
        x_->Type("Beach");
        x_->Key("Return");
        ASSERT_TRUE(WaitGone("Save Current Format", 5000)) << "step 3: the Save Current Format dialog stayed";
        QThread::msleep(700);
        Keep(screen, "Step3Caption.png");

        // Step 4: the lighthouse dragged onto page tab 2, page 3 deleted, page 2 locked.
        const QImage beforeDrag = x_->Screen().copy(PageArea(window));
        x_->Drag(window.topLeft() + QPoint(375, 480), window.topLeft() + QPoint(37 + 25 * 2, 28));
        QThread::msleep(1000);
        if (x_->ShownWindows("Velmora").size() > 1) {   // the move asked about
            Keep(screen, "Step4MoveQuestion.png");
            x_->Key("Return");
            WaitForCount("Velmora", 1);
            QThread::msleep(1000);
        }
        x_->Click(window.topLeft() + QPoint(600, 900));   // the empty page: nothing selected
        QThread::msleep(700);
        const QImage afterDrag = Keep(PageArea(window), "Step4Page1.png");
        EXPECT_GT(DifferingShare(beforeDrag, afterDrag), 0.05)
            << "step 4: page 1 looks the same after the lighthouse was dragged to page tab 2 (Step3Page1.png, "
               "Step4Page1.png)";

        // The pictures left on page 1, each picked on the page first: the hills turned a
        // quarter, the grey day flipped and grey, the meadow brighter and sharpened.
        pick(QPoint(515, 250), 5);
        onPage(QPoint(112 + 45 + 20, 164 + 14));   // 90 degrees
        pick(QPoint(100, 250), 5);
        onPage(QPoint(110 + 30, 224 + 12));   // flip across
        onPage(QPoint(156 + 40, 391 + 12));   // grey
        // The shaped grey day framed: 0.1 inch of matting typed, its colour made red in the
        // colour dialog (red, green and blue typed in their boxes).
        const QImage unframed = x_->Screen().copy(PageArea(window));
        ClickTools(QPoint(124 + 40, 119 + 12));   // matting width
        ASSERT_FALSE(WaitForWindow("Enter a Length").isEmpty()) << "step 3: no dialog for the matting width";
        x_->Key("ctrl+a");
        x_->Type("0.1");
        x_->Key("Return");
        ASSERT_TRUE(WaitGone("Enter a Length", 5000)) << "step 3: the matting width dialog stayed";
        const QImage greyFrame = WaitStill(PageArea(window), 10000, unframed);
        ClickTools(QPoint(239 + 25, 114 + 17));   // matting colour
        ASSERT_FALSE(WaitForWindow("Select Color").isEmpty()) << "step 3: no colour dialog for the matting";
        for (const auto& [box, value] : {std::pair("alt+r", "255"), std::pair("alt+g", "0"), std::pair("alt+u", "0")}) {
            x_->Key(box);
            x_->Key("ctrl+a");
            x_->Type(value);
        }
        Keep(screen, "Step3MattingColour.png");
        x_->Key("Return");
        ASSERT_TRUE(WaitGone("Select Color", 5000)) << "step 3: the colour dialog stayed";
        WaitStill(PageArea(window), 10000, greyFrame);
        const QImage framed = Keep(screen, "Step3Framed.png").copy(PageArea(window));
        EXPECT_GT(RedPixels(framed) - RedPixels(unframed), 1000)
            << "step 3: no red frame appeared around the grey day (Step3Framed.png)";
        pick(QPoint(140, 520), 5);
        onPage(QPoint(127 + 185, 273 + 8));   // brightness up a page
        {
            const QRect tools = ToolWindow();
            const QImage before = x_->Screen().copy(tools);
            ClickTools(QPoint(21 + 10, 353 + 8));   // sharpen, by nothing yet: only the panel shows it
            WaitStill(tools, 5000, before);
        }
        onPage(QPoint(127 + 185, 346 + 8));   // sharpen up a page
        Keep(screen, "Step3Effects.png");
        // Each pick brought its picture to the top, over the caption: the caption panel's
        // "To top" lifts the captions above them again.
        x_->Click(window.topLeft() + QPoint(600, 900));
        QThread::msleep(700);
        const QImage captionUnder = x_->Screen().copy(PageArea(window));
        ToToolTab(3);
        ClickTools(QPoint(250 + 44, 62 + 12));   // captions to the top
        const QImage captionOver = WaitStill(PageArea(window), 5000, captionUnder);
        captionOver.save(shots_ + "/Step3Page1Final.png");
        EXPECT_GT(DifferingShare(captionUnder, captionOver), 0.001)
            << "step 3: the caption did not come up over the pictures (Step3Effects.png, Step3Page1Final.png)";
        ToPageTab(window, 2);
        Keep(screen, "Step4Page2.png");
        ToPageTab(window, 3);
        ToToolTab(1);
        // The page panel's Delete page, answered Yes.
        ASSERT_NO_FATAL_FAILURE(
            AnswerQuestionAfterClick(QPoint(238, 208), "Return", "Step4DeletePage.png", "step 4: deleting page 3"));
        ToPageTab(window, 2);
        ClickTools(QPoint(314, 208));   // lock page
        QThread::msleep(700);
        Keep(screen, "Step4Page2Locked.png");
        // The album's summary names it as it was typed.
        ToToolTab(0);
        ClickTools(QPoint(156 + 44, 499 + 12));   // Summary
        const QRect summary = WaitForWindow("Album Recap");
        ASSERT_FALSE(summary.isEmpty()) << "step 4: the album summary did not show";
        Keep(summary, "Step4Summary.png");
        x_->Click(QPoint(summary.center().x(), summary.top() + 399 + 12));   // Done, centred under the console
        ASSERT_TRUE(WaitGone("Album Recap", 5000)) << "step 4: the album summary stayed after Done";

        // Page 1 as step 4 left it, nothing selected: what the second start and the second
        // program folder must show again. (Step 3's own page 1 cannot serve: the lighthouse
        // left it in step 4.)
        ToPageTab(window, 1);
        x_->Click(window.topLeft() + QPoint(600, 900));
        page1 = WaitStill(PageArea(window), 5000);
        page1.save(shots_ + "/Step4Page1Final.png");

        // Step 5: pages 1 to 2 printed, straight and rendered at 150 dots per inch first.
        ToToolTab(6);
        ClickTools(QPoint(247, 82));    // last page up: 1 to 2
        Keep(QRect(0, 0, 400, 570), "Step5PrintRange.png");
        ClickTools(QPoint(318, 86));    // Print
        for (const char* name : {"VLPage 1.pdf", "VLPage 2.pdf"})
            EXPECT_TRUE(WaitForFile(Home(QString("Documents/") + name), 60000))
                << "step 5: the straight print did not write " << name;
        AcknowledgeSavedPdfs("step 5 (straight)", "Step5PdfSaved.png");
        ClickTools(QPoint(111, 433));   // Virtual Print Rendering
        ClickTools(QPoint(318, 86));
        for (const char* name : {"VLPage 1 (2).pdf", "VLPage 2 (2).pdf"})
            EXPECT_TRUE(WaitForFile(Home(QString("Documents/") + name), 60000))
                << "step 5: the print at 150 dpi did not write " << name;
        AcknowledgeSavedPdfs("step 5 (at 150 dpi)", nullptr);
        SavePageAsImage(Home("Pictures/Page1.png"), false, "step 5 (PNG)");
        SavePageAsImage(Home("Pictures/Page1.jpg"), true, "step 5 (JPEG)");
        Keep(screen, "Step5Saved.png");

        CloseWithCloseButton(vlpa, window, "step 6");
        if (vlpa.state() != QProcess::NotRunning) {
            vlpa.kill();
            vlpa.waitForFinished(10000);
        }
    }

    // Step 5's files, read by programs of their own: poppler for the PDFs, Qt's readers for
    // the images.
    {
        SCOPED_TRACE("step 5: the files written");
        for (const char* name : {"VLPage 1.pdf", "VLPage 2.pdf", "VLPage 1 (2).pdf", "VLPage 2 (2).pdf"}) {
            const QString pdf = Home(QString("Documents/") + name);
            KeepFile(pdf);
            const QString info = Run("pdfinfo", {pdf});
            EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << name << ": " << info.toStdString();
            EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+(595|612)\\.?\\d* x (842|792)")))
                << name << " is not a sheet of A4 or Letter: " << info.toStdString();
        }
        const QImage png(Home("Pictures/Page1.png"));
        const QImage jpeg(Home("Pictures/Page1.jpg"));
        KeepFile(Home("Pictures/Page1.png"));
        KeepFile(Home("Pictures/Page1.jpg"));
        ASSERT_FALSE(png.isNull()) << "the PNG of page 1 cannot be read";
        ASSERT_FALSE(jpeg.isNull()) << "the JPEG of page 1 cannot be read";
        EXPECT_EQ(jpeg.size(), png.size()) << "the PNG and the JPEG of page 1 differ in size";
        // The grey day, grey and 4 by 3 inches in the printable area's top left corner: its only
        // red is its frame.
        EXPECT_GT(RedPixels(png.copy(0, 0, 4 * 150, 3 * 150)), 1000) << "the PNG of page 1 lacks the grey day's red frame";
        const Agreement jpegToPng = Compare(jpeg, png);
        EXPECT_LT(jpegToPng.mean, 4.0) << "the JPEG and the PNG of page 1: " << jpegToPng;
        // The sheets drawn at 300 dpi; the printable area lies inside quarter-inch margins.
        for (const char* name : {"VLPage 1 (2).pdf", "VLPage 1.pdf"}) {
            const QString prefix = Home(QString("sheet") + (QString(name).contains("(2)") ? "150" : "Straight"));
            const QString drawn = Run("pdftoppm", {"-r", "300", "-png", "-singlefile",
                                                   Home(QString("Documents/") + name), prefix});
            EXPECT_FALSE(drawn.startsWith("<failed")) << drawn.toStdString();
            const QImage sheet(prefix + ".png");
            ASSERT_FALSE(sheet.isNull()) << "pdftoppm drew no picture of " << name;
            KeepFile(prefix + ".png");
            const QImage printable = sheet.copy(75, 75, 2 * png.width(), 2 * png.height())
                                         .scaled(png.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const Agreement printToPng = Compare(printable, png);
            EXPECT_LT(printToPng.mean, 4.0) << name << " and the PNG of page 1: " << printToPng;
            EXPECT_LT(printToPng.farShare, 0.03) << name << " and the PNG of page 1: " << printToPng;
        }
        // Page 2 carries the lighthouse.
        for (const char* name : {"VLPage 2.pdf", "VLPage 2 (2).pdf"}) {
            const QString prefix = Home("page2");
            const QString drawn =
                Run("pdftoppm", {"-r", "50", "-png", "-singlefile", Home(QString("Documents/") + name), prefix});
            EXPECT_FALSE(drawn.startsWith("<failed")) << drawn.toStdString();
            const QImage sheet(prefix + ".png");
            QImage white(sheet.size(), QImage::Format_RGB32);
            white.fill(Qt::white);
            EXPECT_GT(DifferingShare(sheet, white), 0.03) << name << " is (nearly) blank";
        }
    }

    // The album database after the close, read with sqlite3.
    const QString db = Path("VLPA.mdb");
    KeepFile(db);
    const QStringList albums = Sql(db, "SELECT ID, Name FROM tblAlbum WHERE IsDeleted = 0 ORDER BY ID");
    EXPECT_EQ(albums, QStringList({"1|My Album", "2|" + albumName}))
        << "step 2: the albums in the database: " << albums.join("; ").toStdString();
    EXPECT_EQ(Sql(db, "SELECT LastAlbumID FROM tblUniqueInfo"), QStringList("2")) << "step 2: the album used last";
    EXPECT_EQ(Sql(db, "SELECT OpenDialogDir FROM tblUniqueInfo"), QStringList(samples))
        << "step 3: the file dialog's folder for the next add";
    EXPECT_EQ(Sql(db, "SELECT Ordinal, Locked FROM tblPage WHERE AlbumID = 2 ORDER BY Ordinal"),
              QStringList({"1|0", "2|1"}))
        << "step 4: pages 1 and 2 left, page 2 locked";
    EXPECT_EQ(Sql(db, "SELECT p.Ordinal, s.FileName FROM tblPageElement e JOIN tblPage p ON p.ID = e.PageID "
                      "JOIN tblImageClip c ON c.PageElementID = e.ID JOIN tblSourceImage s ON s.ID = c.SourceImageID "
                      "WHERE p.AlbumID = 2 ORDER BY p.Ordinal, s.FileName"),
              QStringList({"1|GreyDay.bmp", "1|Hills.jpg", "1|Meadow.tif", "2|Lighthouse.png"}))
        << "step 3/4: the pictures of the album's pages";
    EXPECT_EQ(Sql(db, "SELECT c.Text FROM tblCaption c JOIN tblPageElement e ON e.ID = c.PageElementID "
                      "JOIN tblPage p ON p.ID = e.PageID WHERE p.AlbumID = 2 AND p.Ordinal = 1"),
              QStringList(captionText))
        << "step 3: the caption of page 1";
    EXPECT_EQ(Sql(db, "SELECT COUNT(*) FROM tblCaptionStyle s JOIN tblCaptionExtra x ON x.Alignment = s.Alignment "
                      "WHERE s.Name = 'Beach'"),
              QStringList("1"))
        << "step 3: the saved format Beach and the caption's alignment: "
        << Sql(db, "SELECT Name, Alignment FROM tblCaptionStyle").join("; ").toStdString();
    EXPECT_EQ(Sql(db, "SELECT s.FileName, c.CropTop > 0, c.CropLeft > 0, c.ShapeNumber > 0 FROM tblImageClip c "
                      "JOIN tblSourceImage s ON s.ID = c.SourceImageID JOIN tblPageElement e ON e.ID = c.PageElementID "
                      "JOIN tblPage p ON p.ID = e.PageID WHERE p.AlbumID = 2 ORDER BY s.FileName"),
              QStringList({"GreyDay.bmp|0|0|1", "Hills.jpg|0|0|0", "Lighthouse.png|0|0|0", "Meadow.tif|1|1|0"}))
        << "step 3: the meadow cropped and the grey day shaped on the picture panel (Step3Cropped.png, "
           "Step3Shaped.png)";
    EXPECT_EQ(Sql(db, "SELECT s.FileName, round(f.Thickness, 3), f.Red, f.Green, f.Blue FROM tblImageFrame f "
                      "JOIN tblImageClip c ON c.ID = f.ImageClipID JOIN tblSourceImage s ON s.ID = c.SourceImageID "
                      "JOIN tblPageElement e ON e.ID = c.PageElementID JOIN tblPage p ON p.ID = e.PageID "
                      "WHERE p.AlbumID = 2 AND f.Thickness > 0"),
              QStringList("GreyDay.bmp|144.0|255|0|0"))
        << "step 3: the grey day's frame, 0.1 inch (144 twips) red, and no other";
    EXPECT_EQ(Sql(db, "SELECT e.ElType FROM tblPageElement e JOIN tblPage p ON p.ID = e.PageID "
                      "WHERE p.AlbumID = 2 AND p.Ordinal = 1 ORDER BY e.ZOrder DESC LIMIT 1"),
              QStringList("2"))
        << "step 3: the caption is not the top element of page 1";
    const auto clipOf = [&](const char* file) {
        return Sql(db, QString("SELECT c.Rotate, c.FlipH, c.FlipV, c.MakeGray, c.BSEffect = 2, c.BSMagnitude > 0, "
                               "c.Brightness > 0 FROM tblImageClip c JOIN tblSourceImage s ON s.ID = c.SourceImageID "
                               "WHERE s.FileName = '%1'")
                           .arg(file));
    };
    // A picture shown on the effects panel is set to blur by nothing (BSEffect 1, magnitude 0)
    // if it had no blur or sharpen yet: only the magnitude says it was left untouched.
    EXPECT_EQ(clipOf("Hills.jpg"), QStringList("1|0|0|0|0|0|0")) << "step 3: the hills turned a quarter";
    EXPECT_EQ(clipOf("GreyDay.bmp"), QStringList("0|1|0|1|0|0|0")) << "step 3: the grey day flipped and grey";
    EXPECT_EQ(clipOf("Meadow.tif"), QStringList("0|0|0|0|1|1|1")) << "step 3: the meadow brighter and sharpened";
    EXPECT_EQ(Sql(db, "SELECT s.FileName, c.BSEffect FROM tblImageClip c JOIN tblSourceImage s "
                      "ON s.ID = c.SourceImageID WHERE c.BSMagnitude = 0 AND c.BSEffect NOT IN (0, 1)"),
              QStringList())
        << "step 3: a picture without blur or sharpen carries another effect than none or blur";
    const QStringList afterStep5 = Snapshot(db);
    for (const auto& [table, rows] : {std::pair("tblImageClip", 4), std::pair("tblImageFrame", 4),
                                      std::pair("tblCaption", 1), std::pair("tblCaptionExtra", 1)})
        EXPECT_EQ(afterStep5.filter(QRegularExpression(QString("^%1\\|").arg(table))).size(), rows)
            << "the snapshot of the album database misses rows of " << table;

    // Step 6: started again, the same album, page and elements.
    {
        SCOPED_TRACE("step 6: second start");
        QProcess again;
        const QRect second = StartAlbumProgram(again, "step 6");
        ASSERT_FALSE(second.isEmpty());
        Keep(screen, "Step6SecondStart.png");
        const QImage shown = Keep(PageArea(second), "Step6Page1.png");
        EXPECT_LT(DifferingShare(page1, shown), 0.02)
            << "step 6: page 1 after the second start differs from step 4's (Step4Page1Final.png, Step6Page1.png in "
            << shots_.toStdString() << ")";
        CloseWithCloseButton(again, second, "step 6 (second close)");
        if (again.state() != QProcess::NotRunning) {
            again.kill();
            again.waitForFinished(10000);
        }
    }
    EXPECT_EQ(Snapshot(db), afterStep5) << "step 6: the second run changed what the album database holds";
    EXPECT_TRUE(RestoreTraces().isEmpty()) << "step 6: " << RestoreTraces().join(", ").toStdString();

    // Step 8: with VLPA closed, the utilities export the album to a new database, compact
    // the album database and bundle the album for a CD.
    QString bundle;
    {
        SCOPED_TRACE("step 8: export, compact, bundle");
        QProcess utils;
        Start(utils, "VLUtils");
        const QRect bar = WaitForWindow("Velmora Utilities");
        ASSERT_FALSE(bar.isEmpty()) << "step 8: VLUtils showed no button bar: " << utils.readAllStandardError().constData();
        x_->Click(Twips(bar, 120, 1260, 1575, 375));   // Copy Albums
        const QRect copy = WaitForWindow("Velmora Copy Albums");
        ASSERT_FALSE(copy.isEmpty()) << "step 8: no Copy Albums window";
        x_->Click(Twips(copy, 1800, 3660, 5520, 375));   // export to a new database
        const QString exported = WaitForMatch(Path("ExportDB"), "VLPA_EX_*.mdb", 30000);
        ASSERT_FALSE(exported.isEmpty()) << "step 8: the export wrote no database in ExportDB";
        QThread::msleep(1500);
        Keep(screen, "Step8Exported.png");
        x_->Click(Twips(copy, 1800, 4140, 5520, 375));   // compact and repair
        // Its questions (twice "are you sure", then the dated copy, which carries the utilities'
        // own title: the button bar of that title is hidden while Copy Albums shows) answered
        // with Enter.
        for (int waited = 0; waited < 60000; waited += 200) {
            QFile log(Path("VLError.Log"));
            if (log.open(QIODevice::ReadOnly) && log.readAll().contains("Compacted:"))
                break;
            for (const char* question :
                 {"Compact Database Strike 1 of 2", "Compact Database Strike 2 of 2", "Velmora Utilities"})
                if (!x_->ShownWindows(question).empty()) {
                    if (QString(question) == "Velmora Utilities")
                        Keep(screen, "Step8CompactQuestion.png");
                    x_->Key("Return");
                    QThread::msleep(300);
                }
            QThread::msleep(200);
        }
        QThread::msleep(1500);
        Keep(screen, "Step8Compacted.png");
        EXPECT_FALSE(WaitForMatch(Path("SavedDB"), "VLPA_SBR_*.mdb", 1000).isEmpty())
            << "step 8: the compaction kept no dated copy in SavedDB";
        x_->Click(Twips(copy, 7320, 120, 960, 360));   // Exit
        ASSERT_FALSE(WaitForWindow("Velmora Utilities").isEmpty()) << "step 8: the button bar did not come back";
        x_->Click(Twips(bar, 3660, 1980, 2235, 375));   // Create CD Bundle
        const QRect cd = WaitForWindow("Velmora Create CD Bundle");
        ASSERT_FALSE(cd.isEmpty()) << "step 8: no Create CD Bundle window";
        x_->Click(Twips(cd, 1800, 1620, 6480, 375));
        const QString folder = WaitForMatch(Path("CDBundle"), "VLPA_CD_*", 30000);
        ASSERT_FALSE(folder.isEmpty()) << "step 8: no bundle folder in CDBundle";
        bundle = WaitForMatch(folder, "VLPA_CD_*.mdb", 30000);
        ASSERT_FALSE(bundle.isEmpty()) << "step 8: no database in " << folder.toStdString();
        QThread::msleep(1500);
        Keep(screen, "Step8Bundled.png");
        x_->Click(Twips(cd, 7320, 120, 960, 360));   // Exit
        ASSERT_FALSE(WaitForWindow("Velmora Utilities").isEmpty());
        x_->Click(Twips(bar, 5040, 120, 855, 375));   // Exit
        EXPECT_TRUE(utils.waitForFinished(30000)) << "step 8: VLUtils did not end after Exit";
        if (utils.state() != QProcess::NotRunning) {
            utils.kill();
            utils.waitForFinished(10000);
        }

        // The export is the template with the album copied in.
        EXPECT_EQ(Sql(exported, "SELECT COUNT(*) FROM tblAlbum a JOIN tblPage p ON p.AlbumID = a.ID "
                                "JOIN tblPageElement e ON e.PageID = p.ID WHERE a.Name = '" + albumName + "'"),
                  QStringList("5"))
            << "step 8: the exported database's album: "
            << Sql(exported, "SELECT ID, Name FROM tblAlbum").join("; ").toStdString();
        EXPECT_EQ(Sql(db, "PRAGMA integrity_check"), QStringList("ok")) << "step 8: the compacted database";
        EXPECT_EQ(Snapshot(db), afterStep5) << "step 8: the compaction changed what the album database holds";
        EXPECT_EQ(QDir(folder).entryList({"*.jpg", "*.png", "*.tif", "*.bmp"}, QDir::Files).size(), 4)
            << "step 8: the bundle's pictures: " << QDir(folder).entryList(QDir::Files).join(", ").toStdString();
    }

    // The bundle read into a second program folder, whose VLPA shows the album.
    QTemporaryDir secondFolder;
    ASSERT_TRUE(secondFolder.isValid());
    StageProgramFolder(secondFolder.path());
    const QString second = secondFolder.path();
    {
        SCOPED_TRACE("step 8: the bundle read into a second program folder");
        QProcess utils;
        Start(utils, "VLUtils", second);
        const QRect bar = WaitForWindow("Velmora Utilities");
        ASSERT_FALSE(bar.isEmpty()) << "step 8: the second VLUtils showed no button bar";
        x_->Click(Twips(bar, 120, 1980, 2175, 375));   // Read from CD
        const QRect in = WaitForWindow("Velmora CD Importer");
        ASSERT_FALSE(in.isEmpty()) << "step 8: no CD Importer window";
        const QImage unchosen = x_->Screen().copy(in);
        x_->Click(Twips(in, 7440, 585, 840, 360));   // Find
        AnswerFileDialog("Select the file", bundle, {}, "step 8");
        const QImage chosen = WaitStill(in, 5000, unchosen);   // the bundle's album offered
        x_->Click(Twips(in, 1800, 1620, 6480, 375));   // import
        // The import reports its steps in the window's log (the album database is its own
        // meanwhile): done once the log has not grown for two seconds.
        WaitStill(in, 60000, chosen, 2000);
        Keep(screen, "Step8Imported.png");
        x_->Click(Twips(in, 7320, 120, 960, 360));   // Exit
        ASSERT_FALSE(WaitForWindow("Velmora Utilities").isEmpty());
        x_->Click(Twips(bar, 5040, 120, 855, 375));   // Exit
        EXPECT_TRUE(utils.waitForFinished(30000)) << "step 8: the second VLUtils did not end after Exit";
        if (utils.state() != QProcess::NotRunning) {
            utils.kill();
            utils.waitForFinished(10000);
        }
    }
    const QString secondDb = second + "/VLPA.mdb";
    EXPECT_EQ(Sql(secondDb, "SELECT Name FROM tblAlbum WHERE ID = (SELECT LastAlbumID FROM tblUniqueInfo)"),
              QStringList("Import " + albumName))
        << "step 8: the album used last in the second folder";
    // Every picture of the imported album is a file that is there.
    const QStringList pictures = Sql(secondDb, "SELECT Path, FileName FROM tblSourceImage");
    EXPECT_EQ(pictures.size(), 4) << pictures.join("; ").toStdString();
    for (const QString& row : pictures) {
        const QString folder = row.section('|', 0, 0), file = row.section('|', 1);
        const QString path = (QDir::isAbsolutePath(folder) ? folder : second + "/" + folder) + "/" + file;
        EXPECT_TRUE(QFileInfo::exists(path)) << "step 8: the imported album's picture " << path.toStdString()
                                             << " is not there";
    }
    {
        SCOPED_TRACE("step 8: VLPA in the second folder");
        QProcess vlpa;
        const QRect shownWindow = StartAlbumProgram(vlpa, "step 8", second);
        ASSERT_FALSE(shownWindow.isEmpty());
        DeclineTutorial(shownWindow, "step 8");
        Keep(screen, "Step8SecondFolder.png");
        const QImage shown = Keep(PageArea(shownWindow), "Step8SecondFolderPage1.png");
        EXPECT_LT(DifferingShare(page1, shown), 0.02)
            << "step 8: page 1 in the second folder differs from the first folder's (Step4Page1Final.png, "
               "Step8SecondFolderPage1.png in "
            << shots_.toStdString() << ")";
        CloseWithCloseButton(vlpa, shownWindow, "step 8");
        if (vlpa.state() != QProcess::NotRunning) {
            vlpa.kill();
            vlpa.waitForFinished(10000);
        }
    }
}

} // namespace
