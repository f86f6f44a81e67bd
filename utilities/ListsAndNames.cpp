/*
 * Fills the album and page boxes, builds dated names and tests files and free space for the tool
 * windows. The box fillers share FillThenSelect, which keeps the box silent while its items change
 * and then makes one selection that handlers hear. NextDBName and NextDirName both pass a dated
 * stem to FirstFreeName and differ in the ending and the existence test. The clock, the free space
 * and the file picker each come from a replaceable source when one is set, else from the system.
 */
#include "utilities/ListsAndNames.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QSignalBlocker>
#include <QStringList>

#include <filesystem>
#include <system_error>

#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "platform/Replaceable.h"

namespace fs = std::filesystem;

namespace {

// Nearest whole number of KB, halves to the even neighbour.
int64_t RoundedKB(uint64_t bytes)
{
    // 1536 bytes are 1 KB and a half, and 1 is odd, so the result is 2; 2560 bytes are 2 KB and a
    // half and stay 2; 2561 bytes give 3.
    uint64_t kb = bytes / 1024;
    const uint64_t rest = bytes % 1024;
    if (rest > 512 || (rest == 512 && kb % 2 == 1))
        ++kb;
    return static_cast<int64_t>(kb);
}

// Fills the box without raising its selection handler, then selects the item (or nothing
// for -1) so that the handler runs once, as a user's choice would run it.
template <class Fill>
void FillThenSelect(QComboBox& box, Fill&& fill)
{
    int toSelect = -1;
    {
        const QSignalBlocker quiet(&box);
        box.clear();
        toSelect = fill();
        // Adding to an empty combo box selects its first item by itself. Without this reset,
        // choosing item 0 below would be no change and the handler would not run.
        box.setCurrentIndex(-1);
    }
    if (toSelect >= 0)
        box.setCurrentIndex(toSelect);
}

std::string NumberedName(const std::string& stem, int i)
{
    // Pads to four digits, so 7 gives "0007". A longer number would not be cut, which is why the
    // caller stops at 9999.
    return stem + QString::number(i).rightJustified(4, QLatin1Char('0')).toStdString();
}

std::string FirstFreeName(const std::string& folder, const std::string& stem, const char* ending,
                          bool (*exists)(const std::string&))
{
    // Gaps are filled: with 0001 and 0003 taken the answer is 0002.
    for (int i = 1; i <= 9999; ++i) {
        const std::string name = NumberedName(stem, i) + ending;
        if (!exists(folder + "/" + name))
            return name;
    }
    return {};
}

} // namespace

void LoadCboBoxWithAlbums(vldb::Database& db, QComboBox& box, int32_t albumID)
{
    Traced("modVLUtilities.LoadCboBoxWithAlbums", [&] {
        FillThenSelect(box, [&] {
            vldb::Recordset rs = db.openRecordset("SELECT ID, Name, IsDeleted, DefPageNumber From tblAlbum "
                                                  "Where IsDeleted = False ORDER BY Name");
            int remembered = -1;
            while (!rs.eof()) {
                const int32_t id = rs.field("ID").toInt32();
                const vldb::Value name = rs.field("Name");
                // An album with a Null name is still listed, as a blank item that carries its ID.
                box.addItem(QString::fromStdString(name.isNull() ? std::string() : name.toString()), id);
                if (albumID > 0 && id == albumID)
                    remembered = box.count() - 1;
                rs.moveNext();
            }
            if (box.count() == 0)
                return -1;
            return remembered >= 0 ? remembered : 0;
        });
    });
}

void LoadCBOBoxWithPages(QComboBox& box, int32_t pageCount, int32_t startPage)
{
    Traced("modVLUtilities.LoadCBOBoxWithPages", [&] {
        // With 5 pages and start page -3 the items are 1, 2, *3, 4, 5 and index 2 is selected, the
        // index being the page less one. With 2 pages nothing is starred and index 0 is selected.
        const int32_t n = startPage < 0 ? -startPage : startPage;
        FillThenSelect(box, [&] {
            for (int32_t p = 1; p <= pageCount; ++p) {
                const QString text = (p == n && n > 0 && startPage < 0) ? "*" + QString::number(p) : QString::number(p);
                box.addItem(text, p);
            }
            if (n <= 0 || box.count() == 0)
                return -1;
            return pageCount < n ? 0 : static_cast<int>(n - 1);
        });
    });
}

void LoadCboBoxWithPagesZero(QComboBox& box, int32_t pageCount, int32_t pageToSelect)
{
    Traced("modVLUtilities.LoadCboBoxWithPagesZero", [&] {
        FillThenSelect(box, [&] {
            for (int32_t p = 0; p <= pageCount; ++p)
                box.addItem(QString::number(p), p);
            if (pageToSelect <= 0)
                return -1;
            // Item "0" comes first, so index and page number are equal here. With 5 pages, page 3
            // selects index 3 and page 9 selects index 0.
            return pageToSelect > pageCount ? 0 : static_cast<int>(pageToSelect);
        });
    });
}

int32_t GetLastAlbumID(vldb::Database& db)
{
    return Traced("modVLUtilities.GetLastAlbumID", [&] {
        // The -1 survives when there is no row; a Null becomes 0, and with several rows the last
        // one read counts.
        int32_t id = -1;
        vldb::Recordset rs = db.openRecordset("SELECT LastAlbumID From tblUniqueInfo");
        while (!rs.eof()) {
            const vldb::Value value = rs.field("LastAlbumID");
            id = value.isNull() ? 0 : value.toInt32();
            rs.moveNext();
        }
        return id;
    });
}

std::string MakeDate(const std::string& prefix, const QDateTime& moment)
{
    return Traced("modVLUtilities.MakeDate", [&] {
        const QDate day = moment.date();
        // For prefix "SBR" on 5 March 2024 this gives "SBR_2024_03_Mar_05_". The padded number
        // stands before the month's name, so names with one prefix sort by date.
        return prefix + "_" + PadFour(static_cast<int16_t>(day.year())) + "_" +
               PadTwo(static_cast<int16_t>(day.month())) + "_" + MonthAbbrev(static_cast<int16_t>(day.month())) +
               "_" + PadTwo(static_cast<int16_t>(day.day())) + "_";
    });
}

std::string MakeDBName(const std::string& prefix, const QDateTime& moment)
{
    return Traced("modVLUtilities.MakeDBName", [&] { return "VLPA_" + MakeDate(prefix, moment); });
}

// Nothing is created here: the name is free at the moment of the test, and a caller that writes
// the file later has to handle a name taken since.
std::string NextDBName(const std::string& folder, const std::string& prefix)
{
    return Traced("modVLUtilities.NextDBName", [&] {
        return FirstFreeName(folder, MakeDBName(prefix, UtilitiesNow()), ".mdb", FileExistsNotBlank);
    });
}

std::string NextDirName(const std::string& folder, const std::string& prefix)
{
    return Traced("modVLUtilities.NextDirName", [&] {
        return FirstFreeName(folder, MakeDBName(prefix, UtilitiesNow()), "", FolderExists);
    });
}

bool FileExistsNotBlank(const std::string& path)
{
    if (QString::fromStdString(path).trimmed().isEmpty())
        return false;
    return FileExists(path);
}

bool FolderExists(const std::string& path)
{
    try {
        if (path.empty())
            return false;
        // Opening a listing is the test itself: a missing path, a plain file or a folder without
        // read permission sets ec.
        std::error_code ec;
        fs::directory_iterator listing(fs::path(path), ec);
        return !ec;
    } catch (const std::exception&) {
        return false;
    }
}

int64_t FileSizeInKB(const std::string& path)
{
    if (!FileExists(path))
        return 0;
    std::error_code ec;
    const uintmax_t bytes = fs::file_size(path, ec);
    return ec ? 0 : RoundedKB(bytes);
}

int64_t GetFreeSpaceinKB(const std::string& folder)
{
    return Traced("modVLUtilities.GetFreeSpaceinKB", [&]() -> int64_t {
        // An empty value stands for a failed reading, and the return turns it into 0, the same
        // answer as a full disk.
        std::optional<uint64_t> bytes;
        if (const FreeSpaceSource& source = ReplaceableSource<FreeSpaceSource>()) {
            bytes = source(folder);
        } else {
            std::error_code ec;
            const fs::space_info info = fs::space(folder, ec);
            if (!ec)
                bytes = info.available;
        }
        return bytes ? RoundedKB(*bytes) : 0;
    });
}

bool KillFileSafe(const std::string& path)
{
    // The status is taken of the path itself, so a symbolic link is deleted rather than its
    // target. The directory test is needed because fs::remove would also delete an empty folder.
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || fs::is_directory(status))
        return false;
    return fs::remove(path, ec) && !ec;
}

std::string ShortenText(const std::string& text)
{
    // Counting in UCS-4 keeps a character outside the basic plane whole, where a cut in UTF-8 or
    // UTF-16 could split it. A text of 60 characters comes back unchanged.
    const QList<uint> characters = QString::fromStdString(text).toUcs4();
    if (characters.size() < 61)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), 60).toStdString() + " ..";
}

std::string DialogFilterFrom(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList entries;
    // "Databases|*.mdb;*.bak|All|*" becomes "Databases (*.mdb *.bak);;All (*)". A last description
    // without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries << parts[i].trimmed() + " (" + patterns + ")";
    }
    return entries.join(";;").toStdString();
}

std::string SelectFile(const std::string& filter)
{
    // A cancelled dialog and an exception both answer empty, so callers handle one case.
    try {
        const std::string title = "Select the file";
        const std::string dialogFilter = DialogFilterFrom(filter);
        std::string chosen;
        if (const FilePicker& picker = ReplaceableSource<FilePicker>())
            chosen = picker(title, dialogFilter);
        else
            chosen = QFileDialog::getOpenFileName(nullptr, QString::fromStdString(title), QString(),
                                                  QString::fromStdString(dialogFilter))
                         .toStdString();
        return QString::fromStdString(chosen).trimmed().toStdString();
    } catch (const std::exception&) {
        return {};
    }
}

ClockSource SetUtilitiesClock(ClockSource clock)
{
    return ReplaceSource(std::move(clock));
}

QDateTime UtilitiesNow()
{
    const ClockSource& clock = ReplaceableSource<ClockSource>();
    // The system clock is read as local time, so generated names carry the local day.
    return clock ? clock() : QDateTime::currentDateTime();
}

FreeSpaceSource SetFreeSpaceSource(FreeSpaceSource source)
{
    return ReplaceSource(std::move(source));
}

FilePicker SetFilePicker(FilePicker picker)
{
    return ReplaceSource(std::move(picker));
}
