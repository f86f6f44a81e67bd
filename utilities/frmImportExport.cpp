/*
 * Copies an album from a source database into a chosen destination or into a new export file.
 * source_ and destination_ point at the databases in use: the program's own gDatabase, or
 * ownSource_ and ownDestination_, which this window opens and closes; both may point at the same
 * one. Both copy buttons go through CopyChosenAlbum. An export runs in three steps: NewExportMDB
 * prepares a pending file from the template, the album is copied into it, and FinishExport closes,
 * checks and publishes it or drops it. While export_ is set, notes show the final path instead of
 * the temporary one.
 */
#include "utilities/frmImportExport.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "frame/modCommonDB.h"
#include "frame/modError.h"
#include "platform/VLError.h"
#include "platform/WholeFile.h"
#include "platform/db/DbErrors.h"
#include "utilities/ListsAndNames.h"
#include "utilities/MyCompactDatabase.h"
#include "utilities/VLCopyAlbum.h"
#include "utilities/modVLUtilities.h"

namespace {

const char* const kDatabaseFilter = "Access Database file (.mdb) |*.mdb";

// Looks at the whole path, so a folder name counts too: /x/VLPA_CD_Trip/a.mdb is taken for a
// bundle. The comparison is case-sensitive.
bool IsBundlePath(const std::string& path)
{
    return path.find("VLPA_CD_") != std::string::npos;
}

}  // namespace

frmImportExport::frmImportExport()
    : ToolWindow("Velmora Copy Albums", ExplainTopic::CopyAlbum, StatusBox::MultiLine, Pump::Counter)
{
    SetClientSizeTwips(8400, 6360);
    PlaceTwips(*pbuExplain, 120, 120, 1395, 360);
    PlaceTwips(*pbuExit, 7320, 120, 960, 360);
    Label2 = new QLabel("Source MDB file", this);
    PlaceTwips(*Label2, 120, 660, 1620, 255);
    txtSourceMDB = NewDisplayField(this);
    PlaceTwips(*txtSourceMDB, 1800, 600, 5520, 330);
    pbuFindSourceMDB = new QPushButton("Find", this);
    PlaceTwips(*pbuFindSourceMDB, 7440, 585, 840, 360);
    Label4 = new QLabel("Source Album", this);
    PlaceTwips(*Label4, 120, 1140, 1620, 255);
    cboSourceAlbum = new QComboBox(this);
    PlaceTwips(*cboSourceAlbum, 1800, 1080, 5520, 330);
    Label3 = new QLabel("Destination MDB", this);
    PlaceTwips(*Label3, 120, 1740, 1620, 255);
    txtDestinationMDB = NewDisplayField(this);
    PlaceTwips(*txtDestinationMDB, 1800, 1680, 5520, 330);
    pbuFindDestinationMDB = new QPushButton("Find", this);
    PlaceTwips(*pbuFindDestinationMDB, 7440, 1665, 840, 360);
    Label1 = new QLabel("or", this);
    PlaceTwips(*Label1, 1800, 2160, 300, 255);
    cmdSourceAsDestination = new QPushButton("Press here to use the Source as the Destination", this);
    PlaceTwips(*cmdSourceAsDestination, 2160, 2100, 5160, 375);
    Label5 = new QLabel("Destination Album", this);
    PlaceTwips(*Label5, 120, 2700, 1620, 255);
    txtDestinationAlbum = NewDisplayField(this);
    PlaceTwips(*txtDestinationAlbum, 1800, 2640, 5520, 330);
    pbuDoIt = new QPushButton("Press here to use the MDBs Listed Above", this);
    PlaceTwips(*pbuDoIt, 1800, 3180, 5520, 375);
    cmdExport = new QPushButton("Press here to Export the Album to a new MDB", this);
    PlaceTwips(*cmdExport, 1800, 3660, 5520, 375);
    cmdCompact = new QPushButton("Press here to Compact and Repair the MDB", this);
    PlaceTwips(*cmdCompact, 1800, 4140, 5520, 375);
    PlaceTwips(*lblPump, 120, 3240, 1500, 255);
    PlaceTwips(*txtOut, 120, 4680, 8160, 1560);
    for (QLabel* label : {Label1, Label2, Label3, Label4, Label5})
        label->setTextFormat(Qt::PlainText);

    // Notes belong to the album chosen when they were written, so they go when the choice changes.
    // Filling or clearing the list can change the index as well and then clears them too.
    connect(cboSourceAlbum, &QComboBox::currentIndexChanged, this, [this] { GoodNote(*this, ""); });
    connect(pbuFindSourceMDB, &QPushButton::clicked, this, [this] { pbuFindSourceMDB_Click(); });
    connect(pbuFindDestinationMDB, &QPushButton::clicked, this, [this] { pbuFindDestinationMDB_Click(); });
    connect(cmdSourceAsDestination, &QPushButton::clicked, this, [this] { cmdSourceAsDestination_Click(); });
    connect(pbuDoIt, &QPushButton::clicked, this, [this] { pbuDoIt_Click(); });
    connect(cmdExport, &QPushButton::clicked, this, [this] { cmdExport_Click(); });
    connect(cmdCompact, &QPushButton::clicked, this, [this] { cmdCompact_Click(); });

    Traced("frmImportExport.Form_Load", [&] {
        GoodNote(*this, "");
        // Without a main database the window opens with an empty source.
        if (IsDatabaseOpen(gDatabase)) {
            // The main database is borrowed: source_ points at it while ownSource_ stays unused,
            // so ReleaseSource drops the pointer without closing it.
            source_ = &gDatabase;
            sourceWritable_ = true;
            txtSourceMDB->setText(QString::fromStdString(gMainDBPath));
            LoadCboBoxWithAlbums(gDatabase, *cboSourceAlbum, GetLastAlbumID(gDatabase));
        }
        lblPump->hide();
    });
}

// Defined here, where PendingFile is a complete type, as destroying the unique_ptr export_
// requires.
frmImportExport::~frmImportExport() = default;

namespace {

// Lets go of a database the window opened. A log that the disk had no room to fold back stays
// beside the file with every commit, and the next open reads it: nothing is lost by leaving it.
void LetGo(vldb::Database& db)
{
    try {
        db.close();
    } catch (const VLError&) {
    }
}

// Why a database file is not whole on its own, or "": a log left beside it, a file SQLite
// finds damaged, or one that lacks what an album database holds.
std::string NotWholeOnItsOwn(const std::string& path)
{
    struct stat log {};
    // Looked at before the file is opened, since opening a database can itself touch the log. A
    // log that is missing or empty passes; one with content may hold commits the main file lacks,
    // and these would be lost if the file were moved alone.
    if (::stat((path + "-wal").c_str(), &log) == 0 && log.st_size > 0)
        return "part of it is still in its log";
    vldb::Database db;
    const DBOpenResult opened = DBOpenWithPassword(db, path, vldb::OpenMode::ReadOnly);
    if (!opened.Ok)
        return opened.ErrDescription;
    std::string failure = DamagedOrForeignFile(db);
    // The schema is examined when the first check found nothing, so the reason returned is the
    // more basic one.
    if (failure.empty() && !CopySchemaGap(db).empty())
        failure = "it lacks " + CopySchemaGap(db);
    LetGo(db);
    return failure;
}

}  // namespace

// Passes notes through unchanged unless an export is pending. Then each occurrence of the
// temporary path is replaced, because the user knows the file by its final name.
void frmImportExport::Note(StatusNote kind, const std::string& text)
{
    if (!export_)
        return ToolWindow::Note(kind, text);
    std::string named = text;
    const std::string& temporary = export_->path();
    // The search goes on behind the inserted path. Starting again at the same place would not end
    // if the final path contained the temporary one.
    for (size_t at = named.find(temporary); at != std::string::npos;
         at = named.find(temporary, at + export_->finalPath().size()))
        named.replace(at, temporary.size(), export_->finalPath());
    ToolWindow::Note(kind, named);
}

// If destination_ points at the same database, it must be released as well, or it would be left
// pointing at a closed one.
void frmImportExport::ReleaseSource()
{
    source_ = nullptr;
    LetGo(ownSource_);
}

void frmImportExport::ReleaseDestination()
{
    destination_ = nullptr;
    LetGo(ownDestination_);
}

// Switches the controls for the length of a job. busy_ is a flag and not a counter, so the first
// SetBusy(false) ends the busy state even if calls were nested. The source-as-destination button
// comes back only for a writable source.
void frmImportExport::SetBusy(bool busy)
{
    busy_ = busy;
    for (QWidget* w : std::initializer_list<QWidget*>{pbuFindSourceMDB, cboSourceAlbum, pbuFindDestinationMDB,
                                                      cmdSourceAsDestination, pbuDoIt, cmdExport, cmdCompact, pbuExit})
        w->setEnabled(!busy && (w != cmdSourceAsDestination || sourceWritable_));
}

// Drops the old source, destination and album list before asking for a file, so a cancelled dialog
// leaves the window without a source.
void frmImportExport::pbuFindSourceMDB_Click()
{
    Traced("frmImportExport.pbuFindSourceMDB_Click", [&] {
        GoodNote(*this, "");
        ReleaseSource();
        // The destination may be the source's own database, so it can't outlast it.
        ReleaseDestination();
        txtSourceMDB->clear();
        txtDestinationMDB->clear();
        txtDestinationAlbum->clear();
        cboSourceAlbum->clear();
        const std::string path = SelectFile(kDatabaseFilter);
        txtSourceMDB->setText(QString::fromStdString(path));
        sourceWritable_ = false;
        if (!path.empty()) {
            const int32_t opened = VLDBOpenReopen(ownSource_, path, true);
            if (opened != 0) {
                source_ = &ownSource_;
                LoadCboBoxWithAlbums(ownSource_, *cboSourceAlbum, GetLastAlbumID(ownSource_));
                // Zero means the open failed and -1 that the database can be written; another
                // value leaves it usable as a source but not as a destination.
                sourceWritable_ = opened == -1;
            } else {
                txtSourceMDB->clear();
            }
            // A bundle, the template or the backup may be read but not written this way.
            if (IsBundlePath(path) || SameFile(path, gTemplateDBPath) || SameFile(path, gBackupDBPath))
                sourceWritable_ = false;
        }
        cmdSourceAsDestination->setEnabled(sourceWritable_);
    });
}

void frmImportExport::pbuFindDestinationMDB_Click()
{
    Traced("frmImportExport.pbuFindDestinationMDB_Click", [&] {
        GoodNote(*this, "");
        if (txtSourceMDB->text().isEmpty()) {
            BadNote(*this, "Source MDB is blank");
            return;
        }
        const std::string path = SelectFile(kDatabaseFilter);
        // After a cancelled dialog this leaves the field blank. pbuDoIt_Click refuses a blank
        // destination field, even if destination_ is still set from an earlier choice.
        txtDestinationMDB->setText(QString::fromStdString(path));
        if (path.empty())
            return;
        // The files themselves are compared, so another spelling or a link is refused too.
        const char* refusal = nullptr;
        if (SameFile(path, gTemplateDBPath))
            refusal = "You may not use the master database for output";
        else if (SameFile(path, gBackupDBPath))
            refusal = "You may not use the latest automatically backed-up database for output";
        else if (IsBundlePath(path))
            refusal = "You may not use a bundle database for output";
        if (refusal) {
            ShowMessageBox("", refusal);
            txtDestinationMDB->clear();
            return;
        }
        // The same file is reached through the source's open database instead of being opened a
        // second time. The button's enabled state stands for a writable source.
        if (source_ && SameFile(path, source_->name()) && cmdSourceAsDestination->isEnabled()) {
            // Must come before the assignment, because it sets destination_ to null.
            ReleaseDestination();
            destination_ = source_;
            return;
        }
        ReleaseDestination();
        if (VLDBOpenReopen(ownDestination_, path, false) == 0)
            txtDestinationMDB->clear();
        else
            destination_ = &ownDestination_;
    });
}

void frmImportExport::cmdSourceAsDestination_Click()
{
    Traced("frmImportExport.cmdSourceAsDestination_Click", [&] {
        GoodNote(*this, "");
        ReleaseDestination();
        txtDestinationMDB->clear();
        if (txtSourceMDB->text().isEmpty()) {
            BadNote(*this, "Missing Source MDB");
            return;
        }
        if (source_ && IsDatabaseOpen(*source_)) {
            destination_ = source_;
            txtDestinationMDB->setText(txtSourceMDB->text());
        }
        lblPump->hide();
    });
}

// Needs source_ and destination_ set, which both callers see to. Returns whether a copy was made.
// The export passes false for report, since its file has no final name yet when the copy ends.
bool frmImportExport::CopyChosenAlbum(bool report)
{
    if (cboSourceAlbum->currentIndex() < 0) {
        BadNote(*this, "No album is chosen in the Source Album list.");
        return false;
    }
    const int32_t albumID = cboSourceAlbum->currentData().toInt();
    // Stays at -1 unless VLCopyAlbum sets it; a value above 0 is taken as the new album's ID and
    // so as success.
    int32_t newID = -1;
    SetBusy(true);
    const std::string name = VLCopyAlbum(*this, albumID, *source_, *destination_, newID, "", "", false);
    SetBusy(false);
    txtDestinationAlbum->setText(QString::fromStdString(name));
    // Only a copy that was made is reported as one.
    if (newID > 0 && report)
        ReportCopy();
    return newID > 0;
}

// Builds the note from the fields on display, so these must be filled before the call and not yet
// cleared.
void frmImportExport::ReportCopy()
{
    const std::string note = "Copied album " + cboSourceAlbum->currentText().toStdString() + " from " +
                             txtSourceMDB->text().toStdString() + " to " + txtDestinationAlbum->text().toStdString() +
                             " in " + txtDestinationMDB->text().toStdString() + ".";
    // What the engine said during the copy (a store that found the disk full, rows it missed)
    // stays above the note, in its colour.
    if (txtOut->toPlainText().trimmed().isEmpty())
        GoodNote(*this, note);
    else
        NoteA(*this, note);
}

void frmImportExport::pbuDoIt_Click()
{
    Traced("frmImportExport.pbuDoIt_Click", [&] {
        if (busy_)
            return;
        lblPump->hide();
        GoodNote(*this, "");
        // The fields are tested before the pointers: a field cleared after a refusal or a failed
        // open stops the copy with a note that names what is missing.
        if (txtSourceMDB->text().isEmpty())
            BadNote(*this, "No Source MDB");
        else if (txtDestinationMDB->text().isEmpty())
            BadNote(*this, "No Destination MDB");
        else if (source_ && destination_ && IsDatabaseOpen(*source_) && IsDatabaseOpen(*destination_))
            CopyChosenAlbum(true);
        else
            BadNote(*this, "Missing Source and/or Destination.");
        lblPump->hide();
    });
}

// Prepares an empty export database and makes it the destination. Returns the final path, or an
// empty string after a note with the reason; in that case export_ is null. Until FinishExport
// publishes it, the file exists under its temporary path.
std::string frmImportExport::NewExportMDB()
{
    if (!FileExistsNotBlank(gTemplateDBPath)) {
        BadNote(*this, std::string("Can") + gQuote + "t find " + gTemplateDBPath);
        return {};
    }
    const std::string folder = ProgramFolder() + "/ExportDB";
    if (!FolderExists(folder) && !QDir().mkpath(QString::fromStdString(folder))) {
        BadNote(*this, std::string("Can") + gQuote + "t make the folder " + folder + " for the export.");
        return {};
    }
    const std::string name = NextDBName(folder, "EX");
    if (name.empty()) {
        BadNote(*this, "Failed to find a free file name in the folder " + folder +
                           " to export the existing database into: all the names with the pattern " +
                           MakeDBName("EX", UtilitiesNow()) +
                           " 0000 to 9999 are taken; delete the oldest ones and try this function again.");
        return {};
    }
    const std::string path = folder + "/" + name;
    // ownDestination_ is about to be opened on the new file, so a database it still holds is
    // closed first.
    ReleaseDestination();
    export_ = std::make_unique<PendingFile>(path);
    try {
        // CopyIntoNewFile hands back an open descriptor. Its close is checked because a write
        // error may surface only there, and it is raised as a VLError so that the catch below
        // deals with it like a failed copy.
        if (::close(CopyIntoNewFile(gTemplateDBPath, export_->path(), path, "frmImportExport.NewExportMDB")) != 0)
            RaiseFileError(errno, "Can't copy " + gTemplateDBPath + " to " + path, "frmImportExport.NewExportMDB");
    } catch (const VLError& e) {
        export_.reset();
        BadNote(*this, e.description + " Nothing was exported.");
        return {};
    }
    if (VLDBOpenReopen(ownDestination_, export_->path(), false) == 0) {
        // The box has said why.
        export_.reset();
        BadNote(*this, "Nothing was exported.");
        return {};
    }
    destination_ = &ownDestination_;
    return path;
}

// Ends the export whether or not the album was copied, and returns true once the file has its
// final name. The steps depend on each other: close, check the file alone, publish, reopen. A
// failure in one of the first three skips those after it.
bool frmImportExport::FinishExport(bool copied)
{
    // Taking the pending file into a local ends the path replacement in Note and lets it go on
    // each way out.
    std::unique_ptr<PendingFile> made = std::move(export_);
    destination_ = nullptr;
    // The export is published only as one whole file: its close must fold the log back, and
    // the file alone must then pass the check. Otherwise the user reads why, in one line.
    std::string failure;
    try {
        ownDestination_.close();
    } catch (const VLError& e) {
        // Two causes are told apart: a full disk is reported as such, and any other error number
        // as an input/output error.
        failure = std::string("Can") + gQuote + "t write " + (made ? made->finalPath() : e.file) + ": " +
                  FileErrorCause(e.number == vldb::kErrDiskFull ? ENOSPC : EIO) + ".";
    }
    if (!made)
        return false;
    if (copied && failure.empty()) {
        if (const std::string why = NotWholeOnItsOwn(made->path()); !why.empty())
            failure = "The export " + made->finalPath() + " did not pass its check: " + why + ".";
    }
    if (copied && failure.empty()) {
        try {
            // With Refuse, a file that has taken the name since NextDBName chose it is not
            // replaced; the error ends up in failure.
            made->publish(WhenTaken::Refuse, "frmImportExport.cmdExport_Click");
        } catch (const VLError& e) {
            failure = e.description;
        }
    }
    if (!copied || !failure.empty()) {
        // The unfinished file goes, with its log.
        made.reset();
        BadNoteA(*this, failure.empty() ? "Nothing was exported." : failure + " Nothing was exported.");
        return false;
    }
    // Reopens the file under its final name, so that pbuDoIt_Click can copy further albums into
    // it. A failed open still returns true, because the export is already published.
    if (VLDBOpenReopen(ownDestination_, made->finalPath(), false) != 0)
        destination_ = &ownDestination_;
    return true;
}

void frmImportExport::cmdExport_Click()
{
    Traced("frmImportExport.cmdExport_Click", [&] {
        if (busy_)
            return;
        lblPump->hide();
        GoodNote(*this, "");
        txtDestinationMDB->clear();
        txtDestinationAlbum->clear();
        if (source_ && IsDatabaseOpen(*source_)) {
            const std::string path = NewExportMDB();
            txtDestinationMDB->setText(QString::fromStdString(path));
            if (!path.empty()) {
                // The copy is reported once the export has its name.
                if (FinishExport(CopyChosenAlbum(false))) {
                    ReportCopy();
                } else {
                    txtDestinationMDB->clear();
                    txtDestinationAlbum->clear();
                }
            }
        } else {
            BadNote(*this, "Missing Source or Other Problem. Exit this form and come back in and the problem may go away.");
        }
        lblPump->hide();
    });
}

void frmImportExport::cmdCompact_Click()
{
    Traced("frmImportExport.cmdCompact_Click", [&] {
        if (busy_)
            return;
        SetBusy(true);
        MyCompactDatabase(*this);
        SetBusy(false);
    });
}

// ReleaseDestination and ReleaseSource swallow a VLError from closing, so a log that can't be
// folded back doesn't stop the window from unloading.
void frmImportExport::Form_Unload()
{
    Traced("frmImportExport.Form_Unload", [&] {
        // Only what this window opened is closed; the program's database stays open.
        ReleaseDestination();
        ReleaseSource();
        lblPump->hide();
    });
}
