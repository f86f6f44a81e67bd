// Start-up as a user meets it: the real program, started from a fresh copy of the staged
// program folder on an Xvfb server of the benchmark's own, from the launch to the moment its
// picture window (titled "Velmora" like the splash, but not a splash window) is mapped, and
// its resident memory once it has stood idle; beside a ten-line Qt Widgets program
// (trivial_window) started the same way on the same server. Then the program's start-up on
// the template's album grown to 1000 pages (ten pictures and ten captions a page, every row
// set, as the program leaves them once it has opened the album) beside its start-up on the
// template's one-page album. Runs alternate, three of each;
// the medians are compared. The server's display may be given (startup_bench :76); without
// one it takes the first free number. Both programs run in a session bus of the benchmark's own,
// as on a desktop.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BenchDatabase.h"
#include "database/tblSourceImage.h"
#include "model/AlbumTransaction.h"
#include "model/clsAlbum.h"
#include "model/NewAlbumDatabase.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 3;
constexpr double kTimeoutSeconds = 60.0;
constexpr auto kIdleWait = std::chrono::milliseconds(2500);

fs::path BenchFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// Starts the program in the folder with DISPLAY set and its output thrown away.
pid_t Start(const std::string& program, const fs::path& folder, const std::string& display)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("QT_QPA_PLATFORM");
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

void Stop(pid_t pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// A server started quietly for the life of the object, handed the write end of a pipe on which
// it writes one line once it takes connections (Xvfb its display number, dbus-daemon its
// address); `command` makes its command line from that pipe's number. The line is empty when
// the server did not start.
class AnnouncingServer {
public:
    explicit AnnouncingServer(const std::function<std::vector<std::string>(const std::string& fd)>& command)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const std::vector<std::string> args = command(std::to_string(fds[1]));
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            std::vector<char*> argv;
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        char buffer[256];
        ssize_t n;
        while (pid_ > 0 && line_.find('\n') == std::string::npos && (n = read(fds[0], buffer, sizeof buffer)) > 0)
            line_.append(buffer, size_t(n));
        close(fds[0]);
        line_.resize(std::min(line_.size(), line_.find('\n')));
    }
    ~AnnouncingServer()
    {
        if (pid_ > 0)
            Stop(pid_);
    }
    AnnouncingServer(const AnnouncingServer&) = delete;
    AnnouncingServer& operator=(const AnnouncingServer&) = delete;
    const std::string& Line() const { return line_; }

private:
    pid_t pid_ = -1;
    std::string line_;
};

// An Xvfb server on a free display number (or the one given), for the life of the object.
class Server {
public:
    explicit Server(const std::string& display)
        : server_([&](const std::string& fd) {
              std::vector<std::string> args{"Xvfb"};
              if (!display.empty())
                  args.push_back(display);
              args.insert(args.end(), {"-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
              return args;
          })
    {
        if (!server_.Line().empty())
            display_ = ":" + server_.Line();
    }
    const std::string& Display() const { return display_; }

private:
    AnnouncingServer server_;
    std::string display_;
};

// A desktop session's message bus, for the life of the object: both programs are started in it,
// as on a user's desktop. Without one, Qt's accessibility bridge, which starts with the first
// text a program shows, forks the process to launch a bus (dbus-launch), and that fork costs a
// large process far more than a ten-line one that shows no text. Where dbus-daemon is missing
// the programs run without a bus, and the benchmark says so.
class SessionBus {
public:
    SessionBus()
        : daemon_([](const std::string& fd) {
              return std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                              "--print-address=" + fd};
          })
    {
        if (!daemon_.Line().empty())
            setenv("DBUS_SESSION_BUS_ADDRESS", daemon_.Line().c_str(), 1);
        else
            std::printf("no session bus (dbus-daemon did not start): the programs run without one\n");
    }

private:
    AnnouncingServer daemon_;
};

// Watches the server's top-level windows being mapped.
class MapWatch {
public:
    explicit MapWatch(const std::string& display)
    {
        connection_ = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        netWmName_ = Atom("_NET_WM_NAME");
        windowType_ = Atom("_NET_WM_WINDOW_TYPE");
        splashType_ = Atom("_NET_WM_WINDOW_TYPE_SPLASH");
        xcb_flush(connection_);
    }
    ~MapWatch() { xcb_disconnect(connection_); }
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    bool Ok() const { return !xcb_connection_has_error(connection_); }

    // Seconds from start to the mapping of a window titled `title` that is not a splash
    // window; negative on time-out.
    double WaitFor(const std::string& title, Clock::time_point start)
    {
        std::map<xcb_window_t, Clock::time_point> mapped;
        const int fd = xcb_get_file_descriptor(connection_);
        while (std::chrono::duration<double>(Clock::now() - start).count() < kTimeoutSeconds) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const uint8_t type = event->response_type & 0x7F;
                xcb_window_t window = 0;
                if (type == XCB_MAP_NOTIFY) {
                    window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                    mapped[window] = Clock::now();
                    // A title given after the map is seen through the window's property changes.
                    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                    xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
                } else if (type == XCB_PROPERTY_NOTIFY) {
                    window = reinterpret_cast<xcb_property_notify_event_t*>(event)->window;
                }
                std::free(event);
                if (window != 0 && mapped.count(window) && Title(window) == title && !IsSplash(window))
                    return std::chrono::duration<double>(mapped[window] - start).count();
            }
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 5);
        }
        return -1.0;
    }

private:
    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    bool IsSplash(xcb_window_t window)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, windowType_, XCB_ATOM_ATOM, 0, 32), nullptr);
        bool splash = false;
        if (reply) {
            const auto* types = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
            splash = std::find(types, types + count, splashType_) != types + count;
        }
        std::free(reply);
        return splash;
    }

    std::string Title(xcb_window_t window)
    {
        for (const xcb_atom_t property : {netWmName_, xcb_atom_t(XCB_ATOM_WM_NAME)}) {
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                connection_, xcb_get_property(connection_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                nullptr);
            std::string text;
            if (reply)
                text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                            size_t(xcb_get_property_value_length(reply)));
            std::free(reply);
            if (!text.empty())
                return text;
        }
        return {};
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t netWmName_ = XCB_ATOM_NONE;
    xcb_atom_t windowType_ = XCB_ATOM_NONE;
    xcb_atom_t splashType_ = XCB_ATOM_NONE;
};

double ResidentMegabytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return -1.0;
}

struct Figures {
    double mapSeconds = -1;
    double residentMb = -1;
};

// One start of the program in the folder: the mapping of its window of that title, then (when
// asked) its memory after standing idle.
Figures Measure(const std::string& display, const std::string& program, const fs::path& folder,
                const std::string& title, bool idle = true)
{
    MapWatch watch(display);
    Figures f;
    if (!watch.Ok())
        return f;
    const Clock::time_point start = Clock::now();
    const pid_t pid = Start(program, folder, display);
    f.mapSeconds = watch.WaitFor(title, start);
    if (f.mapSeconds >= 0 && idle) {
        std::this_thread::sleep_for(kIdleWait);
        f.residentMb = ResidentMegabytes(pid);
    }
    Stop(pid);
    return f;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Grows the template's album in the program folder to `pages` pages, the added ones each of
// ten pictures (a sample picture of the folder) and ten captions. Answers the album's pages.
int32_t GrowAlbum(const fs::path& folder, int32_t pages)
{
    gDatabase = vldb::Database::open((folder / "VLPA.mdb").string(), vldb::AlbumDatabasePassword());
    OpenRecordModules(gDatabase);
    {
        AlbumTransaction build;
        bench::AddFilledPages(kFirstAlbumID, 2, pages, tblSourceImageCreate("Hills.jpg", "SamplePictures"));
        build.Commit(true);
    }
    // The album as the program leaves it once it has been opened: opening it writes back the
    // defaults of the page rows' empty fields (every added page's lock), which a user's later
    // starts then find written.
    {
        clsAlbum opened;
        opened.Load(kFirstAlbumID);
    }
    std::vector<int32_t> ids;
    const int32_t count = tblPageFillArray(ids, kFirstAlbumID);
    CloseRecordModules();
    gDatabase.close();
    return count;
}

// The program started from a fresh copy of the folder: the mapping of its picture window.
Figures MeasureCopy(const std::string& display, const fs::path& from, const fs::path& folder, bool idle)
{
    fs::copy(from, folder, fs::copy_options::recursive);
    // The copy is written out before the program starts, as an installed program's folder is:
    // otherwise the program's first flush of its database (the write-ahead log is switched on
    // at the open) waits for the file system to write this whole copy, some 100 MB, first.
    ::sync();
    const Figures f = Measure(display, (folder / "VLPA").string(), folder, "Velmora", idle);
    fs::remove_all(folder);
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    const fs::path bench = BenchFolder();
    const fs::path staged = fs::canonical(bench / ".." / "program");
    const std::string trivial = (bench / "trivial_window").string();
    if (!fs::exists(staged / "VLPA") || !fs::exists(trivial)) {
        std::fprintf(stderr, "needs the staged program folder and trivial_window beside this program\n");
        return 1;
    }
    Server server(argc > 1 ? argv[1] : "");
    const SessionBus bus;
    if (server.Display().empty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    const fs::path work = fs::temp_directory_path() / ("startup_bench." + std::to_string(getpid()));
    fs::create_directories(work);
    const fs::path grown = work / "grown";
    fs::copy(staged, grown, fs::copy_options::recursive);
    const int32_t pages = GrowAlbum(grown, 1000);
    std::printf("grown album: %d pages, database %.1f MB\n", pages,
                double(fs::file_size(grown / "VLPA.mdb")) / (1024.0 * 1024.0));

    auto failed = [&](int run) {
        std::fprintf(stderr, "run %d: a window was not mapped within %.0f s\n", run + 1, kTimeoutSeconds);
        fs::remove_all(work);
        return 1;
    };
    std::vector<double> oursMap, oursMb, refMap, refMb, onePage, thousand;
    for (int run = 0; run < kRuns; ++run) {
        const Figures ours = MeasureCopy(server.Display(), staged, work / "run", true);
        const Figures ref = Measure(server.Display(), trivial, work, "Trivial");
        const Figures one = MeasureCopy(server.Display(), staged, work / "run", false);
        const Figures many = MeasureCopy(server.Display(), grown, work / "run", false);
        if (ours.mapSeconds < 0 || ref.mapSeconds < 0 || one.mapSeconds < 0 || many.mapSeconds < 0)
            return failed(run);
        std::printf("run %d: VLPA %.1f ms %.1f MB, trivial %.1f ms %.1f MB; one page %.1f ms, 1000 pages %.1f ms\n",
                    run + 1, ours.mapSeconds * 1e3, ours.residentMb, ref.mapSeconds * 1e3, ref.residentMb,
                    one.mapSeconds * 1e3, many.mapSeconds * 1e3);
        oursMap.push_back(ours.mapSeconds);
        oursMb.push_back(ours.residentMb);
        refMap.push_back(ref.mapSeconds);
        refMb.push_back(ref.residentMb);
        onePage.push_back(one.mapSeconds);
        thousand.push_back(many.mapSeconds);
    }
    fs::remove_all(work);
    std::printf("start-up: picture window mapped %.1f ms, trivial Qt Widgets window %.1f ms (medians of %d): %.2fx\n",
                Median(oursMap) * 1e3, Median(refMap) * 1e3, kRuns, Median(oursMap) / Median(refMap));
    std::printf("idle memory: VLPA %.1f MB, trivial Qt Widgets window %.1f MB (medians of %d): %.2fx\n",
                Median(oursMb), Median(refMb), kRuns, Median(oursMb) / Median(refMb));
    std::printf("album start-up 1000 pages: picture window mapped %.1f ms, one-page album %.1f ms (medians of %d): "
                "%.2fx\n",
                Median(thousand) * 1e3, Median(onePage) * 1e3, kRuns, Median(thousand) / Median(onePage));
    return 0;
}
