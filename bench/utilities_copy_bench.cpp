// Album copy engine: an album of 200 pages with 30 elements each copied into another album
// database and within one, row by row as the utilities copy (no-op progress counter). Beside
// each figure, in the same run on copies of the same files: SQLite itself copying the same
// rows in one transaction with INSERT ... SELECT per table, the new IDs mapped through
// temporary tables.
//
// Then `album copy 10000 pages`: an album of 10,000 pages with 30 elements each copied within
// its database as the Copy Albums window copies it (the application running, the window's own
// progress counter letting events run), beside the same INSERT ... SELECT copy. Each run starts
// both from a fresh copy of the same file, written out first; runs alternate, and the line ends
// in the median of the runs' ratios.

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchCommon.h"
#include "database/AlbumSchema.h"
#include "platform/VLError.h"
#include "platform/db/DbEngine.h"
#include "tests/common/AlbumFixture.h"
#include "utilities/ToolWindow.h"
#include "utilities/VLCopyAlbum.h"

namespace {

const char* const kPassword = "bench-password";

class QuietWindow : public CallingWindow {
public:
    void BumpIt() override {}
    void Note(StatusNote, const std::string& text) override { std::fprintf(stderr, "note: %s\n", text.c_str()); }
};

// Best of three runs.
double Seconds(const std::function<void()>& fn) { return bench::TimeBest(3, fn); }

void Exec(sqlite3* db, const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n%s\n", message ? message : "", sql.c_str());
        std::exit(1);
    }
}

// The columns of a table but the given ones, joined as "a, b, c" with a prefix before each.
std::string Columns(sqlite3* db, const std::string& table, const std::vector<std::string>& skip, const std::string& prefix)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, ("SELECT name FROM pragma_table_info('" + table + "')").c_str(), -1, &st, nullptr);
    std::string out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (std::find(skip.begin(), skip.end(), name) != skip.end())
            continue;
        out += (out.empty() ? "" : ", ") + prefix + "\"" + name + "\"";
    }
    sqlite3_finalize(st);
    return out;
}

// Copies one table's rows owned by rows already mapped in parentMap (or all rows of the album
// for pages), mapping old to new IDs in temp.<map>.
void CopyTable(sqlite3* db, const std::string& d, const std::string& s, const std::string& table, const std::string& owner,
               const std::string& parentMap, const std::string& map, const std::string& extraName = "",
               const std::string& extraValue = "")
{
    Exec(db, "DROP TABLE IF EXISTS temp." + map + "; CREATE TEMP TABLE " + map + " (old INTEGER PRIMARY KEY, new INTEGER)");
    Exec(db, "INSERT INTO temp." + map + " SELECT r.ID, (SELECT IFNULL(MAX(ID), 0) FROM " + d + "." + table +
                 ") + ROW_NUMBER() OVER (ORDER BY r.ID) FROM " + s + "." + table + " r JOIN temp." + parentMap +
                 " p ON p.old = r." + owner);
    std::vector<std::string> skip{"ID", owner};
    if (!extraName.empty())
        skip.push_back(extraName);
    const std::string cols = Columns(db, table, skip, "");
    const std::string srcCols = Columns(db, table, skip, "r.");
    Exec(db, "INSERT INTO " + d + "." + table + " (ID, " + owner + (extraName.empty() ? "" : ", " + extraName) + ", " +
                 cols + ") SELECT m.new, p.new" + (extraValue.empty() ? "" : ", " + extraValue) + ", " + srcCols +
                 " FROM " + s + "." + table + " r JOIN temp." + parentMap + " p ON p.old = r." + owner + " JOIN temp." +
                 map + " m ON m.old = r.ID");
}

void ReferenceCopy(sqlite3* db, const std::string& d, const std::string& s, int32_t album, const std::string& name)
{
    Exec(db, "BEGIN");
    Exec(db, "DROP TABLE IF EXISTS temp.ma; CREATE TEMP TABLE ma (old INTEGER PRIMARY KEY, new INTEGER)");
    Exec(db, "INSERT INTO " + d + ".tblAlbum (Name, " + Columns(db, "tblAlbum", {"ID", "Name"}, "") + ") SELECT '" + name +
                 "', " + Columns(db, "tblAlbum", {"ID", "Name"}, "") + " FROM " + s + ".tblAlbum WHERE ID = " +
                 std::to_string(album));
    Exec(db, "INSERT INTO temp.ma VALUES (" + std::to_string(album) + ", last_insert_rowid())");
    CopyTable(db, d, s, "tblPage", "AlbumID", "ma", "mp");
    CopyTable(db, d, s, "tblPageElement", "PageID", "mp", "me");
    CopyTable(db, d, s, "tblCaption", "PageElementID", "me", "mc");
    CopyTable(db, d, s, "tblCaptionExtra", "CaptionID", "mc", "mx");
    // Picture files: one destination row per folder and file name, reused when there.
    Exec(db, "DROP TABLE IF EXISTS temp.used; CREATE TEMP TABLE used AS SELECT DISTINCT c.SourceImageID AS id FROM " + s +
                 ".tblImageClip c JOIN temp.me e ON e.old = c.PageElementID");
    Exec(db, "INSERT INTO " + d + ".tblSourceImage (Name, FileName, Path, Notes) SELECT Name, FileName, Path, Notes FROM " +
                 s + ".tblSourceImage si WHERE si.ID IN (SELECT id FROM temp.used) AND NOT EXISTS (SELECT 1 FROM " + d +
                 ".tblSourceImage x WHERE x.Path = si.Path AND x.FileName = si.FileName)");
    Exec(db, "DROP TABLE IF EXISTS temp.ms; CREATE TEMP TABLE ms AS SELECT si.ID AS old, (SELECT MIN(x.ID) FROM " + d +
                 ".tblSourceImage x WHERE x.Path = si.Path AND x.FileName = si.FileName) AS new FROM " + s +
                 ".tblSourceImage si WHERE si.ID IN (SELECT id FROM temp.used)");
    CopyTable(db, d, s, "tblImageClip", "PageElementID", "me", "mk", "SourceImageID",
              "(SELECT new FROM temp.ms WHERE old = r.SourceImageID)");
    CopyTable(db, d, s, "tblImageFrame", "ImageClipID", "mk", "mf");
    Exec(db, "COMMIT");
}

sqlite3* OpenRaw(const std::string& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        std::exit(1);
    Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA locking_mode=EXCLUSIVE");
    return db;
}

constexpr int kLargeRuns = 5;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The file copied afresh to `to` and written out, so that no run pays for another's writes.
void FreshCopy(const QString& from, const QString& to)
{
    QFile::remove(to);
    QFile::remove(to + "-wal");
    QFile::remove(to + "-shm");
    QFile::copy(from, to);
    ::sync();
}

double SecondsOf(const std::function<void()>& fn)
{
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// An album of 10,000 pages x 30 elements copied within its database by the utilities, beside
// INSERT ... SELECT.
void LargeCopy(QTemporaryDir& dir)
{
    constexpr int32_t kPages = 10000;
    const QString pristine = dir.filePath("large.mdb"), work = dir.filePath("large_run.mdb");
    int32_t album = 0;
    {
        vldb::Database db = vldb::Database::create(pristine.toStdString(), kPassword);
        CreateAlbumTables(db);
        album = albumfixture::MakeAlbum(db, "Bench", kPages, 30);
    }
    ToolWindow window("Copy Albums", ExplainTopic::CopyAlbum, ToolWindow::StatusBox::MultiLine,
                      ToolWindow::Pump::Counter);
    window.show();
    QApplication::processEvents();
    std::vector<double> ours, reference, ratios;
    for (int run = 0; run < kLargeRuns; ++run) {
        FreshCopy(pristine, work);
        double engine = 0;
        {
            vldb::Database db = vldb::Database::open(work.toStdString(), kPassword);
            int32_t id = 0;
            engine = SecondsOf([&] { VLCopyAlbum(window, album, db, db, id, "", "", false); });
            if (id <= 0) {
                std::fprintf(stderr, "the copy was not made\n");
                std::exit(1);
            }
        }
        FreshCopy(pristine, work);
        sqlite3* ref = OpenRaw(work.toStdString());
        const double sql = SecondsOf([&] { ReferenceCopy(ref, "main", "main", album, "copy"); });
        sqlite3_close(ref);
        std::printf("run %d: VLUtils %.2f s, INSERT...SELECT %.2f s\n", run + 1, engine, sql);
        std::fflush(stdout);
        ours.push_back(engine);
        reference.push_back(sql);
        ratios.push_back(engine / sql);
    }
    QFile::remove(work);
    std::printf("album copy 10000 pages: %d rows, VLUtils copy within one database %.2f s, one-transaction "
                "INSERT...SELECT %.2f s, medians of %d runs, ratio (%.2f\u2013%.2f) %.2fx\n",
                1 + kPages * (1 + 30 + 10 * 2 + 20 * 2), Median(ours), Median(reference), kLargeRuns,
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                Median(ratios));
}

void Report(const char* what, double engine, double reference)
{
    std::printf("%-34s engine %7.3f s   SQLite INSERT...SELECT %7.3f s   ratio %5.2f x\n", what, engine, reference,
                engine / reference);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(name).toStdString(); };
    try {
        int32_t album = 0;
        {
            vldb::Database src = vldb::Database::create(path("source.mdb"), kPassword);
            CreateAlbumTables(src);
            album = albumfixture::MakeAlbum(src, "Bench", 200, 30);
            vldb::Database dst = vldb::Database::create(path("destination.mdb"), kPassword);
            CreateAlbumTables(dst);
        }
        QFile::copy(dir.filePath("source.mdb"), dir.filePath("ref_source.mdb"));
        QFile::copy(dir.filePath("destination.mdb"), dir.filePath("ref_destination.mdb"));

        QuietWindow window;
        double engineOther = 0, engineSame = 0;
        {
            vldb::Database src = vldb::Database::open(path("source.mdb"), kPassword);
            vldb::Database dst = vldb::Database::open(path("destination.mdb"), kPassword);
            int32_t id = 0;
            engineOther = Seconds([&] { VLCopyAlbum(window, album, src, dst, id, "", "", false); });
            engineSame = Seconds([&] { VLCopyAlbum(window, album, src, src, id, "", "", false); });
        }
        sqlite3* ref = OpenRaw(path("ref_source.mdb"));
        Exec(ref, "ATTACH '" + path("ref_destination.mdb") + "' AS dst");
        int copies = 0;
        const double refOther = Seconds([&] { ReferenceCopy(ref, "dst", "main", album, "copy " + std::to_string(++copies)); });
        const double refSame = Seconds([&] { ReferenceCopy(ref, "main", "main", album, "copy " + std::to_string(++copies)); });
        sqlite3_close(ref);

        std::printf("album of 200 pages x 30 elements (%d rows)\n", 1 + 200 + 200 * 30 + 200 * 10 * 2 + 200 * 20 * 2);
        Report("into another album database", engineOther, refOther);
        Report("within one album database", engineSame, refSame);
        std::fflush(stdout);
        LargeCopy(dir);
    } catch (const VLError& e) {
        std::fprintf(stderr, "error %d: %s (%s)\n", e.number, e.description.c_str(), e.source.c_str());
        return 1;
    }
    return 0;
}
