#include "utilities/frmCD.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <filesystem>
#include <system_error>

#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "frame/modCommonDB.h"
#include "platform/WholeFile.h"
#include "utilities/BundleFiles.h"
#include "utilities/ListsAndNames.h"
#include "utilities/VLCopyAlbum.h"
#include "utilities/frmButtonBar.h"
#include "utilities/modVLUtilities.h"

namespace fs = std::filesystem;

namespace {

const char* const CRLF = "\r\n";
const QColor kBackColour(210, 214, 187);

std::string Cant(const std::string& what)
{
    return std::string("Can") + gQuote + "t " + what;
}

std::string FilesLine(int32_t fileCount, int32_t goodCount, const std::string& space, int64_t sizeKB)
{
    return "Files=" + std::to_string(fileCount) + "       Good Files=" + std::to_string(goodCount) +
           "       Approximate Disk Space " + space + " in KB " + std::to_string(sizeKB);
}

// The folder in the program folder, made when absent ("MkDir " and its path). False, with a
// red line, when it cannot be made.
bool EnsureFolder(ToolWindow& w, const std::string& folder)
{
    if (FolderExists(folder))
        return true;
    std::error_code ec;
    fs::create_directory(folder, ec);
    if (ec) {
        BadNoteA(w, Cant("make the folder " + folder + ": " + ec.message()));
        return false;
    }
    NoteA(w, "MkDir " + folder);
    return true;
}

// Removes a database file left by an earlier run, with its log. False, with a red line,
// when it stays.
bool RemoveLatentFile(ToolWindow& w, const std::string& path, const char* done)
{
    if (!FileExistsNotBlank(path))
        return true;
    if (!KillFileSafe(path)) {
        BadNoteA(w, Cant("Delete " + path));
        return false;
    }
    KillFileSafe(path + "-wal");
    KillFileSafe(path + "-shm");
    NoteA(w, done + path);
    return true;
}

// A database that an open found damaged or not an album database is refused quietly here:
// the bundle database was made by this run, so a failure is this run's.
bool DatabaseIsSound(const std::string& path)
{
    vldb::Database db;
    if (!DBOpenWithPassword(db, path, true).Ok)
        return false;
    const bool sound = DamagedOrForeignFile(db).empty() && CopySchemaGap(db).empty();
    db.close();
    return sound;
}

}  // namespace

frmCD::frmCD()
    : BundleWindow("Velmora Create CD Bundle", ExplainTopic::CreateBundle, 6480,
                   "Press here to Create the CD Export Bundle", "Create CD Bundle ")
{
    cboSourceAlbum->setEditable(true);
    cboSourceAlbum->setInsertPolicy(QComboBox::NoInsert);
    Colour(kBackColour, {txtSourceMDB, txtDestinationMDB, txtDestinationAlbum, txtOut}, false);

    connect(cmdBundle, &QPushButton::clicked, this, [this] { cmdBundle_Click(); });
    connect(cboSourceAlbum, &QComboBox::activated, this, [this] { cboSourceAlbum_Click(); });

    Traced("frmCD.Form_Load", [&] { ClearForLoad(); });
}

void frmCD::PrepareFromButtonBar()
{
    txtSourceMDB->setText(QString::fromStdString(gMainDBPath));
    LoadCboBoxWithAlbums(gDatabase, *cboSourceAlbum, GetLastAlbumID(gDatabase));
}

void frmCD::cboSourceAlbum_Click()
{
    Traced("frmCD.cboSourceAlbum_Click", [&] {
        if (busy_)
            return;
        txtDestinationMDB->clear();
        txtDestinationAlbum->clear();
        GoodNote(*this, "");
    });
}

void frmCD::SetBusy(bool busy)
{
    if (!busy_.Set(busy))
        return;
    pbuExit->setEnabled(!busy);
    cboSourceAlbum->setEnabled(!busy);
}

void frmCD::cmdBundle_Click()
{
    Traced("frmCD.cmdBundle_Click", [&] {
        if (busy_)
            return;
        SetBusy(true);
        lblPump->hide();
        txtDestinationMDB->clear();
        txtDestinationAlbum->clear();
        GoodNote(*this, "");
        BumpIt();
        // The album is the list's item whose text the box shows; a typed text that names
        // none is refused.
        int at = cboSourceAlbum->currentIndex();
        if (at < 0 || cboSourceAlbum->itemText(at) != cboSourceAlbum->currentText())
            at = cboSourceAlbum->findText(cboSourceAlbum->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at < 0)
            BadNoteA(*this, "The album \"" + cboSourceAlbum->currentText().toStdString() +
                                "\" is not in the list of albums; choose one from the list.");
        else
            RunBundle(cboSourceAlbum->itemData(at).toInt());
        SetBusy(false);
        lblPump->hide();
    });
}

bool frmCD::RunBundle(int32_t albumID)
{
    if (!FileExistsNotBlank(gTemplateDBPath)) {
        BadNoteA(*this, Cant("find " + gTemplateDBPath));
        return false;
    }
    if (!IsDatabaseOpen(gDatabase)) {
        BadNoteA(*this, "You do not have a source mdb");
        return false;
    }

    // Validation pass: the album copied into a scratch database, its pictures counted.
    BumpIt();
    const std::string saved = ProgramFolder() + "/SavedDB";
    if (!EnsureFolder(*this, saved))
        return false;
    BumpIt();
    const std::string scratchName = saved + "/CDValidationAndTest.mdb";
    if (!RemoveLatentFile(*this, scratchName, "Deleting latent file "))
        return false;
    BumpIt();
    // The check's scratch database only ever has a temporary name: a run cut off anywhere
    // leaves nothing that looks like a finished file, and the next start removes it.
    PendingFile scratchFile(scratchName);
    const std::string& scratchPath = scratchFile.path();
    if (std::string why = CopyOneFile(gTemplateDBPath, scratchPath); !why.empty()) {
        BadNoteA(*this, why);
        return false;
    }
    BumpIt();
    BundlePictures pictures;
    int64_t sizeKB = 0;
    int32_t goodCount = 0, fileCount = 0;
    {
        vldb::Database scratch;
        if (VLDBOpenReopen(scratch, scratchPath, false) == 0) {
            BadNoteA(*this, Cant("Open " + scratchPath));
            return false;
        }
        BumpIt();
        int32_t scratchAlbum = 0;
        VLCopyAlbum(*this, albumID, gDatabase, scratch, scratchAlbum, "", "", true);
        if (scratchAlbum < 1) {
            scratch.close();
            BadNoteA(*this, "The album could not be copied; nothing was bundled.");
            return false;
        }
        BumpIt();
        scratch.close();
        BumpIt();
        if (VLDBOpenReopen(scratch, scratchPath, false) == 0) {
            BadNoteA(*this, Cant("ReOpen " + scratchPath));
            return false;
        }
        BumpIt();
        CheckDBPaths(*this, scratch, sizeKB, goodCount, fileCount, &pictures);
        NoteA(*this, FilesLine(fileCount, goodCount, "Required", sizeKB));
        BumpIt();
        const std::string drive = gProgramDrive.empty() ? ProgramFolder() : gProgramDrive;
        NoteA(*this, drive + " has this much space available in KB " + std::to_string(GetFreeSpaceinKB(ProgramFolder())));
        BumpIt();
        scratch.close();
    }
    BumpIt();
    scratchFile.discard();
    if (FileExists(scratchPath))
        BadNoteA(*this, Cant("Delete " + scratchPath));
    else
        NoteA(*this, "Deleting " + scratchPath);
    BumpIt();
    NoteA(*this, "Note: This test adds and deletes temporary files that look like:  CDValidationAndTest.mdb");

    if (fileCount == 0) {
        if (!AskOkCancel("", std::string("There are no image files to bundle.") + CRLF + CRLF + "Press Cancel to Abort")) {
            NoteA(*this, "Abort Selected");
            return false;
        }
    } else if (goodCount < fileCount) {
        if (!AskOkCancel("", "There are " + std::to_string(fileCount - goodCount) + " missing image files." + CRLF +
                                 CRLF + "Press OK to Continue" + CRLF + CRLF + "Press Cancel to Abort")) {
            NoteA(*this, "Abort Selected");
            return false;
        }
    } else {
        NoteA(*this, "Finished Validation, Starting to Bundle");
    }

    // Bundle pass, in a staging folder that only a finished bundle leaves under its name.
    if (!FileExistsNotBlank(gTemplateDBPath)) {
        BadNoteA(*this, Cant("find " + gTemplateDBPath));
        return false;
    }
    BumpIt();
    const std::string root = ProgramFolder() + "/CDBundle";
    if (!EnsureFolder(*this, root))
        return false;
    RemoveStaleStagingFolders(root);
    BumpIt();
    const std::string bundleName = NextDirName(root, "CD");
    if (bundleName.empty()) {
        BadNoteA(*this, "Every bundle folder name of today, " + MakeDBName("CD", UtilitiesNow()) +
                            "0001 to 9999, is taken in " + root + "; delete the oldest ones and try again.");
        return false;
    }
    const std::string bundleFolder = root + "/" + bundleName;
    PendingFile staging(bundleFolder);
    {
        std::error_code ec;
        fs::create_directory(staging.path(), ec);
        if (ec) {
            BadNoteA(*this, Cant("make the folder " + staging.path() + ": " + ec.message()));
            return false;
        }
    }
    NoteA(*this, "MkDir " + staging.path());
    BumpIt();
    const std::string stagedDB = staging.path() + "/" + bundleName + ".mdb";
    if (std::string why = CopyOneFile(gTemplateDBPath, stagedDB); !why.empty()) {
        BadNoteA(*this, why);
        return false;
    }
    BumpIt();

    bool allNamed = true;
    if (std::string why = CopyBundlePictures(*this, pictures, staging.path(), allNamed); !why.empty()) {
        BadNoteA(*this, why + "; nothing was bundled.");
        return false;
    }

    int32_t newAlbumID = 0;
    std::string newName;
    bool adjusted = true;
    {
        // Written through a rollback journal: the bundle's database is one file at every moment,
        // as it must be to be read from a CD.
        vldb::Database bundle;
        if (VLDBOpen(bundle, stagedDB, OpenFor::WritingSelfContained) == 0) {
            BadNoteA(*this, Cant("Open " + stagedDB));
            return false;
        }
        BumpIt();
        const bool stored = RunInTransaction(*this, bundle, "The bundle", [&] {
            newName = VLCopyAlbum(*this, albumID, gDatabase, bundle, newAlbumID, "", "", false);
            if (newAlbumID < 1)
                return false;
            BumpIt();
            adjusted = AdjustDBPaths(*this, bundle, pictures, sizeKB, goodCount, fileCount);
            BumpIt();
            ChangeLastAlbumID(bundle, newAlbumID);
            ChangeIsDeleted(bundle, 1, true);
            return true;
        });
        BumpIt();
        bundle.close();
        if (!stored) {
            BadNoteA(*this, "The album could not be copied; nothing was bundled.");
            return false;
        }
    }
    if (!adjusted)
        BadNoteA(*this, "AdjustDBPaths failed");
    if (!DatabaseIsSound(stagedDB)) {
        BadNoteA(*this, "The bundle database " + stagedDB + " did not pass its check; nothing was bundled.");
        return false;
    }
    BumpIt();
    const int64_t databaseKB = FileSizeInKB(stagedDB);
    try {
        staging.publish(WhenTaken::Refuse, "frmCD.cmdBundle_Click");
    } catch (const VLError& e) {
        BadNoteA(*this, e.description + " Nothing was bundled.");
        return false;
    }
    NoteA(*this, "MkDir " + bundleFolder);
    const std::string bundleDB = bundleFolder + "/" + bundleName + ".mdb";
    txtDestinationMDB->setText(QString::fromStdString(bundleDB));
    txtDestinationAlbum->setText(QString::fromStdString(newName));
    NoteA(*this, "Final Stats");
    NoteA(*this, FilesLine(fileCount, goodCount, "Used", sizeKB + databaseKB));
    return true;
}
