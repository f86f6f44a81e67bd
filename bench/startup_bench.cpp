// Start-up as a user meets it: the real program, started from a fresh copy of the staged
// program folder on an Xvfb server of the benchmark's own with a window manager (openbox) and a
// session bus, as on a desktop, from the launch until both its windows, the picture window
// (titled "Velmora" like the splash, but neither a splash window nor a dialog) and the tool
// window, are shown and placed where they stay; beside a ten-line Qt Widgets program
// (trivial_window) started the same way on the same server, until its window is shown and
// placed. A window counts as placed at its last move, size or restacking, once a second has
// passed with none. Measured on the template's album (an empty first page), on it with 16
// distinct twelve-megapixel photographs on the first page, and on it grown to 10,000 pages
// (fifteen pictures and fifteen captions a page, every row set, as the program leaves them once
// it has opened the album, and the database as the program's last close leaves it), beside the
// template's one-page album; and the program's resident memory
// once it has stood idle. Runs alternate, five of each; each line ends in the median of the
// runs' ratios. The server's display may be given (startup_bench :76); without one it takes the
// first free number.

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
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BenchAlbum.h"
#include "BenchDatabase.h"
#include "database/tblImageClip.h"
#include "database/tblImageFrame.h"
#include "database/tblPageElement.h"
#include "database/tblSourceImage.h"
#include "model/AlbumTransaction.h"
#include "model/clsAlbum.h"
#include "model/NewAlbumDatabase.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 5;
constexpr int kPhotos = 16;
constexpr auto kQuiet = std::chrono::seconds(1);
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

// The desktop's window manager (openbox) on the server, for the life of the object: it frames,
// places and stacks every window a program maps, as on a user's desktop. Ready once it has
// announced itself on the root window.
class WindowManager {
public:
    explicit WindowManager(const std::string& display)
    {
        pid_ = fork();
        if (pid_ == 0) {
            setenv("DISPLAY", display.c_str(), 1);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const char name[] = "_NET_SUPPORTING_WM_CHECK";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(sizeof name - 1), name), nullptr);
        const Clock::time_point start = Clock::now();
        while (!ready_ && atom && Clock::now() - start < std::chrono::seconds(10)) {
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
            ready_ = reply && xcb_get_property_value_length(reply) > 0;
            std::free(reply);
            if (!ready_)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::free(atom);
        xcb_disconnect(c);
    }
    ~WindowManager()
    {
        if (pid_ > 0)
            Stop(pid_);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    bool Ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

// Watches the top-level windows programs make on the server: when each is mapped (shown,
// framed by the window manager) and when it is last moved, sized or restacked (placed).
class WindowWatch {
public:
    explicit WindowWatch(const std::string& display)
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
        dialogType_ = Atom("_NET_WM_WINDOW_TYPE_DIALOG");
        xcb_flush(connection_);
    }
    ~WindowWatch() { xcb_disconnect(connection_); }
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    bool Ok() const { return !xcb_connection_has_error(connection_); }

    // Seconds from start until every window of the titles (none passing) was shown and
    // placed: its map or its last move, size or restacking, whichever came later, once a
    // second has passed with none of them changing. Negative on time-out.
    double WaitFor(const std::vector<std::string>& titles, Clock::time_point start)
    {
        const int fd = xcb_get_file_descriptor(connection_);
        std::optional<Clock::time_point> settled;
        while (Clock::now() - start < std::chrono::duration<double>(kTimeoutSeconds)) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                Handle(event);
                std::free(event);
            }
            settled = AllShown(titles);
            if (settled && Clock::now() - *settled > kQuiet)
                return std::chrono::duration<double>(*settled - start).count();
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 5);
        }
        return -1.0;
    }

private:
    struct Window {
        bool mapped = false;
        Clock::time_point changed;  // mapped, moved, sized or restacked last
        bool known = false;         // title and type read since they last changed
        std::string title;
        bool passing = false;       // a splash window or a dialog
    };

    void Handle(const xcb_generic_event_t* event)
    {
        const Clock::time_point now = Clock::now();
        switch (event->response_type & 0x7F) {
        case XCB_CREATE_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_create_notify_event_t*>(event);
            if (e->parent != root_)
                break;
            // The window's own structure changes, wherever the window manager puts it.
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(connection_, e->window, XCB_CW_EVENT_MASK, &mask);
            Window& w = windows_[e->window];
            w.changed = now;
            // Mapped before the watch was set up: seen now.
            xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, e->window), nullptr);
            if (a && a->map_state != XCB_MAP_STATE_UNMAPPED)
                w.mapped = true;
            std::free(a);
            break;
        }
        case XCB_MAP_NOTIFY: Change(reinterpret_cast<const xcb_map_notify_event_t*>(event)->window, now, 1); break;
        case XCB_UNMAP_NOTIFY:
            Change(reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window, now, -1);
            break;
        case XCB_CONFIGURE_NOTIFY:
            Change(reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window, now, 0);
            break;
        case XCB_REPARENT_NOTIFY:
            Change(reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window, now, 0);
            break;
        case XCB_PROPERTY_NOTIFY: {
            const auto it = windows_.find(reinterpret_cast<const xcb_property_notify_event_t*>(event)->window);
            if (it != windows_.end())
                it->second.known = false;
            break;
        }
        default: break;
        }
    }

    // A change of a watched window: mapped (+1), unmapped (-1) or placed (0).
    void Change(xcb_window_t window, Clock::time_point now, int map)
    {
        const auto it = windows_.find(window);
        if (it == windows_.end())
            return;
        it->second.changed = now;
        if (map != 0)
            it->second.mapped = map > 0;
    }

    // When the last window of the titles was shown or placed; none while one is not shown.
    std::optional<Clock::time_point> AllShown(const std::vector<std::string>& titles)
    {
        std::optional<Clock::time_point> last;
        for (const std::string& title : titles) {
            std::optional<Clock::time_point> shown;
            for (auto& [window, w] : windows_) {
                if (!w.mapped)
                    continue;
                if (!w.known) {
                    w.title = Title(window);
                    w.passing = IsPassing(window);
                    w.known = true;
                }
                if (w.title == title && !w.passing)
                    shown = shown ? std::max(*shown, w.changed) : w.changed;
            }
            if (!shown)
                return std::nullopt;
            last = last ? std::max(*last, *shown) : *shown;
        }
        return last;
    }

    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    // A splash window or a dialog (a message over the program's windows): neither is one of
    // the windows the program shows to work in.
    bool IsPassing(xcb_window_t window)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, windowType_, XCB_ATOM_ATOM, 0, 32), nullptr);
        bool passing = false;
        if (reply) {
            const auto* types = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
            passing = std::find(types, types + count, splashType_) != types + count ||
                      std::find(types, types + count, dialogType_) != types + count;
        }
        std::free(reply);
        return passing;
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
    xcb_atom_t dialogType_ = XCB_ATOM_NONE;
    std::map<xcb_window_t, Window> windows_;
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
    double shownSeconds = -1;
    double residentMb = -1;
};

// One start of the program in the folder: until its windows of those titles are shown and
// placed, then (when asked) its memory after standing idle.
Figures Measure(const std::string& display, const std::string& program, const fs::path& folder,
                const std::vector<std::string>& titles, bool idle = false)
{
    WindowWatch watch(display);
    Figures f;
    if (!watch.Ok())
        return f;
    const Clock::time_point start = Clock::now();
    const pid_t pid = Start(program, folder, display);
    f.shownSeconds = watch.WaitFor(titles, start);
    if (f.shownSeconds >= 0 && idle) {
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

// The ratios of each run's figures, ours over the reference's.
std::vector<double> Ratios(const std::vector<double>& ours, const std::vector<double>& reference)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.size(); ++i)
        ratios.push_back(ours[i] / reference[i]);
    return ratios;
}

// "<label>: ours, reference (medians of n), ratio (min–max) median x".
void RatioLine(const char* label, const char* ours, const std::vector<double>& oursMs, const char* reference,
               const std::vector<double>& referenceMs, const char* unit)
{
    const std::vector<double> ratios = Ratios(oursMs, referenceMs);
    std::printf("%s: %s %.1f %s, %s %.1f %s (medians of %zu runs), ratio (%.2f\u2013%.2f) %.2fx\n", label, ours,
                Median(oursMs), unit, reference, Median(referenceMs), unit, ratios.size(),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                Median(ratios));
}

// Grows the template's album in the program folder to `pages` pages, the added ones each of
// `elements` elements, pictures (a sample picture of the folder) and captions in turn. Answers
// the album's pages.
int32_t GrowAlbum(const fs::path& folder, int32_t pages, int32_t elements)
{
    gDatabase = vldb::Database::open((folder / "VLPA.mdb").string(), vldb::AlbumDatabasePassword());
    OpenRecordModules(gDatabase);
    {
        AlbumTransaction build;
        bench::AddFilledPages(kFirstAlbumID, 2, pages, tblSourceImageCreate("Hills.jpg", "SamplePictures"), elements);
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

// Puts `count` distinct twelve-megapixel photographs (4000 x 3000 JPEGs, written into the
// folder's sample pictures) on the first page of the template's album, whole, in a grid of
// four across, each a little narrower than its cell.
void PutPhotosOnFirstPage(const fs::path& folder, int count)
{
    gDatabase = vldb::Database::open((folder / "VLPA.mdb").string(), vldb::AlbumDatabasePassword());
    OpenRecordModules(gDatabase);
    std::vector<int32_t> pages;
    tblPageFillArray(pages, kFirstAlbumID);
    {
        AlbumTransaction build;
        constexpr double kCell = 2700.0;  // twips: four across fit a Letter page's printable width
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Photo%02d.jpg", i + 1);
            bench::WriteTestJpeg((folder / "SamplePictures" / name).string(), uint32_t(1000 + i));
            const int32_t source = tblSourceImageCreate(name, "SamplePictures");
            const int32_t element = tblPageElementCreate(pages.at(1), i + 1, 1);
            const int32_t clip = tblImageClipCreate(element);
            for (const auto& [field, value] : std::vector<std::pair<const char*, vldb::Value>>{
                     {"SourceImageID", source}, {"CropTop", int32_t{0}}, {"CropLeft", int32_t{0}},
                     {"CropHeight", int32_t{3000}}, {"CropWidth", int32_t{4000}},
                     {"RenderTop", 100.0 + (i / 4) * kCell * 0.75}, {"RenderLeft", 100.0 + (i % 4) * kCell},
                     {"RenderWidth", kCell * 0.9}, {"Rotate", int32_t{0}}, {"BSEffect", int32_t{0}},
                     {"BSMagnitude", 0.0}, {"Brightness", 0.0}, {"Contrast", 0.0}, {"FlipH", false},
                     {"FlipV", false}, {"MakeGray", false}, {"ShapeNumber", int32_t{0}}})
                tblImageClip.Put(field, value);
            tblImageFrameCreate(clip);
        }
        build.Commit(true);
    }
    {
        clsAlbum opened;
        opened.Load(kFirstAlbumID);
    }
    CloseRecordModules();
    gDatabase.close();
}

// The album database as the program's own close leaves it, which is how a user's database is
// found at every start but the first: opened, checked, and closed with the note that it is sound.
void CloseAsTheProgramDoes(const fs::path& database)
{
    vldb::Database db = vldb::Database::open(database.string(), vldb::AlbumDatabasePassword());
    if (db.knownSound() || db.quickCheck())
        db.rememberSoundWhenClosed();
}

// The program started from a fresh copy of the folder: until its picture window and its tool
// window are shown and placed. A copy is a new file that the program has never closed; with
// leftByProgram its database is first left as the program's own last close leaves it.
Figures MeasureCopy(const std::string& display, const fs::path& from, const fs::path& folder, bool idle = false,
                    bool leftByProgram = false)
{
    fs::copy(from, folder, fs::copy_options::recursive);
    if (leftByProgram)
        CloseAsTheProgramDoes(folder / "VLPA.mdb");
    // The copy is written out before the program starts, as an installed program's folder is:
    // otherwise the program's first flush of its database (the write-ahead log is switched on
    // at the open) waits for the file system to write this whole copy, some 100 MB, first.
    ::sync();
    const Figures f = Measure(display, (folder / "VLPA").string(), folder, {"Velmora", "Velmora Tools"}, idle);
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
    const WindowManager manager(server.Display());
    if (!manager.Ready()) {
        std::fprintf(stderr, "openbox did not start\n");
        return 1;
    }
    const fs::path work = fs::temp_directory_path() / ("startup_bench." + std::to_string(getpid()));
    fs::create_directories(work);
    const fs::path grown = work / "grown";
    fs::copy(staged, grown, fs::copy_options::recursive);
    const int32_t pages = GrowAlbum(grown, 10000, 30);
    std::printf("grown album: %d pages of 30 elements, database %.1f MB\n", pages,
                double(fs::file_size(grown / "VLPA.mdb")) / (1024.0 * 1024.0));
    const fs::path photos = work / "photos";
    fs::copy(staged, photos, fs::copy_options::recursive);
    PutPhotosOnFirstPage(photos, kPhotos);

    auto failed = [&](int run) {
        std::fprintf(stderr, "run %d: a window was not shown within %.0f s\n", run + 1, kTimeoutSeconds);
        fs::remove_all(work);
        return 1;
    };
    std::vector<double> oursMs, oursMb, refMs, refMb, photosMs, onePage, tenThousand;
    for (int run = 0; run < kRuns; ++run) {
        const Figures ours = MeasureCopy(server.Display(), staged, work / "run", true);
        const Figures ref = Measure(server.Display(), trivial, work, {"Trivial"}, true);
        const Figures withPhotos = MeasureCopy(server.Display(), photos, work / "run");
        const Figures many = MeasureCopy(server.Display(), grown, work / "run", false, true);
        if (ours.shownSeconds < 0 || ref.shownSeconds < 0 || withPhotos.shownSeconds < 0 || many.shownSeconds < 0)
            return failed(run);
        std::printf("run %d: VLPA %.1f ms %.1f MB, trivial %.1f ms %.1f MB; %d photos %.1f ms; 10000 pages %.1f ms\n",
                    run + 1, ours.shownSeconds * 1e3, ours.residentMb, ref.shownSeconds * 1e3, ref.residentMb,
                    kPhotos, withPhotos.shownSeconds * 1e3, many.shownSeconds * 1e3);
        std::fflush(stdout);
        oursMs.push_back(ours.shownSeconds * 1e3);
        oursMb.push_back(ours.residentMb);
        refMs.push_back(ref.shownSeconds * 1e3);
        refMb.push_back(ref.residentMb);
        photosMs.push_back(withPhotos.shownSeconds * 1e3);
        onePage.push_back(ours.shownSeconds * 1e3);
        tenThousand.push_back(many.shownSeconds * 1e3);
    }
    fs::remove_all(work);
    RatioLine("start-up", "picture and tool windows shown and placed", oursMs, "trivial Qt Widgets window", refMs,
              "ms");
    RatioLine("start-up 16 photos", "picture and tool windows shown and placed", photosMs,
              "trivial Qt Widgets window", refMs, "ms");
    RatioLine("idle memory", "VLPA", oursMb, "trivial Qt Widgets window", refMb, "MB");
    RatioLine("start-up 10000 pages", "10,000-page album", tenThousand, "one-page album", onePage, "ms");
    return 0;
}
