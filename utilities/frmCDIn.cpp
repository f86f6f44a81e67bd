/*
 * Imports the album of a CD bundle into the main database. Find opens the chosen bundle for
 * reading and fills the album list; the import then checks the bundle's paths and file names, asks
 * about missing pictures, and copies the album in a transaction that also makes it the current
 * one. The open bundle is the state the two steps share: a finished import closes it, so another
 * needs Find again. The busy flag keeps clicks from overlapping a run.
 */
#include "utilities/frmCDIn.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "database/AlbumSchema.h"
#include "database/tblSourceImage.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "utilities/BundleFiles.h"
#include "utilities/ListsAndNames.h"
#include "utilities/MyCompactDatabase.h"
#include "utilities/PathText.h"
#include "utilities/VLCopyAlbum.h"
#include "utilities/frmButtonBar.h"
#include "utilities/modVLUtilities.h"

namespace {

const char* const CRLF = "\r\n";
const QColor kBackColour(230, 208, 253);
// How many pages left out of an import are named; the rest are counted.
constexpr size_t kPagesNamed = 10;

std::string FilesLine(int32_t fileCount, int32_t goodCount)
{
    return "Files=" + std::to_string(fileCount) + "       Good Files=" + std::to_string(goodCount);
}

// The folder of the bundle database named by the text.
std::string BundleFolderOf(const std::string& databasePath)
{
    // A database directly under the root leaves no folder text, and the root is then given as "/".
    const std::string folder = PathToLevel(databasePath, CountSlashes(databasePath));
    return folder.empty() ? std::string("/") : folder;
}

}  // namespace

frmCDIn::frmCDIn()
    : BundleWindow("Velmora CD Importer", ExplainTopic::ImportBundle, 5520,
                   "Press here to Import the Album from CD Bundle and to Hook up the Photos", "UnBundle from CD")
{
    pbuFindSourceMDB = new QPushButton("Find", this);
    pbuFindSourceMDB->setToolTip("Find a Source MDB file here");
    PlaceTwips(*pbuFindSourceMDB, 7440, 585, 840, 360);
    // Find comes before the album list in the tab order, as it stands above it.
    setTabOrder(pbuFindSourceMDB, cboSourceAlbum);
    setTabOrder(cboSourceAlbum, cmdBundle);
    // The user does not choose here: SetBusy never enables the list, and the import takes the item
    // that is current after loading.
    cboSourceAlbum->setEnabled(false);
    Colour(kBackColour, {txtSourceMDB, txtDestinationMDB, txtDestinationAlbum, txtOut, cboSourceAlbum}, true);

    connect(pbuFindSourceMDB, &QPushButton::clicked, this, [this] { pbuFindSourceMDB_Click(); });
    connect(cmdBundle, &QPushButton::clicked, this, [this] { cmdBundle_Click(); });

    Traced("frmCDIn.Form_Load", [&] { ClearForLoad(); });
}

void frmCDIn::PrepareFromButtonBar()
{
    // The bar calls this only when the main database is open, so otherwise the field keeps what
    // the load left.
    txtDestinationMDB->setText(QString::fromStdString(gMainDBPath));
}

void frmCDIn::SetBusy(bool busy)
{
    if (!busy_.Set(busy))
        return;
    pbuExit->setEnabled(!busy);
    pbuFindSourceMDB->setEnabled(!busy);
}

void frmCDIn::pbuFindSourceMDB_Click()
{
    Traced("frmCDIn.pbuFindSourceMDB_Click", [&] {
        if (busy_)
            return;
        GoodNote(*this, "");
        // The earlier bundle is closed before a file is chosen, so cancelling the choice leaves no
        // bundle open and a later import is refused.
        if (IsDatabaseOpen(bundle_))
            bundle_.close();
        // A finished import has left its results in these fields, so they are reset for the new
        // bundle.
        txtDestinationMDB->setText(IsDatabaseOpen(gDatabase) ? QString::fromStdString(gDatabase.name()) : QString());
        txtDestinationAlbum->clear();
        cboSourceAlbum->clear();
        const std::string path = SelectFile("Access Database file (.mdb) |VLPA_CD_*.mdb");
        txtSourceMDB->setText(QString::fromStdString(path));
        if (TrimText(path).empty())
            return;
        // Both refusals come before the file is opened. Taking the main database as its own source
        // would copy an album onto the database it is read from.
        if (IsDatabaseOpen(gDatabase) && SameFile(path, gDatabase.name())) {
            BadNote(*this, "The album database itself is not a bundle.");
            txtSourceMDB->clear();
            return;
        }
        if (IsStagingFolder(FolderOfPath(path))) {
            BadNote(*this, "This bundle is still being made, or its making was cut off; it is not read.");
            txtSourceMDB->clear();
            return;
        }
        // A bundle is only ever read: on a CD it cannot be written, and elsewhere it stays as it
        // was made.
        if (VLDBOpen(bundle_, path, OpenFor::Reading) != 0) {
            // The last album's ID is only a hint for the list; 0 is passed when there is no main
            // database to ask.
            LoadCboBoxWithAlbums(bundle_, *cboSourceAlbum,
                                 IsDatabaseOpen(gDatabase) ? GetLastAlbumID(gDatabase) : 0);
        } else {
            // A failed open clears the path too, so the window does not name a bundle that is not
            // open.
            bundle_.close();
            txtSourceMDB->clear();
        }
    });
}

void frmCDIn::cmdBundle_Click()
{
    Traced("frmCDIn.cmdBundle_Click", [&] {
        if (busy_)
            return;
        SetBusy(true);
        lblPump->hide();
        GoodNote(*this, "");
        BumpIt();
        RunImport();
        SetBusy(false);
        lblPump->hide();
    });
}

// Each return before the copy leaves the main database unchanged and the bundle open, so the user
// can try again without finding the file anew. Reaching the end closes the bundle, whether or not
// an album was imported.
void frmCDIn::RunImport()
{
    if (!IsDatabaseOpen(bundle_)) {
        BadNote(*this, "You do not have a Source mdb, look for a file like VLPA_CD*.mdb");
        return;
    }
    if (!IsDatabaseOpen(gDatabase)) {
        BadNote(*this, "You do not have a destination mdb");
        return;
    }
    const std::string source = txtSourceMDB->text().toStdString();
    // A path without a slash names no folder, and the pictures are looked for in the bundle's
    // folder.
    if (CountSlashes(source) == 0) {
        BadNote(*this, "You do not have a Source mdb path");
        return;
    }
    if (cboSourceAlbum->currentIndex() < 0) {
        BadNote(*this, "The bundle holds no album to import.");
        return;
    }
    BumpIt();
    std::string bundleFolder = BundleFolderOf(source);
    int32_t goodCount = 0, fileCount = 0, badNames = 0;
    // The check fills the three counts, and they decide what follows. Bad names end the import at
    // once, while missing files only lead to a question.
    bool pathsOk = CheckCDPaths(*this, bundle_, bundleFolder, goodCount, fileCount, badNames);
    if (badNames > 0) {
        BadNoteA(*this, "The bundle holds " + std::to_string(badNames) +
                            " picture rows whose file name is not a plain file name; it may not be a bundle made "
                            "by this program. Nothing was imported.");
        return;
    }
    // The folder every imported picture is looked for in must fit the picture rows.
    const std::string pictureFolder = SourceImageStoredPath(bundleFolder);
    // The length is counted in QString's UTF-16 units, not in UTF-8 bytes, so an accented letter
    // such as é counts once and not twice. A folder of exactly kMaxFolderLength passes.
    if (QString::fromStdString(pictureFolder).size() > kMaxFolderLength) {
        BadNote(*this, "The bundle's folder " + bundleFolder + " is longer than the " +
                           std::to_string(kMaxFolderLength) +
                           " characters a picture folder may have. Copy the bundle folder to a shorter path "
                           "and import it from there. Nothing was imported.");
        return;
    }
    if (pathsOk)
        GoodNote(*this, "CD Paths OK");
    else
        BadNote(*this, "CD Paths have a problem");
    NoteA(*this, FilesLine(fileCount, goodCount));

    bool ask = false;
    std::string question;
    // No files is a case of its own, since 0 good of 0 would raise no question. With 10 files and
    // 8 good the question speaks of 2 missing; with all good nothing is asked.
    if (fileCount == 0) {
        ask = true;
        question = std::string("There are no image files to UnBundle.") + CRLF + CRLF + "Press OK to Continue" + CRLF +
                   CRLF + "Press Cancel to Abort";
    } else if (goodCount < fileCount) {
        ask = true;
        question = "There are " + std::to_string(fileCount - goodCount) + " missing image files." + CRLF + CRLF +
                   "Press OK to Continue" + CRLF + CRLF + "Press Cancel to Abort";
    }
    if (ask && !AskOkCancel("", question)) {
        NoteA(*this, "Abort Selected");
        return;
    }
    GoodNote(*this, "Finished Validation, Starting to UnBundle");
    BumpIt();
    // The question may have stood open for a long time and files may have changed, so the folder
    // and the counts are worked out again just before the copy. This time they are reported
    // without a second question.
    bundleFolder = BundleFolderOf(source);
    pathsOk = CheckCDPaths(*this, bundle_, bundleFolder, goodCount, fileCount, badNames);
    NoteA(*this, FilesLine(fileCount, goodCount));
    if (pathsOk)
        NoteA(*this, "CD Paths OK");
    BumpIt();
    BumpIt();
    const int32_t albumID = cboSourceAlbum->itemData(cboSourceAlbum->currentIndex()).toInt();
    int32_t newAlbumID = 0;
    std::string newName;
    // The album and the choice of the album opened next are stored together.
    RunInTransaction(*this, gDatabase, "The import", [&] {
        // The name and the new ID are written through references and read after the transaction.
        // An ID below 1 means no album was made; returning false then skips the change of the
        // current album.
        newName = VLCopyAlbum(*this, albumID, bundle_, gDatabase, newAlbumID, pictureFolder, "Import ", false);
        if (newAlbumID < 1)
            return false;
        ChangeLastAlbumID(gDatabase, newAlbumID);
        return true;
    });
    // When nothing was copied this shows whatever name the copy returned; the test of newAlbumID
    // below is what decides between success and failure.
    txtDestinationAlbum->setText(QString::fromStdString(newName));
    BumpIt();
    if (newAlbumID < 1) {
        // The copy has said why in the line above.
        BadNoteA(*this, "Nothing was imported.");
    } else {
        GoodNoteA(*this, "Changed current Album to " + newName);
        // A bundle holds one album; pages of any other are not the album's and were not taken.
        const std::vector<std::string> leftOut = PagesLeftOut(bundle_, albumID);
        if (!leftOut.empty()) {
            std::string listed;
            // With 13 pages left out, the first 10 are named and the line ends in " and 3 more";
            // with exactly 10, all are named and nothing is added.
            for (size_t i = 0; i < leftOut.size() && i < kPagesNamed; ++i)
                listed += (i ? ", " : "") + leftOut[i];
            if (leftOut.size() > kPagesNamed)
                listed += " and " + std::to_string(leftOut.size() - kPagesNamed) + " more";
            BadNoteA(*this, "Left out: the bundle also holds " + std::to_string(leftOut.size()) +
                                (leftOut.size() == 1 ? " page" : " pages") + " of no album imported: " + listed + ".");
        }
    }
    BumpIt();
    // This must come after PagesLeftOut, which still reads the bundle.
    bundle_.close();
    NoteA(*this, "Done");
}

// A bundle that was found but never fully imported is still open when the window goes, and is
// closed here.
void frmCDIn::Form_Unload()
{
    Traced("frmCDIn.Form_Unload", [&] {
        if (IsDatabaseOpen(bundle_))
            bundle_.close();
    });
}
