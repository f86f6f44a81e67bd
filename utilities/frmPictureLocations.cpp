/*
 * Lists the pictures of the main database by folder, shows how many of their files are on disk,
 * and rewrites the leading part of their stored folders. DoPathsFull fills the hidden lstPaths
 * with one entry per picture and folds it into the visible lstFoldedPaths, one line per folder.
 * Choosing a line sets the pattern to replace, which the level buttons shorten or lengthen.
 * ReplaceAll then works from the entries of lstPaths, so a picture left out of the listing is not
 * moved, and a successful replacement lists everything again. Long passes let events through, so
 * busy_ must be set around them to turn away clicks and closing.
 */
#include "utilities/frmPictureLocations.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "database/AlbumSchema.h"
#include "database/tblSourceImage.h"
#include "frame/modCallStack.h"
#include "frame/modCommonDB.h"
#include "utilities/BundleFiles.h"
#include "utilities/ListsAndNames.h"
#include "utilities/PathText.h"
#include "utilities/VLCopyAlbum.h"
#include "utilities/modVLUtilities.h"

namespace {

const char* const kRemovableRoots[] = {"/media", "/run/media", "/mnt"};

// A folder line keeps its folder here: the shown text also holds the count after a tab, and a
// folder name may hold a tab itself.
constexpr int kFolderRole = Qt::UserRole + 1;

// A null field reads as empty text, so the listing can trim and test it without a separate null
// case.
std::string TextOf(const vldb::Value& v)
{
    return v.isNull() ? std::string() : v.toString();
}

// The folder a listed picture is shown under: the folder its Path names, or the Path itself
// when it names none (a relative path that would leave the program folder).
std::string FolderText(const std::string& path)
{
    const std::optional<std::string> folder = SourceImageFolder(path);
    return folder ? *folder : path;
}

// Counts UTF-16 units as QString does, not the bytes of the UTF-8 text: a folder named "é" counts
// as 1, though it takes 2 bytes.
int32_t Characters(const std::string& text)
{
    return static_cast<int32_t>(QString::fromStdString(text).size());
}

}  // namespace

// Matches whole path components only: "/media" and "/media/usb" are on removable media,
// "/mediafiles" is not, because the character after the root must be a slash.
bool IsOnRemovableMedia(const std::string& folder)
{
    for (const char* root : kRemovableRoots) {
        const std::string r(root);
        if (folder == r || (folder.size() > r.size() && folder.compare(0, r.size(), r) == 0 && folder[r.size()] == '/'))
            return true;
    }
    return false;
}

frmPictureLocations::frmPictureLocations()
    : ToolWindow("Velmora Picture Locations", ExplainTopic::Locations, StatusBox::MultiLine, Pump::None)
{
    SetClientSizeTwips(8400, 6600);
    PlaceTwips(*pbuExplain, 120, 120, 1395, 360);
    PlaceTwips(*pbuExit, 7320, 120, 960, 360);
    chkADrive = new QCheckBox("Include removable media", this);
    PlaceTwips(*chkADrive, 1800, 165, 3600, 300);
    lstFoldedPaths = new QListWidget(this);
    // Sorting is needed for more than looks in lstPaths below: DoPathsFull folds it by comparing
    // neighbours, so equal folders must stand together.
    lstFoldedPaths->setSortingEnabled(true);
    PlaceTwips(*lstFoldedPaths, 120, 600, 8160, 2640);
    lblFrom = new QLabel("Replace this pattern", this);
    PlaceTwips(*lblFrom, 120, 3420, 1620, 255);
    txtFrom = NewDisplayField(this);
    PlaceTwips(*txtFrom, 1800, 3360, 4800, 330);
    cmdLess = new QPushButton("<", this);
    PlaceTwips(*cmdLess, 6720, 3360, 480, 330);
    cmdMore = new QPushButton(">", this);
    PlaceTwips(*cmdMore, 7320, 3360, 480, 330);
    lblSlashes = new QLabel(this);
    PlaceTwips(*lblSlashes, 1800, 3720, 4800, 255);
    lblTo = new QLabel("With this pattern", this);
    PlaceTwips(*lblTo, 120, 4080, 1620, 255);
    txtTo = NewDisplayField(this);
    PlaceTwips(*txtTo, 1800, 4020, 4800, 330);
    cmdFind = new QPushButton("Find new Pattern", this);
    PlaceTwips(*cmdFind, 6720, 4005, 1560, 360);
    cmdReplace = new QPushButton("Do the Replacements", this);
    PlaceTwips(*cmdReplace, 1800, 4500, 4800, 375);
    // Never shown; it is the working store behind the folder lines. Each entry's text is a
    // picture's folder, and its user data is the picture's ID, negative when the file was not
    // found.
    lstPaths = new QListWidget(this);
    lstPaths->setSortingEnabled(true);
    lstPaths->hide();
    PlaceTwips(*txtOut, 120, 5040, 8160, 1440);
    for (QLabel* label : {lblFrom, lblSlashes, lblTo})
        label->setTextFormat(Qt::PlainText);

    // The signal follows the current row, not only mouse clicks, so changes made by code reach the
    // handler too unless the list's signals are blocked.
    connect(lstFoldedPaths, &QListWidget::currentRowChanged, this, [this](int row) { lstFoldedPaths_Click(row); });
    connect(cmdLess, &QPushButton::clicked, this, [this] { cmdLess_Click(); });
    connect(cmdMore, &QPushButton::clicked, this, [this] { cmdMore_Click(); });
    connect(cmdFind, &QPushButton::clicked, this, [this] { cmdFind_Click(); });
    connect(cmdReplace, &QPushButton::clicked, this, [this] { cmdReplace_Click(); });
    connect(chkADrive, &QCheckBox::toggled, this, [this] { chkADrive_Click(); });

    Traced("frmPictureLocations.Form_Load", [&] {
        busy_.Set(false);
        level_ = 0;
        maxLevel_ = 0;
        GoodNote(*this, "");
        txtFrom->clear();
        txtTo->clear();
        selected_.clear();
        // With both levels at 0 and nothing selected, this pair of calls leaves the level at 0,
        // the pattern empty and cmdMore disabled. The fields above must be reset first, because
        // both handlers work from them.
        cmdLess_Click();
        cmdMore_Click();
        // The window works on the main database only; without it there is nothing to list.
        if (IsDatabaseOpen(gDatabase))
            DoPathsFull();
    });
}

frmPictureLocations::~frmPictureLocations() = default;

bool frmPictureLocations::MayClose() const
{
    if (!busy_)
        return true;
    Beep();
    return false;
}

void frmPictureLocations::SetBusy(bool busy)
{
    busy_.Set(busy);
}

// The text starts with the tab that parts it from the folder name. 3 found of 5 gives "(3 of 5
// found)"; when all are found, 1 gives "(1 good file found)" and 2 give "(2 good files found)".
void frmPictureLocations::FolderCountText(int32_t good, int32_t total, std::string& text)
{
    if (good != total)
        text = "\t(" + std::to_string(good) + " of " + std::to_string(total) + " found)";
    else
        text = "\t(" + std::to_string(good) + " good file" + (good >= 2 ? "s" : "") + " found)";
}

void frmPictureLocations::IncludePath(const std::string& folder, bool& include) const
{
    include = chkADrive->isChecked() || !IsOnRemovableMedia(folder);
}

// The count serves as the deepest level of a folder: "/home/ann/pics" has 3.
void frmPictureLocations::CountPathSlashes(const std::string& text, int32_t& count)
{
    count = static_cast<int32_t>(std::count(text.begin(), text.end(), '/'));
}

// Rebuilds both lists from the table and clears both patterns. It returns with a beep while busy_
// is set, so a caller that set the flag must clear it first.
void frmPictureLocations::DoPathsFull()
{
    Traced("frmPictureLocations.DoPathsFull", [&] {
        if (busy_) {
            Beep();
            return;
        }
        SetBusy(true);
        txtFrom->clear();
        txtTo->clear();
        {
            // Emptying the list can change its current row, and lstFoldedPaths_Click would beep
            // because busy_ is already set.
            const QSignalBlocker quiet(lstFoldedPaths);
            lstPaths->clear();
            lstFoldedPaths->clear();
        }
        int32_t good = 0;
        std::vector<std::string> unusable;
        for (vldb::Recordset rs = gDatabase.openRecordset("SELECT ID, Path, FileName From tblSourceImage Where "
                                                          "FileName Is Not Null ORDER BY Path, FileName",
                                                          {}, vldb::RecordsetType::Snapshot);
             !rs.eof(); rs.moveNext()) {
            const std::string path = TrimText(TextOf(rs.field("Path")));
            const std::string file = TrimText(TextOf(rs.field("FileName")));
            const int32_t id = rs.field("ID").toInt32();
            const std::string folder = FolderText(path);
            bool include = true;
            IncludePath(folder, include);
            if (file.empty() || !include)
                continue;
            // No value means that path and name give no usable file. Such a picture is still
            // listed, as not found, and its line is kept back until the counts have been written.
            const std::optional<std::string> full = PictureFileOf(path, file);
            const bool present = full && FileExistsNotBlank(*full);
            if (!full)
                unusable.push_back("Missing File: " + folder + "/" + file +
                                   (IsBareFileName(file) ? " (outside the program folder)" : " (not a plain file name)"));
            auto* item = new QListWidgetItem(QString::fromStdString(folder));
            // The sign carries the result of the file check: picture 17 is stored as 17 when its
            // file is there and as -17 when it is not. This relies on IDs being above 0;
            // ReplaceAll drops the sign again.
            item->setData(Qt::UserRole, present ? id : -id);
            lstPaths->addItem(item);
            if (present)
                ++good;
            // Keeps the window responding during a long listing. Clicks can arrive here, which is
            // why busy_ is set before the loop.
            QCoreApplication::processEvents();
        }

        // One line per folder; the entries are sorted, so a folder's entries are adjacent.
        {
            const QSignalBlocker quiet(lstFoldedPaths);
            std::string current;
            int32_t count = 0, goodInFolder = 0;
            const auto addLine = [&] {
                std::string text;
                FolderCountText(goodInFolder, count, text);
                auto* line = new QListWidgetItem(QString::fromStdString(current + text));
                line->setData(kFolderRole, QString::fromStdString(current));
                lstFoldedPaths->addItem(line);
            };
            // Walks the sorted entries as runs of equal folders. For /a, /a, /b with one file of
            // /a missing, the first run closes at /b with count 2 and goodInFolder 1, giving "(1
            // of 2 found)". A count of 0 means no run is open yet, which an empty current could
            // not tell from an empty folder text.
            for (int i = 0; i < lstPaths->count(); ++i) {
                const std::string folder = lstPaths->item(i)->text().toStdString();
                const bool present = lstPaths->item(i)->data(Qt::UserRole).toInt() > 0;
                if (count > 0 && folder == current) {
                    ++count;
                    goodInFolder += present ? 1 : 0;
                    continue;
                }
                if (count > 0)
                    addLine();
                current = folder;
                count = 1;
                goodInFolder = present ? 1 : 0;
            }
            // The last run has no following folder to close it, so its line is added here; an
            // empty listing adds none.
            if (count > 0)
                addLine();
        }
        GoodNote(*this, " File Count: " + std::to_string(lstPaths->count()) + "        Good File Count: " +
                            std::to_string(good));
        for (const std::string& line : unusable)
            NoteA(*this, line);
        SetBusy(false);
    });
}

// Makes the folder of the chosen line the pattern to replace, at its full depth. The folder comes
// from the line's data, not its text, which also holds the count.
void frmPictureLocations::lstFoldedPaths_Click(int row)
{
    Traced("frmPictureLocations.lstFoldedPaths_Click", [&] {
        if (busy_) {
            Beep();
            return;
        }
        // The row is -1 when the list has no current line.
        if (row < 0 || row >= lstFoldedPaths->count())
            return;
        const std::string folder = lstFoldedPaths->item(row)->data(kFolderRole).toString().toStdString();
        if (folder.empty())
            return;
        txtFrom->setText(QString::fromStdString(folder));
        selected_ = folder;
        CountPathSlashes(selected_, maxLevel_);
        level_ = maxLevel_;
        lblSlashes->setText(QString::fromStdString(SlashesText(maxLevel_)));
    });
}

namespace {

// The Replace pattern at a level of the selected folder: level 0 is the root "/".
std::string PatternAtLevel(const std::string& selected, int32_t level, int32_t maxLevel)
{
    // At full depth the folder is used whole. For "/photos", whose deepest level is 1, level 1
    // gives "/photos" and level 0 gives "/".
    if (level >= maxLevel)
        return selected;
    const std::string text = PathToLevel(selected, level + 1);
    return text.empty() && !selected.empty() && selected.front() == '/' ? std::string("/") : text;
}

}  // namespace

// Moves the pattern one folder up, stopping at level 0. The pattern is worked out anew from
// selected_, so text typed into txtFrom is overwritten.
void frmPictureLocations::cmdLess_Click()
{
    Traced("frmPictureLocations.cmdLess_Click", [&] {
        if (busy_) {
            Beep();
            return;
        }
        level_ = std::max(level_ - 1, 0);
        cmdMore->setEnabled(true);
        cmdLess->setEnabled(level_ > 0);
        lblSlashes->setText(QString::fromStdString(SlashesText(level_)));
        txtFrom->setText(QString::fromStdString(PatternAtLevel(selected_, level_, maxLevel_)));
    });
}

// The reverse of cmdLess_Click: moves one folder deeper, up to maxLevel_, where the whole selected
// folder is the pattern again. With a deepest level of 3, a click at level 2 reaches 3 and
// disables cmdMore.
void frmPictureLocations::cmdMore_Click()
{
    Traced("frmPictureLocations.cmdMore_Click", [&] {
        if (busy_) {
            Beep();
            return;
        }
        level_ = std::min(level_ + 1, maxLevel_);
        cmdLess->setEnabled(true);
        cmdMore->setEnabled(level_ < maxLevel_);
        lblSlashes->setText(QString::fromStdString(SlashesText(level_)));
        txtFrom->setText(QString::fromStdString(PatternAtLevel(selected_, level_, maxLevel_)));
    });
}

// The new pattern is chosen by pointing at a picture file; its folder goes into txtTo. A pattern
// to replace must be there first. If SelectFile gives back blank text, txtTo keeps just that.
void frmPictureLocations::cmdFind_Click()
{
    Traced("frmPictureLocations.cmdFind_Click", [&] {
        if (busy_ || txtFrom->text().trimmed().isEmpty()) {
            Beep();
            return;
        }
        const std::string chosen = SelectFile(gPictureFilter);
        txtTo->setText(QString::fromStdString(chosen));
        if (!TrimText(chosen).empty())
            txtTo->setText(QString::fromStdString(FolderOfPath(chosen)));
    });
}

void frmPictureLocations::chkADrive_Click()
{
    Traced("frmPictureLocations.chkADrive_Click", [&] {
        if (busy_) {
            // The box has already changed when this runs, so during a pass it is set back to match
            // the listing being made. Its signals are blocked, or setting it back would call this
            // handler again.
            const QSignalBlocker quiet(chkADrive);
            chkADrive->setChecked(!chkADrive->isChecked());
            return;
        }
        DoPathsFull();
    });
}

void frmPictureLocations::cmdReplace_Click()
{
    Traced("frmPictureLocations.cmdReplace_Click", [&] {
        if (busy_) {
            Beep();
            return;
        }
        SetBusy(true);
        const std::string from = txtFrom->text().toStdString();
        const std::string to = txtTo->text().toStdString();
        // Equality is tested before blankness, so two empty patterns are reported as the same
        // rather than as blank.
        if (to == from) {
            BadNote(*this, "Replace pattern and With pattern are the same");
        } else if (to.empty()) {
            BadNote(*this, "With pattern is blank");
        } else {
            std::vector<std::string> stuck;
            const bool done = ReplaceAll(stuck);
            // DoPathsFull refuses to run while busy_ is set, so the flag must be cleared before
            // the new listing.
            SetBusy(false);
            if (done) {
                // The listing's closing note comes first, then what was done and what stayed.
                DoPathsFull();
                GoodNoteA(*this, lastResult_);
                for (const std::string& line : stuck)
                    BadNoteA(*this, line);
                txtFrom->clear();
                txtTo->clear();
                selected_.clear();
                level_ = 0;
                maxLevel_ = 0;
                cmdLess_Click();
                cmdMore_Click();
            }
        }
        SetBusy(false);
    });
}

// Checks the whole replacement first and writes only when no conflict was found. Returns true when
// the new folders were stored; stuck then names the pictures left where they were. On false, the
// reason has been noted.
bool frmPictureLocations::ReplaceAll(std::vector<std::string>& stuck)
{
    const std::string from = txtFrom->text().toStdString();
    const std::string to = txtTo->text().toStdString();
    struct Move {
        int32_t id;
        std::string entry, file, newFolder, stored;
    };
    std::vector<Move> moves;

    // Conflict pass: nothing is written.
    int32_t conflicts = 0;
    bool first = true;
    // The first line goes through BadNote and later ones through BadNoteA, so that several
    // conflicts can be shown together.
    const auto red = [&](const std::string& line) {
        if (first)
            BadNote(*this, line);
        else
            BadNoteA(*this, line);
        first = false;
    };
    for (int i = 0; i < lstPaths->count(); ++i) {
        const std::string entry = lstPaths->item(i)->text().toStdString();
        const int32_t id = std::abs(lstPaths->item(i)->data(Qt::UserRole).toInt());
        // The find makes this picture the current row, which the file name is then read from. The
        // name must be read before tblSourceImageFindByPathName below, which can move to another
        // row.
        if (!tblSourceImageFindByID(id)) {
            red("Cannot find image " + std::to_string(id));
            return false;
        }
        bool isNull = false;
        const std::string file = TrimText(tblSourceImageGetFileName(isNull));
        if (isNull) {
            red("Cannot get image file name " + std::to_string(id));
            return false;
        }
        std::string newFolder;
        // Entries the pattern does not apply to are left out and keep their folder.
        if (!ReplacePathPrefix(entry, from, to, newFolder))
            continue;
        const std::string stored = SourceImageStoredPath(newFolder);
        // The limit applies to the form written to the table, which can differ from the full
        // folder shown in the message.
        if (Characters(stored) > kMaxFolderLength) {
            ++conflicts;
            red("The folder " + newFolder + " is longer than the " + std::to_string(kMaxFolderLength) +
                " characters a picture folder may have");
            continue;
        }
        // Another row names the same file when it stores the new folder in either form.
        bool taken = false;
        for (const std::string& form : {stored, newFolder}) {
            bool idNull = false;
            // Finding the picture's own row is no conflict. The table is searched as it stands
            // now, so a row that would itself move away still counts as taking the name.
            if (!taken && tblSourceImageFindByPathName(form, file) && tblSourceImageGetID(idNull) != id)
                taken = true;
        }
        if (taken) {
            ++conflicts;
            red("Conflict using " + entry + "/" + file + " wrt " + newFolder + "/" + file);
        }
        // A conflicting move is added as well, but it is never written: any conflict ends the
        // method before the write pass.
        moves.push_back({id, entry, file, newFolder, stored});
    }
    if (conflicts > 0) {
        BadNoteA(*this, "There are conflicts with changing paths, cannot proceed");
        return false;
    }

    // Rows that would land on one folder and file name together stay where they are.
    std::map<std::pair<std::string, std::string>, int32_t> landings;
    // If two rows both hold p.jpg in /a, and /a is replaced by /b, their shared target is counted
    // 2 and neither is moved. The conflict pass cannot see this, since nothing is in /b yet.
    for (const Move& m : moves)
        ++landings[{m.stored, m.file}];

    // Write pass: every new folder, or none.
    int32_t replaced = 0;
    // The counts are reset inside the body, so they describe only the run that was stored.
    const bool stored = RunInTransaction(*this, gDatabase, "The replacement", [&] {
        replaced = 0;
        stuck.clear();
        for (const Move& m : moves) {
            if (landings[{m.stored, m.file}] > 1) {
                stuck.push_back("Not moved, another picture would land on the same file: " + m.entry + "/" + m.file +
                                " to " + m.newFolder + "/" + m.file);
                continue;
            }
            // The row must be found again, because tblSourceImagePutPath takes no ID and the
            // conflict pass left another row current. Returning false gives up the whole
            // replacement, not just this picture.
            if (!tblSourceImageFindByID(m.id))
                return false;
            tblSourceImagePutPath(m.stored);
            ++replaced;
            QCoreApplication::processEvents();
        }
        return true;
    });
    if (!stored) {
        BadNoteA(*this, "Nothing was replaced.");
        return false;
    }
    // Kept in a member because the listing that follows writes its own notes; cmdReplace_Click
    // adds this line again after it.
    lastResult_ = std::to_string(replaced) + " Replacements made " + from + "  to  " + to;
    GoodNote(*this, lastResult_);
    return true;
}
