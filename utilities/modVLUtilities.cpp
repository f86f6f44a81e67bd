#include "utilities/modVLUtilities.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "database/AlbumDatabase.h"
#include "database/SchemaUpgrade.h"
#include "frame/EndProgram.h"
#include "frame/FrameServices.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "frame/modError.h"
#include "platform/VLError.h"
#include "platform/WholeFile.h"
#include "platform/db/DbErrors.h"
#include "platform/db/DbPassword.h"
#include "platform/imglib/codecs/ISFormats.h"
#include "utilities/BundleFiles.h"
#include "utilities/ListsAndNames.h"
#include "utilities/MountTable.h"
#include "utilities/MyCompactDatabase.h"
#include "utilities/VLCopyAlbum.h"
#include "utilities/frmButtonBar.h"
#include "utilities/frmExplain.h"

#include <QApplication>
#include <QWidget>

namespace fs = std::filesystem;

std::string gPictureFilter;
std::string gMainDBPath;
std::string gBackupDBPath;
std::string gTemplateFileName;
std::string gTemplateDBPath;
std::string gProgramDrive;

namespace {

const char* const CRLF = "\r\n";

// The name under which "VLPA.mdb" is found in the folder, in any letter case; empty when
// there is none.
std::string FindTemplateName(const fs::path& folder)
{
    std::error_code ec;
    if (fs::is_regular_file(folder / "VLPA.mdb", ec))
        return "VLPA.mdb";
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == 8 && QString::fromStdString(name).compare("VLPA.mdb", Qt::CaseInsensitive) == 0 &&
            it->is_regular_file(ec))
            return name;
    }
    return {};
}

std::string PictureFilter()
{
    // "All Files" matches every name here, with a full stop or without.
    return islib::ISFileFilter({.allPictures = true, .allFilesPattern = "*"});
}

// The user text of a failed open, by the engine's number.
std::string OpenFailureMessage(const VLError& e, const std::string& path)
{
    switch (e.number) {
    case vldb::kErrInvalidArgument:
    case vldb::kErrFileNotFound:
    case vldb::kErrInvalidPath:
        return "Cannot find the database located on path " + path + ". ";
    case vldb::kErrFileInUse:
        return FileInUseMessage(e.description);
    case vldb::kErrNoPermission:
        return "Database is read only.";
    case vldb::kErrLockedElsewhere:
        return "Some other application has locked the database located on path " + path + " . " + CRLF +
               e.description;
    case vldb::kErrNotValidPassword:
    case vldb::kErrNotAlbumDatabase:
    case vldb::kErrNewerFormat:
    case vldb::kErrDatabaseDamaged:
        return e.description;
    case vldb::kErrDiskFull:
        return "Can't write " + path + ": " + FileErrorCause(ENOSPC) + ".";
    default:
        return {};
    }
}

// Failures for which the engine's own reason is the whole story: the file is not held by
// another program, so advice to close one would mislead.
bool FailureIsTheFileItself(int32_t number)
{
    return number == vldb::kErrNoPermission || number == vldb::kErrNotValidPassword ||
           number == vldb::kErrNotAlbumDatabase || number == vldb::kErrNewerFormat ||
           number == vldb::kErrDatabaseDamaged || number == vldb::kErrDiskFull;
}

bool IsProgramDatabase(const vldb::Database& db)
{
    return db.name() == ProgramFolder() + "/VLPA.mdb";
}

void UpgradeWhenProgramDatabase(vldb::Database& db)
{
    if (IsProgramDatabase(db))
        InitDatabaseDB(db);
}

std::string FatalBoxText(const std::string& report)
{
    return std::string("Sorry about this, but a programming error has been detected which requires that ") +
           "Velmora Utilities be shut down. The program may work again after restarting it." + CRLF + CRLF +
           "If you can, please attach the file 'VLError.Log', which can be found in the same " +
           "folder as this program. " + CRLF + CRLF +
           "We thank you for your help, and apologize for the inconvenience." + CRLF + CRLF + report;
}

// Claims the main album database and, when it is missing, puts the backup or the template in
// its place, then notes that in the log and a box. A file that exists, even empty or damaged,
// is someone's data and stays. A file another program holds is left to the open, which says so;
// the claim comes back empty then. A copy that cannot be made (the disk is full) is said in a
// box naming the file and the cause, and restoreFailed is set.
vldb::DatabaseClaim ClaimAndRestoreMissingDatabase(bool& restoreFailed)
{
    restoreFailed = false;
    vldb::DatabaseClaim claim;
    try {
        claim = vldb::DatabaseClaim::take(gMainDBPath);
    } catch (const VLError&) {
        return claim;
    }
    if (claim.fileExists())
        return claim;
    std::string from, note;
    if (FileExistsNotBlank(gBackupDBPath)) {
        from = gBackupDBPath;
        note = "Could not find your database; the latest backup database is being used.";
    } else if (FileExistsNotBlank(gTemplateDBPath)) {
        from = gTemplateDBPath;
        note = "Could not find your database; a new database is being used.";
    } else {
        claim.release();
        return claim;
    }
    try {
        claim.replaceWith(from);
    } catch (const VLError& e) {
        // Nothing is put in the missing file's place (no part of the copy is left); the
        // utilities go on without a main database.
        claim.release();
        const std::string failed = "Could not find your database, and " + from + " could not be put in its place: " +
                                   e.description;
        WriteErrorLog(failed);
        ShowMessageBox(kUtilitiesTitle, failed);
        restoreFailed = true;
        return claim;
    }
    WriteErrorLog(note);
    ShowMessageBox(kUtilitiesTitle, note);
    return claim;
}

} // namespace

void RegisterUtilitiesServices()
{
    RegisterEndProgram();
    SetUpgradeProgram(UpgradeFor::Utilities);
    FrameServices& services = GetFrameServices();
    services.reportAlbumLines = false;
    services.showFatalErrorReport = [](const std::string& report) {
        ShowMessageBox(gVersionText, FatalBoxText(report));
    };
    // Every window unloads, each through its own unload handler; the bar's comes last.
    AddShutdownStep([] {
        if (ExplainWindowLoaded())
            UnloadExplainWindow();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != ButtonBar() && window->isVisible())
                window->close();
        if (frmButtonBar* bar = ButtonBar())
            bar->close();
    });
}

void U_Main()
{
    ClearCallStack();
    Traced("modVLUtilities.U_Main", [&] {
        gVersionText = kUtilitiesVersionText;
        gPictureFilter = PictureFilter();
        CheckPrevInstance();
        ChangeToProgramFolder();
        if (ForcedFailureRequested())
            RaiseError(-1, "Forced failure.", "modVLUtilities.U_Main");
        if (!ProbeFileSystemObject())
            ShowMessageBox(kUtilitiesTitle,
                           "The files of the program folder " + ProgramFolder() +
                               " cannot be listed, which will reduce the functionality of the Velmora Utilities "
                               "program. Check that you are allowed to read that folder.");
        SetUtilitiesPaths();
        RemoveUnfinishedFiles();

        // The template is brought up to the schema at every start.
        if (!gTemplateDBPath.empty() && VLDBOpenReopen(gDatabase, gTemplateDBPath, false) == -1) {
            InitDatabaseDB(gDatabase);
            QCoreApplication::processEvents();
            CloseDatabaseDB(gDatabase);
        }

        bool restoreFailed = false;
        vldb::DatabaseClaim claim = ClaimAndRestoreMissingDatabase(restoreFailed);
        const int32_t opened = restoreFailed ? 0 : VLDBOpen(gDatabase, gMainDBPath, OpenFor::Writing, &claim);
        claim.release();
        if (opened == 0) {
            gMainDBPath.clear();
            ShowMessageBox(kUtilitiesTitle,
                           std::string("Can") + gQuote + "t open main database, some Utilities functions may not work.");
        }

        ExplainWindow();
        auto* bar = new frmButtonBar;
        PlaceForm(*bar);
        bar->show();
    });
}

std::vector<std::string> RemoveUnfinishedFiles()
{
    return Traced("modVLUtilities.RemoveUnfinishedFiles", [&] {
        const std::string folder = ProgramFolder();
        std::vector<std::string> removed;
        for (const std::string& where : {folder, folder + "/SavedDB", folder + "/ExportDB"}) {
            const std::vector<std::string> gone = RemoveLeftTemporaries(where);
            removed.insert(removed.end(), gone.begin(), gone.end());
        }
        const std::vector<std::string> staging = RemoveStaleStagingFolders(folder + "/CDBundle");
        removed.insert(removed.end(), staging.begin(), staging.end());
        std::vector<std::string> leftovers = {folder + "/SavedDB/CDValidationAndTest.mdb"};
        if (FileExistsNotBlank(folder + "/VLPA.mdb"))
            leftovers.push_back(CompactTemporaryPath());
        for (const std::string& path : leftovers) {
            if (!FileExists(path))
                continue;
            try {
                DeleteDatabaseFile(path, "modVLUtilities.RemoveUnfinishedFiles");
                removed.push_back(path);
            } catch (const VLError&) {
            }
        }
        for (const std::string& path : removed)
            WriteErrorLog("Removed " + path + ", left unfinished by an earlier run that was cut off.");
        return removed;
    });
}

void SetUtilitiesPaths()
{
    const fs::path folder = ProgramFolder();
    gPictureFilter = PictureFilter();
    gMainDBPath = (folder / "VLPA.mdb").string();
    gBackupDBPath = (folder / "BackupDB" / "LatestVLPA.mdb").string();
    const std::string templateName = FindTemplateName(folder / "MasterDB");
    gTemplateFileName = templateName.empty() ? std::string() : "/" + templateName;
    gTemplateDBPath = templateName.empty() ? std::string() : (folder / "MasterDB" / templateName).string();
    gProgramDrive = DriveLetterOf(folder.string());
}

DBOpenResult DBOpenWithPassword(vldb::Database& db, const std::string& path, bool readOnly)
{
    return DBOpenWithPassword(db, path, readOnly ? vldb::OpenMode::ReadOnly : vldb::OpenMode::ReadWrite);
}

DBOpenResult DBOpenWithPassword(vldb::Database& db, const std::string& path, vldb::OpenMode mode,
                                const vldb::DatabaseClaim* claim)
{
    DBOpenResult result;
    try {
        db = claim && claim->fileExists() && SameFile(path, claim->path())
                 ? vldb::Database::open(*claim, vldb::AlbumDatabasePassword(), mode)
                 : vldb::Database::open(path, vldb::AlbumDatabasePassword(), mode);
        result.Ok = true;
    } catch (const VLError& e) {
        result.ErrNumber = e.number;
        result.ErrDescription = e.description;
        result.ErrSource = e.source;
        result.Message = OpenFailureMessage(e, path);
    } catch (const std::exception& e) {
        result.ErrNumber = -1;
        result.ErrDescription = e.what();
        result.ErrSource = "modVLUtilities.DBOpenWithPassword";
    }
    return result;
}

int32_t VLDBOpenReopen(vldb::Database& db, const std::string& path, bool allowReadOnly)
{
    return VLDBOpen(db, path, allowReadOnly ? OpenFor::WritingOrReading : OpenFor::Writing);
}

int32_t VLDBOpen(vldb::Database& db, const std::string& path, OpenFor purpose, const vldb::DatabaseClaim* claim)
{
    return Traced("modVLUtilities.VLDBOpenReopen", [&] {
        const auto box = [&](const std::string& reason) {
            ShowMessageBox("Failed to open the database file", path + CRLF + CRLF + reason);
            return 0;
        };
        const auto failed = [&](const std::string& reason) {
            if (IsProgramDatabase(db))
                CloseDatabaseDB(db);
            db.close();
            return box(reason);
        };
        // Once the program's own database is brought up to date, a file still has to hold what
        // the tools read and write. The template is brought up to date by the start-up right
        // after this opening, so only its damage is checked.
        const auto schemaGap = [&]() -> std::string {
            if (SameFile(path, gTemplateDBPath))
                return {};
            const std::string gap = CopySchemaGap(db);
            return gap.empty() ? gap : "The file lacks " + gap + ", which every album database has.";
        };
        const auto openFailed = [&](const DBOpenResult& result) {
            std::string text = result.Message;
            if (!FailureIsTheFileItself(result.ErrNumber))
                text += std::string(CRLF) + CRLF + "This database file may be opened exclusively by Velmora." +
                        CRLF + "Please close Velmora if it is open.";
            return box(text);
        };
        // The file is looked at read-only first: one that is damaged, made elsewhere or lacking
        // what the tools use is refused and left byte for byte as it was. Only the program's own
        // database is brought up to date, so only its gaps wait for the upgrade.
        DBOpenResult result = DBOpenWithPassword(db, path, vldb::OpenMode::ReadOnly, claim);
        if (!result.Ok)
            return openFailed(result);
        const bool upgraded = IsProgramDatabase(db);
        std::string reason = DamagedOrForeignFile(db);
        if (reason.empty() && !upgraded)
            reason = schemaGap();
        if (!reason.empty())
            return failed(reason);
        // The program's own database gets its record modules (and the upgrade, when it may be
        // written) however it was opened.
        const auto opened = [&](int32_t answer) {
            if (!upgraded)
                return answer;
            UpgradeWhenProgramDatabase(db);
            if (std::string gap = schemaGap(); !gap.empty())
                return failed(gap);
            return answer;
        };
        if (purpose == OpenFor::Reading)
            return opened(1);
        db.close();

        result = DBOpenWithPassword(db, path,
                                    purpose == OpenFor::WritingSelfContained ? vldb::OpenMode::ReadWriteRollback
                                                                             : vldb::OpenMode::ReadWrite,
                                    claim);
        if (result.Ok)
            return opened(-1);
        if (result.ErrNumber == vldb::kErrNoPermission && purpose == OpenFor::WritingOrReading) {
            result = DBOpenWithPassword(db, path, vldb::OpenMode::ReadOnly, claim);
            if (result.Ok)
                return opened(1);
        }
        return openFailed(result);
    });
}

bool IsDatabaseOpen(const vldb::Database& db)
{
    try {
        return db.isOpen() && !db.name().empty();
    } catch (const std::exception&) {
        return false;
    }
}

std::string DriveLetterOf(const std::string& path)
{
    try {
        const std::string trimmed = QString::fromStdString(path).trimmed().toStdString();
        if (trimmed.empty() || trimmed.front() != '/')
            return {};
        const fs::path target = fs::path(trimmed).lexically_normal();
        std::string best;
        for (const MountEntry& m : ReadMountTable()) {
            const fs::path mp(m.mountPoint);
            const bool isPrefix = std::mismatch(mp.begin(), mp.end(), target.begin(), target.end()).first == mp.end();
            if (isPrefix && m.mountPoint.size() > best.size())
                best = m.mountPoint;
        }
        return best;
    } catch (const std::exception&) {
        return {};
    }
}

bool ProbeFileSystemObject()
{
    try {
        std::error_code ec;
        fs::directory_iterator listing(ProgramFolder(), ec);
        if (!ec && fs::path("X").stem() == "X")
            return true;
    } catch (const std::exception&) {
    }
    WriteErrorLog("ProbeFileSystemObject failed");
    return false;
}

void PauseForEvents()
{
    for (int i = 0; i < 1000; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}
