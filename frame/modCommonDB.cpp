#include "frame/modCommonDB.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <system_error>

#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "frame/modError.h"
#include "platform/db/DbErrors.h"
#include "platform/db/DbPassword.h"
#include "platform/WholeFile.h"

vldb::Database gDatabase;
bool gDatabaseInitialized = false;

std::string MdbPathInCommandLine(const std::string& commandLine)
{
    std::string lower = commandLine;
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    const size_t p = lower.find(".mdb");
    if (p == std::string::npos)
        return {};
    // An absolute path starts with "/" at the start of the line or after a blank or a quote.
    size_t start = std::string::npos;
    for (size_t i = 0; i < p; ++i) {
        if (commandLine[i] == '/' &&
            (i == 0 || commandLine[i - 1] == ' ' || commandLine[i - 1] == '"' || commandLine[i - 1] == '\'')) {
            start = i;
            break;
        }
    }
    if (start == std::string::npos)
        return {};
    const size_t end = p + 4;
    // One character after ".mdb" is taken only when it closes a quoted path.
    if (commandLine.size() - end == 1 && commandLine[end] != '"' && commandLine[end] != '\'')
        return {};
    return commandLine.substr(start, end - start);
}

std::string RedirectMDB()
{
    return Traced("modError.RedirectMDB", [] {
        if (!QCoreApplication::instance())
            return std::string();
        QStringList args = QCoreApplication::arguments();
        if (!args.isEmpty())
            args.removeFirst();
        const std::string path = MdbPathInCommandLine(args.join(QLatin1Char(' ')).toStdString());
        if (path.empty() || !FileExists(path))
            return std::string();
        ShowMessageBox("MDB Redirect", path);
        return path;
    });
}

namespace {

ProbeFailure ProbeFailureFor(int32_t number)
{
    switch (number) {
    case vldb::kErrFileNotFound:
    case vldb::kErrInvalidPath: return ProbeFailure::Missing;
    case vldb::kErrNotAlbumDatabase:
    case vldb::kErrDatabaseDamaged:
    case vldb::kErrNoSuchTable: return ProbeFailure::NotAlbumDatabase;
    case vldb::kErrFileInUse:
    case vldb::kErrLockedElsewhere: return ProbeFailure::InUse;
    case vldb::kErrNotValidPassword: return ProbeFailure::WrongPassword;
    case vldb::kErrNewerFormat: return ProbeFailure::NewerVersion;
    default: return ProbeFailure::CannotOpen;
    }
}

}  // namespace

int32_t ProbeDatabase(const std::string& path)
{
    ProbeFailure failure;
    return ProbeDatabase(path, failure);
}

namespace {

// What a file's check found holds while the file and its logs are as they were: the same file,
// of the same size, not written since. The probe at start-up checks the album database and
// the open that follows it would check it again; a whole check reads every page of the file,
// so the open takes the probe's word for a file nobody has touched in between.
struct FileStamp {
    struct Part {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        int64_t modifiedNs = 0;
        bool operator==(const Part&) const = default;
    };
    Part file, log, journal;
    bool operator==(const FileStamp&) const = default;
};

FileStamp::Part StampPart(const std::string& path)
{
    FileStamp::Part part;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return part;
    part.exists = true;
    part.device = st.st_dev;
    part.inode = st.st_ino;
    part.size = st.st_size;
    part.modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return part;
}

FileStamp StampOf(const std::string& path)
{
    return FileStamp{StampPart(path), StampPart(path + "-wal"), StampPart(path + "-journal")};
}

// The last probe that found the album database sound, with the file as it was then and what
// the probe answered.
struct SoundProbe {
    FileStamp file;
    int32_t answer = 0;
};
std::optional<SoundProbe> gSoundProbe;
std::future<void> gProbeAhead;

// The probe of a file that exists, opened by open (read only: a file that may go aside must
// come out of the probe as it went in).
int32_t ProbeOpened(const std::string& path, const std::function<vldb::Database()>& open, ProbeFailure& failure)
{
    try {
        const FileStamp before = StampOf(path);
        vldb::Database db = open();
        if (!db.knownSound() && !db.quickCheck()) {
            failure = ProbeFailure::NotAlbumDatabase;
            return -1;
        }
        vldb::TableCursor elements = db.openTable("tblPageElement");
        const int32_t answer = elements.bof() && elements.eof() ? 0 : 1;
        elements.close();
        db.close();
        if (StampOf(path) == before)
            gSoundProbe = SoundProbe{before, answer};
        return answer;
    } catch (const VLError& e) {
        failure = ProbeFailureFor(e.number);
    } catch (const std::exception&) {
        failure = ProbeFailure::CannotOpen;
    }
    return -1;
}

// Whether the file at path is the one the probe last found sound, untouched since. The
// probe's word is taken once.
bool CheckedUntouched(const std::string& path)
{
    AwaitAlbumDatabaseProbe();
    const bool untouched = gSoundProbe && gSoundProbe->file == StampOf(path);
    gSoundProbe.reset();
    return untouched;
}

}  // namespace

int32_t ProbeDatabase(const std::string& path, ProbeFailure& failure)
{
    AwaitAlbumDatabaseProbe();
    failure = ProbeFailure::None;
    if (!FileExists(path)) {
        failure = ProbeFailure::Missing;
        return -1;
    }
    return ProbeOpened(
        path, [&] { return vldb::Database::open(path, vldb::AlbumDatabasePassword(), vldb::OpenMode::ReadOnly); },
        failure);
}

void BeginProbingAlbumDatabase()
{
    if (gProbeAhead.valid() || !TakeInstanceLockAhead())
        return;
    const std::string path = ProgramFolder() + "/VLPA.mdb";
    // The worker stays in the database layer: the program's own routines keep one call stack,
    // the window thread's.
    gProbeAhead = std::async(std::launch::async, [path] {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            return;
        ProbeFailure ignored;
        ProbeOpened(
            path, [&] { return vldb::Database::open(path, vldb::AlbumDatabasePassword(), vldb::OpenMode::ReadOnly); },
            ignored);
    });
}

void AwaitAlbumDatabaseProbe()
{
    if (gProbeAhead.valid())
        gProbeAhead.get();
}

int32_t ProbeDatabase(const vldb::DatabaseClaim& claim, ProbeFailure& failure)
{
    failure = ProbeFailure::None;
    if (!claim.fileExists()) {
        failure = ProbeFailure::Missing;
        return -1;
    }
    // Probed ahead (or just now) and untouched since: the answer stands.
    AwaitAlbumDatabaseProbe();
    if (gSoundProbe && gSoundProbe->file == StampOf(claim.path()))
        return gSoundProbe->answer;
    return ProbeOpened(
        claim.path(),
        [&] { return vldb::Database::open(claim, vldb::AlbumDatabasePassword(), vldb::OpenMode::ReadOnly); }, failure);
}

std::string FileInUseMessage(const std::string& description)
{
    return "Check that " + gOtherProgramName + " is not also open. It may be conflicting with " + gThisProgramName +
           ". " + "\r\n" + description;
}

void OpenAlbumDatabase(DBOpenResult& result, const vldb::DatabaseClaim* claim)
{
    result = DBOpenResult();
    gJetVersion = "Not Found";
    try {
        std::string path = RedirectMDB();
        if (!path.empty())
            gErrorExtraInfo = "MDB Redirect Done: " + path;
        else
            path = ProgramFolder() + "/VLPA.mdb";
        std::error_code ec;
        const bool checked = CheckedUntouched(path);
        gDatabase = claim && claim->fileExists() && std::filesystem::equivalent(path, claim->path(), ec)
                        ? vldb::Database::open(*claim, vldb::AlbumDatabasePassword())
                        : vldb::Database::open(path, vldb::AlbumDatabasePassword());
        if (!checked && !gDatabase.knownSound() && !gDatabase.quickCheck()) {
            gDatabase.close();
            vldb::RaiseDbError(vldb::kErrDatabaseDamaged, "modCommonDB.OpenAlbumDatabase", path);
        }
        // Found sound, and kept so by what the program writes: the next start need not read
        // the whole file again unless something else has changed it.
        gDatabase.rememberSoundWhenClosed();
        gJetVersion = gDatabase.version();
        result.Ok = true;
    } catch (const VLError& e) {
        result.ErrNumber = e.number;
        result.ErrDescription = e.description;
        result.ErrSource = e.source;
        result.ErrFile = e.file;
        if (e.number == vldb::kErrFileInUse)
            result.Message = FileInUseMessage(e.description);
    } catch (const std::exception& e) {
        result.ErrNumber = -1;
        result.ErrDescription = e.what();
        result.ErrSource = "modCommonDB.OpenAlbumDatabase";
    }
}

namespace {

void RemoveDatabaseLogs(const std::filesystem::path& database)
{
    std::error_code ec;
    std::filesystem::remove(database.string() + "-wal", ec);
    std::filesystem::remove(database.string() + "-shm", ec);
}

}  // namespace

void ReplaceDatabaseFile(const std::string& from, const std::string& to, const std::string& source)
{
    namespace fs = std::filesystem;
    RemoveDatabaseLogs(to);
    std::error_code ec;
    fs::remove(to, ec);
    if (ec)
        RaiseFileError(ec.value(), "Can't replace " + to, source);
    if (::close(CopyIntoNewFile(from, to, to, source)) != 0) {
        const int error = errno;
        fs::remove(to, ec);
        RaiseFileError(error, "Can't copy " + from + " to " + to, source);
    }
}

void DeleteDatabaseFile(const std::string& path, const std::string& source)
{
    RemoveDatabaseLogs(path);
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (ec)
        RaiseError(-1, "Failed to delete '" + path + "': " + ec.message(), source);
}

std::string KeepDatabaseAside(vldb::DatabaseClaim& claim)
{
    namespace fs = std::filesystem;
    const fs::path from(claim.path());
    const std::string stamp = QDateTime::currentDateTime().toString("yyyy-MM-dd HH-mm-ss").toStdString();
    fs::path kept;
    std::error_code ec;
    for (int n = 1;; ++n) {
        const std::string suffix = n == 1 ? "" : " (" + std::to_string(n) + ")";
        kept = from.parent_path() / (from.stem().string() + " kept " + stamp + suffix + from.extension().string());
        if (!fs::exists(kept, ec) && !fs::exists(kept.string() + "-wal", ec))
            break;
    }
    claim.keepAs(kept.string());
    return kept.string();
}

bool CheckForTableInDb(const std::string& tableName, vldb::Database& db)
{
    return Traced("modCommonDB.CheckForTableInDb", [&] {
        return db.hasTable(tableName);
    });
}

bool FieldExistsInTable(vldb::Database& db, const std::string& tableName, const std::string& fieldName)
{
    return Traced("modCommonDB.FieldExistsInTable", [&] {
        return db.hasField(tableName, fieldName);
    });
}
