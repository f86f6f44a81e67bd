/*
 * Takes an album's pictures from their stored folders into a bundle and points the database at the
 * copies. The first walk turns each picture row into a real file and lists those found with
 * trimmed path and name; the copy step then gives each listed picture its name in the bundle, and
 * the last walk finds the rows again by that same path and name. The steps must run in this order,
 * since each relies on what the one before left in the shared picture list. Beside them stand the
 * checks of a finished bundle, the removal of left staging folders and the single-file copy.
 */
#include "utilities/BundleFiles.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QString>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "database/AlbumSchema.h"
#include "database/tblSourceImage.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "platform/VLError.h"
#include "platform/WholeFile.h"
#include "utilities/ListsAndNames.h"
#include "utilities/PathText.h"
#include "utilities/VLCopyAlbum.h"

namespace fs = std::filesystem;

namespace {

// The picture rows of an album database, as the bundle tools walk them.
const char* const kPictureRowsSql = "SELECT ID, Path, FileName From tblSourceImage Where FileName Is Not Null "
                                    "ORDER BY Path, FileName";

// The staging folders of earlier versions: hidden, and never the start of a bundle's name.
const char* const kLegacyStagingPrefix = ".CDBundleStaging-";

// A Null field reads as empty text, so the walks can trim and compare without a Null test of their
// own.
std::string TextOf(const vldb::Value& v)
{
    return v.isNull() ? std::string() : v.toString();
}

// Called once per row so that the window stays alive during a long walk. Other handlers of the
// program can run inside this call, so a loop must not count on outside state staying as it was.
// Without an application object it does nothing.
void LetEventsRun()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

}  // namespace

// Text for messages only, not a path to open: when no folder can be worked out it shows the stored
// path. The name is judged first, so a row with both troubles reports only the name.
std::string NamedFile(const std::string& path, const std::string& fileName)
{
    const std::optional<std::string> folder = SourceImageFolder(path);
    const std::string shown = (folder ? *folder : path) + "/" + fileName;
    if (!IsBareFileName(fileName))
        return shown + " (not a plain file name)";
    if (!folder)
        return shown + " (outside the program folder)";
    return shown;
}

namespace {

// Looks at the entry itself and does not follow a link, so a link whose target is gone still
// counts as a taken name.
bool EntryExists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// "0001-" + name with the stem cut so that the whole keeps to the field's characters.
std::string PrefixedName(int i, const std::string& fileName)
{
    const QString prefix = QString::number(i).rightJustified(4, QLatin1Char('0')) + "-";
    const QString name = QString::fromStdString(fileName);
    QString candidate = prefix + name;
    if (candidate.size() <= kMaxFileNameLength)
        return candidate.toStdString();
    // A dot in first place does not start an extension: ".cover" is all stem.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    QString stem = dot > 0 ? name.left(dot) : name;
    // What the stem may keep once prefix and extension have their room. With a limit of 50, a
    // prefix of 5 and ".jpg", 41 characters are left.
    qsizetype keep = kMaxFileNameLength - prefix.size() - extension.size();
    // The extension alone fills the room, so the whole name is cut from the right and the
    // extension loses its end.
    if (keep < 1)
        return (prefix + name).left(kMaxFileNameLength).toStdString();
    // A character stored as two halves must not be cut in the middle; its first half is dropped
    // too, making the name one shorter.
    if (stem.at(keep - 1).isHighSurrogate())
        --keep;
    return (prefix + stem.left(keep) + extension).toStdString();
}

}  // namespace

std::optional<std::string> PictureFileOf(const std::string& storedPath, const std::string& fileName)
{
    if (!IsBareFileName(fileName))
        return std::nullopt;
    const std::optional<std::string> folder = SourceImageFolder(storedPath);
    if (!folder)
        return std::nullopt;
    // For the root folder the slash is already there; without this case the path would start with
    // two.
    return (*folder == "/" ? std::string() : *folder) + "/" + fileName;
}

// Counts every row with a file name in fileCount and only the readable ones in goodCount and
// sizeKB. Missing files do not make the result false; the caller sees them as goodCount below
// fileCount.
bool CheckDBPaths(CallingWindow& form, vldb::Database& db, int64_t& sizeKB, int32_t& goodCount, int32_t& fileCount,
                  BundlePictures* present)
{
    return Traced("modVLUtilities.CheckDBPaths", [&] {
        sizeKB = 0;
        goodCount = 0;
        fileCount = 0;
        if (present)
            present->clear();
        for (vldb::Recordset rs = db.openRecordset(kPictureRowsSql, {}, vldb::RecordsetType::Snapshot); !rs.eof();
             rs.moveNext()) {
            form.BumpIt();
            const std::string path = TrimText(TextOf(rs.field("Path")));
            const std::string fileName = TrimText(TextOf(rs.field("FileName")));
            const std::optional<std::string> file = PictureFileOf(path, fileName);
            if (file && FileExistsNotBlank(*file)) {
                const int64_t kb = FileSizeInKB(*file);
                sizeKB += kb;
                ++goodCount;
                // Path and name are stored trimmed because AdjustDBPaths looks rows up by exactly
                // these texts. The bundle name stays empty until the copy is made.
                if (present)
                    present->push_back({path, fileName, *file, kb, {}});
            } else {
                form.Note(StatusNote::Append, "Missing File: " + NamedFile(path, fileName));
            }
            ++fileCount;
            LetEventsRun();
        }
        return true;
    });
}

// Tries the plain name, then the numbered ones: a third "a.jpg" becomes "0002-a.jpg". The folder
// on disk is the only record of taken names, so each copy must be written before the next name is
// asked for. Empty when all are taken.
std::string FreeBundleName(const std::string& folder, const std::string& fileName)
{
    if (!EntryExists(folder + "/" + fileName))
        return fileName;
    for (int i = 1; i <= 9999; ++i) {
        const std::string candidate = PrefixedName(i, fileName);
        if (!EntryExists(folder + "/" + candidate))
            return candidate;
    }
    return {};
}

std::string CopyBundlePictures(CallingWindow& form, BundlePictures& pictures, const std::string& folder,
                               bool& allNamed)
{
    return Traced("modVLUtilities.CopyBundlePictures", [&]() -> std::string {
        allNamed = true;
        for (BundlePicture& picture : pictures) {
            form.BumpIt();
            picture.bundleName = FreeBundleName(folder, picture.fileName);
            // Running out of names costs only this picture and the run goes on, whereas a failed
            // copy below ends it with the cause.
            if (picture.bundleName.empty()) {
                form.Note(StatusNote::Bad, picture.fileName + "  <<Missed File>> " + PrefixedName(9999, picture.fileName));
                allNamed = false;
                continue;
            }
            if (std::string why = CopyOneFile(picture.source, folder + "/" + picture.bundleName); !why.empty()) {
                // A bundle name that is not empty means the copy exists; AdjustDBPaths relies on
                // this.
                picture.bundleName.clear();
                return why;
            }
        }
        return std::string();
    });
}

// Counts afresh, now only what was repointed. A row without a copy keeps its path and name and
// still counts in fileCount. False when a listed picture got no bundle name; files already missing
// at the check do not matter here.
bool AdjustDBPaths(CallingWindow& form, vldb::Database& db, const BundlePictures& copied, int64_t& sizeKB,
                   int32_t& goodCount, int32_t& fileCount)
{
    return Traced("modVLUtilities.AdjustDBPaths", [&] {
        sizeKB = 0;
        goodCount = 0;
        fileCount = 0;
        bool result = true;
        // Holds pointers into the caller's list, which must stay unchanged during the walk. If two
        // entries share path and name, the later one serves both rows.
        std::map<std::pair<std::string, std::string>, const BundlePicture*> byRow;
        for (const BundlePicture& picture : copied) {
            byRow[{picture.path, picture.fileName}] = &picture;
            if (picture.bundleName.empty())
                result = false;
        }
        for (vldb::Recordset rs = db.openRecordset(kPictureRowsSql); !rs.eof(); rs.moveNext()) {
            form.BumpIt();
            const std::string path = TrimText(TextOf(rs.field("Path")));
            const std::string fileName = TrimText(TextOf(rs.field("FileName")));
            const auto found = byRow.find({path, fileName});
            if (found != byRow.end() && !found->second->bundleName.empty()) {
                rs.edit();
                // A blank trims to an empty path, which CheckCDPaths takes to mean that the
                // picture lies beside the database.
                rs.setField("Path", vldb::Value(std::string(" ")));
                rs.setField("FileName", vldb::Value(found->second->bundleName));
                rs.update();
                sizeKB += found->second->sizeKB;
                ++goodCount;
            }
            ++fileCount;
            LetEventsRun();
        }
        return result;
    });
}

bool ChangeLastAlbumID(vldb::Database& db, int32_t albumID)
{
    return Traced("modVLUtilities.ChangeLastAlbumID", [&] {
        for (vldb::Recordset rs = db.openRecordset("SELECT ID, LastAlbumID From tblUniqueInfo"); !rs.eof();
             rs.moveNext()) {
            rs.edit();
            rs.setField("LastAlbumID", vldb::Value(albumID));
            rs.update();
        }
        return true;
    });
}

// An album ID that matches no row changes nothing and still gives true.
bool ChangeIsDeleted(vldb::Database& db, int32_t albumID, bool isDeleted)
{
    return Traced("modVLUtilities.ChangeIsDeleted", [&] {
        for (vldb::Recordset rs = db.openRecordset("SELECT ID, Name, IsDeleted From tblAlbum Where ID = ?", {albumID});
             !rs.eof(); rs.moveNext()) {
            rs.edit();
            rs.setField("IsDeleted", vldb::Value(isDeleted));
            rs.update();
        }
        return true;
    });
}

// A row is good only with an empty path, a plain name and a file present in the bundle folder. One
// with a path or without its file is counted but neither good nor noted: of 10 rows, 1 nameless
// and 1 missing give 8 good, 1 bad name and false.
bool CheckCDPaths(CallingWindow& form, vldb::Database& db, const std::string& bundleFolder, int32_t& goodCount,
                  int32_t& fileCount, int32_t& badNames)
{
    return Traced("modVLUtilities.CheckCDPaths", [&] {
        goodCount = 0;
        fileCount = 0;
        badNames = 0;
        // Every picture row, those without a file name too: a bundle this program made has none,
        // and an import would have to make one up.
        for (vldb::Recordset rs = db.openRecordset("SELECT ID, Path, FileName From tblSourceImage ORDER BY Path, "
                                                   "FileName",
                                                   {}, vldb::RecordsetType::Snapshot);
             !rs.eof(); rs.moveNext()) {
            const std::string path = TrimText(TextOf(rs.field("Path")));
            const std::string fileName = TrimText(TextOf(rs.field("FileName")));
            const std::string picture = "(picture " + std::to_string(rs.field("ID").toInt32()) + ")";
            ++fileCount;
            if (fileName.empty()) {
                ++badNames;
                form.Note(StatusNote::BadAppend, "No file name " + picture);
            } else if (!IsBareFileName(fileName)) {
                ++badNames;
                form.Note(StatusNote::BadAppend, "Not a file name: \"" + fileName + "\" " + picture);
            } else if (path.empty() && FileExistsNotBlank(bundleFolder + "/" + fileName)) {
                ++goodCount;
            }
            LetEventsRun();
        }
        // Without the second test a database with no pictures would pass as 0 of 0.
        return goodCount == fileCount && fileCount > 0;
    });
}

std::vector<std::string> PagesLeftOut(vldb::Database& db, int32_t albumID)
{
    std::vector<std::string> pages;
    // The outer join keeps pages whose album does not exist, and the Null test keeps those with no
    // album number, which the comparison alone would drop. Pages of deleted albums are not listed.
    for (vldb::Recordset rs = db.openRecordset(
             "SELECT p.ID, p.AlbumID, p.Ordinal FROM tblPage p LEFT JOIN tblAlbum a ON a.ID = p.AlbumID "
             "WHERE (p.AlbumID IS NULL OR p.AlbumID <> ?) AND (a.ID IS NULL OR a.IsDeleted = False) "
             "ORDER BY p.AlbumID, p.Ordinal, p.ID",
             {vldb::Value(albumID)}, vldb::RecordsetType::Snapshot);
         !rs.eof(); rs.moveNext()) {
        const auto number = [&](const char* field) {
            const vldb::Value v = rs.field(field);
            return v.isNull() ? std::string("(none)") : std::to_string(v.toInt32());
        };
        pages.push_back("page " + number("Ordinal") + " of album " + number("AlbumID") + " (page " + number("ID") + ")");
    }
    return pages;
}

bool IsStagingFolder(const std::string& folder)
{
    // Only the last part of the path is judged, so the folder must be given without a closing
    // slash.
    const std::string name = fs::path(folder).filename().string();
    return IsTemporaryName(name) || name.rfind(kLegacyStagingPrefix, 0) == 0;
}

std::vector<std::string> RemoveStaleStagingFolders(const std::string& bundleRoot)
{
    std::vector<std::string> removed = RemoveLeftTemporaries(bundleRoot);
    const std::vector<std::string> legacy = RemoveEntries(
        bundleRoot, [](const std::string& name) { return name.rfind(kLegacyStagingPrefix, 0) == 0; });
    removed.insert(removed.end(), legacy.begin(), legacy.end());
    return removed;
}

// Empty text means success; otherwise the text is the cause, ready to show.
std::string CopyOneFile(const std::string& from, const std::string& to)
{
    try {
        // The copy comes back as an open descriptor. Closing it is checked because some file
        // systems report a failed write only then.
        if (::close(CopyIntoNewFile(from, to, to, "modVLUtilities.CopyOneFile")) != 0) {
            // The cause is read before the unlink, which could overwrite errno; the doubtful copy
            // is then removed.
            const std::string cause = FileErrorCause(errno);
            ::unlink(to.c_str());
            return "Can't copy " + from + " to " + to + ": " + cause + ".";
        }
        return {};
    } catch (const VLError& e) {
        return e.description;
    }
}
