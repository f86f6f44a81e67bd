/*
 * Walks local disks for files whose names match given patterns and writes what it finds to the
 * Diagnostics window. SearchDrives takes its roots from the replacement source if one is set,
 * otherwise from the mount table, and passes them one by one through SearchDrive to SearchFolder.
 * SearchFolder notes the device number of the starting folder, and Walk carries it down the
 * recursion to stay on that file system. Errors are swallowed folder by folder, so an unreadable
 * place costs only its own part of the report.
 */
#include "utilities/modFindVL.h"

#include <QDateTime>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "utilities/MountTable.h"
#include "platform/Replaceable.h"
#include "utilities/frmDiagnostics.h"

namespace fs = std::filesystem;

namespace {

// A folder with more files than this is summed up in one line.
constexpr int kListedFilesLimit = 32;

// The converted wildcard must fit the whole name, and letter case counts: "VLPA*" takes "VLPA.mdb"
// but neither "vlpa.mdb" nor "MyVLPA.mdb".
bool Matches(const QStringList& patterns, const std::string& name)
{
    const QString n = QString::fromStdString(name);
    for (const QString& pattern : patterns)
        if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(n).hasMatch())
            return true;
    return false;
}

bool IsRemovable(const std::string& device)
{
    // /dev/sdb1 -> /sys/class/block/sdb1/../removable (the partition's disk), or the disk's own.
    const std::string name = fs::path(device).filename().string();
    // A partition has no flag file of its own, so the first path fails and the second is tried.
    // The system follows the sdb1 link before it applies "..", which leads to the folder of the
    // disk. If neither can be read, the device counts as fixed.
    for (const std::string& path :
         {"/sys/class/block/" + name + "/removable", "/sys/class/block/" + name + "/../removable"}) {
        std::ifstream flag(path);
        int removable = 0;
        if (flag >> removable)
            return removable == 1;
    }
    return false;
}

struct Entry {
    std::string name;
    bool isFile = false;
    bool isFolder = false;
};

// The folder's entries in listing order; symbolic links are neither files nor folders here.
std::vector<Entry> ListFolder(const fs::path& folder)
{
    std::vector<Entry> entries;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        const fs::file_status status = it->symlink_status(typeError);
        if (typeError)
            continue;
        entries.push_back({it->path().filename().string(), fs::is_regular_file(status), fs::is_directory(status)});
    }
    // An error partway through discards the entries read so far, so Walk never reports a folder
    // from half a listing.
    if (ec)
        throw fs::filesystem_error("cannot list", folder, ec);
    return entries;
}

std::string FileLine(const fs::path& file)
{
    struct statx sx {};
    std::string size = "0", modified = "not recorded", created = "not recorded";
    if (statx(AT_FDCWD, file.c_str(), AT_SYMLINK_NOFOLLOW, STATX_SIZE | STATX_MTIME | STATX_BTIME, &sx) == 0) {
        size = std::to_string(sx.stx_size);
        // The mask tells which times the file system really supplied; creation time is often
        // missing, and its text then stays "not recorded".
        if (sx.stx_mask & STATX_MTIME)
            modified = DiagnosticsTime(QDateTime::fromSecsSinceEpoch(sx.stx_mtime.tv_sec));
        if (sx.stx_mask & STATX_BTIME)
            created = DiagnosticsTime(QDateTime::fromSecsSinceEpoch(sx.stx_btime.tv_sec));
    }
    return "\t" + file.filename().string() + ", " + size + " bytes, modified " + modified + ", created " + created;
}

// A path that cannot be examined gets -1, which differs from the starting device's number, so Walk
// passes over it.
dev_t DeviceOf(const fs::path& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_dev : dev_t(-1);
}

void Walk(frmDiagnostics& frm, const fs::path& folder, dev_t device, const QStringList& patterns)
{
    std::string path = folder.string();
    if (path.empty() || path.back() != '/')
        path += "/";
    frm.DiagShowStatus(path);
    std::vector<Entry> entries;
    try {
        entries = ListFolder(folder);
    } catch (const std::exception&) {
        return;
    }
    std::string firstMatch;
    int fileCount = 0;
    for (const Entry& e : entries) {
        if (!e.isFile)
            continue;
        ++fileCount;
        // Only the first match is kept, but the loop runs on because fileCount must cover all the
        // files: 32 are listed singly, 33 give the one-line summary.
        if (firstMatch.empty() && Matches(patterns, e.name))
            firstMatch = e.name;
    }
    if (!firstMatch.empty()) {
        frm.DiagAddLine("");
        if (fileCount > kListedFilesLimit) {
            frm.DiagAddLine(path + " contains " + std::to_string(fileCount) + " files, including " + firstMatch);
        } else {
            frm.DiagAddLine(path + " contains ");
            for (const Entry& e : entries)
                if (e.isFile)
                    frm.DiagAddLine(FileLine(folder / e.name));
        }
    }
    for (const Entry& e : entries) {
        if (!e.isFolder)
            continue;
        const fs::path sub = folder / e.name;
        // A folder with another file system mounted on it reports that system's device number, so
        // the walk stops there.
        if (DeviceOf(sub) != device)
            continue;
        // A failure inside one subfolder must not end the search of its siblings.
        try {
            Walk(frm, sub, device, patterns);
        } catch (const std::exception&) {
        }
    }
}

} // namespace

QStringList ProgramFilePatterns()
{
    return {"VLPA*", "VLUtils*"};
}

std::vector<std::string> LocalDiskRoots()
{
    static const std::set<std::string> kDiskFileSystems = {"ext2", "ext3", "ext4", "xfs", "btrfs", "f2fs",
                                                           "jfs", "reiserfs", "vfat", "exfat", "ntfs", "ntfs3",
                                                           "fuseblk", "hfsplus", "nilfs2", "bcachefs"};
    std::vector<std::string> roots;
    std::set<std::string> devices;
    for (const MountEntry& m : ReadMountTable()) {
        const std::string& device = m.device;
        if (device.rfind("/dev/", 0) != 0 || device.rfind("/dev/loop", 0) == 0 || !kDiskFileSystems.count(m.type))
            continue;
        // A device mounted at several places is searched once, at the first mount point listed.
        if (IsRemovable(device) || !devices.insert(device).second)
            continue;
        roots.push_back(m.mountPoint);
    }
    return roots;
}

RootsSource SetSearchRoots(RootsSource source)
{
    return ReplaceSource(std::move(source));
}

void SearchDrives(frmDiagnostics& frm, const QStringList& patterns)
{
    Traced("modFindVL.SearchDrives", [&] {
        const RootsSource& source = ReplaceableSource<RootsSource>();
        // An empty function selects the real disks; a source that returns no roots means nothing
        // is searched.
        const std::vector<std::string> roots = source ? source() : LocalDiskRoots();
        for (const std::string& root : roots)
            SearchDrive(frm, root, patterns);
    });
}

void SearchDrive(frmDiagnostics& frm, const std::string& root, const QStringList& patterns)
{
    frm.DiagAddLine("");
    frm.DiagAddLine("Searching fixed disk " + root + " for Velmora.");
    frm.DiagAddLine("");
    SearchFolder(frm, root, patterns);
}

void SearchFolder(frmDiagnostics& frm, const std::string& folder, const QStringList& patterns)
{
    try {
        Walk(frm, fs::path(folder), DeviceOf(fs::path(folder)), patterns);
    } catch (const std::exception&) {
    }
}

std::string DiagnosticsTime(const QDateTime& moment)
{
    const QDate d = moment.date();
    const QTime t = moment.time();
    // The day is not padded, but the two-digit year and the time are: 2 January 2005, 08:03:04
    // gives "2-Jan-05 08:03:04".
    return std::to_string(d.day()) + "-" + MonthAbbrev(static_cast<int16_t>(d.month())) + "-" +
           PadTwo(static_cast<int16_t>(d.year() % 100)) + " " + PadTwo(static_cast<int16_t>(t.hour())) + ":" +
           PadTwo(static_cast<int16_t>(t.minute())) + ":" + PadTwo(static_cast<int16_t>(t.second()));
}
