// Album database engine: single-field write-through updates per second (the Put of a property
// setter: Edit, set one field, Update, written through at once) and full-row reads per second
// (Seek by ID, then every field of the row), on a picture-clip table of an album database.
// Beside each figure, in the same run on the same file: SQLite itself with one prepared
// statement and the same settings (write-ahead log, synchronous=NORMAL, exclusive locking).

#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchCommon.h"
#include "platform/VLError.h"
#include "platform/db/DbEngine.h"
#include "platform/SystemInfo.h"

namespace {

using vldb::FieldDef;
using vldb::FieldType;
using vldb::Value;

// IDs run from 1 to kRows, so the loops turn a counter into an ID with 1 + i % kRows. At 40000
// calls over 2000 rows, a run visits each row 20 times.
constexpr int kRows = 2000;
constexpr int kUpdates = 40000;
constexpr int kReads = 40000;
const char* const kPassword = "bench-password";

// The AutoNumber stands first because the filling loop starts at index 1 to leave it out. The
// reading loop starts at 0 and takes it in.
const std::vector<FieldDef> kClipFields = {
    FieldDef::AutoNumber("ID"),
    {"PageElementID", FieldType::Long},   {"SourceImageID", FieldType::Long},
    {"CropTop", FieldType::Long},         {"CropLeft", FieldType::Long},
    {"CropHeight", FieldType::Long},      {"CropWidth", FieldType::Long},
    {"RenderTop", FieldType::Double},     {"RenderLeft", FieldType::Double},
    {"RenderWidth", FieldType::Double},   {"Rotate", FieldType::Long},
    {"BSEffect", FieldType::Long},        {"BSMagnitude", FieldType::Double},
    {"Brightness", FieldType::Double},    {"Contrast", FieldType::Double},
    {"FlipH", FieldType::Boolean},        {"FlipV", FieldType::Boolean},
    {"MakeGray", FieldType::Boolean},     {"ShapeNumber", FieldType::Long},
};

// Best of three runs.
double Seconds(const std::function<void()>& fn) { return bench::TimeBest(3, fn); }

// The times are seconds for count calls. The ratio is reference time over engine time, so above 1
// means the engine is faster: 40000 calls in 0.5 s against 0.25 s print 80000 /s, 160000 /s and
// 0.50 x.
void Report(const char* what, int count, double engine, double reference)
{
    std::printf("%-44s %10.0f /s   SQLite prepared statement %10.0f /s   (%.2f x)\n", what, count / engine,
                count / reference, reference / engine);
}

// A step answers SQLITE_ROW or SQLITE_DONE when it succeeds, so both pass along with SQLITE_OK.
// Anything else ends the program with status 1.
void Check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

}  // namespace

// The engine's part comes first, since it creates and fills the table that the plain SQLite part
// then works on. Figures are printed only once both are done.
int main()
{
    // The program's own heap settings, as it applies them first thing.
    SetHeapThresholds();
    // Declared outside the try block, so the folder is removed only after the database objects
    // inside are gone.
    QTemporaryDir dir;
    const std::string path = dir.filePath("VLPA.mdb").toStdString();
    try {
        double engineUpdate = 0, engineSeekUpdate = 0, engineRead = 0;
        {
            // The database and its cursor live in this inner block so that they are destroyed
            // before the raw connection, which asks for exclusive locking, opens the same file.
            vldb::Database db = vldb::Database::create(path, kPassword);
            vldb::TableDef def;
            def.name = "tblImageClip";
            def.fields = kClipFields;
            def.indexes = {vldb::IndexDef("ByID", {"ID"}, true, true), vldb::IndexDef("ByPageElementID", {"PageElementID"})};
            db.createTable(def);
            vldb::TableCursor t = db.openTable("tblImageClip");
            // One transaction around the filling spares a commit for each row. The timed updates
            // below run outside it.
            db.beginTrans();
            for (int i = 1; i <= kRows; ++i) {
                t.addNew();
                // Every field gets a value: row 3 has 3 + 3 = 6 in CropTop (index 3) and false in
                // its Boolean fields.
                for (size_t f = 1; f < kClipFields.size(); ++f)
                    t.setField(kClipFields[f].name, kClipFields[f].type == FieldType::Boolean ? Value(i % 2 == 0)
                                                                                                : Value(int32_t(i + f)));
                t.update();
            }
            db.commitTrans();

            // A setter on the row that is already current (GoToID makes no seek).
            t.setIndex("ByID");
            t.seek(int32_t(kRows / 2));
            // The counter runs on through all the runs and both update tests, so no update writes
            // the value its row already holds.
            int32_t n = 0;
            engineUpdate = Seconds([&] {
                for (int i = 0; i < kUpdates; ++i) {
                    t.edit();
                    t.setField("CropTop", ++n);
                    t.update();
                }
            });
            // A setter on another row each time: GoToID seeks first.
            engineSeekUpdate = Seconds([&] {
                for (int i = 0; i < kUpdates; ++i) {
                    t.seek(int32_t(1 + i % kRows));
                    t.edit();
                    t.setField("CropTop", ++n);
                    t.update();
                }
            });
            double sink = 0;
            engineRead = Seconds([&] {
                for (int i = 0; i < kReads; ++i) {
                    // 7 and 2000 share no factor, so the stride (IDs 1, 8, 15 and on) reaches
                    // every row before it repeats.
                    t.seek(int32_t(1 + (i * 7) % kRows));
                    for (size_t f = 0; f < kClipFields.size(); ++f) {
                        const Value v = t.field(kClipFields[f].name);
                        sink += v.isNull() ? 0 : v.toDouble();
                    }
                }
            });
            // Using the sum keeps the reads from counting as work without a result.
            if (sink == 42)
                std::puts("");
        }

        sqlite3* raw = nullptr;
        // SQLite normally hands back a connection even when opening fails, so Check can read the
        // message from it.
        Check(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), raw);
        // Exclusive locking is set before the log mode, so SQLite enters write-ahead logging
        // without a shared-memory index.
        Check(sqlite3_exec(raw, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;",
                           nullptr, nullptr, nullptr),
              raw);
        sqlite3_stmt* update = nullptr;
        sqlite3_stmt* select = nullptr;
        Check(sqlite3_prepare_v2(raw, "UPDATE tblImageClip SET CropTop = ? WHERE rowid = ?", -1, &update, nullptr), raw);
        Check(sqlite3_prepare_v2(raw, "SELECT * FROM tblImageClip WHERE rowid = ?", -1, &select, nullptr), raw);
        int n = 0;
        const double rawUpdate = Seconds([&] {
            for (int i = 0; i < kUpdates; ++i) {
                sqlite3_bind_int(update, 1, ++n);
                sqlite3_bind_int(update, 2, 1 + i % kRows);
                Check(sqlite3_step(update), raw);
                // A stepped statement must be reset before new values can be bound to it.
                sqlite3_reset(update);
            }
        });
        double sink = 0;
        const double rawRead = Seconds([&] {
            for (int i = 0; i < kReads; ++i) {
                sqlite3_bind_int(select, 1, 1 + (i * 7) % kRows);
                // A rowid matches at most one row, so a single step fetches it.
                Check(sqlite3_step(select), raw);
                for (int c = 0; c < sqlite3_column_count(select); ++c)
                    sink += sqlite3_column_double(select, c);
                // The reset comes after the columns are read, because it ends the row they belong
                // to.
                sqlite3_reset(select);
            }
        });
        if (sink == 42)
            std::puts("");
        // Statements are finalized first, as sqlite3_close refuses a connection that still has
        // some.
        sqlite3_finalize(update);
        sqlite3_finalize(select);
        sqlite3_close(raw);

        std::printf("Album database engine over SQLite %s, table of %d rows x %zu fields\n", sqlite3_libversion(),
                    kRows, kClipFields.size());
        // Both update lines share one reference, which looks up another row by rowid on each call.
        Report("write-through update, row current", kUpdates, engineUpdate, rawUpdate);
        Report("write-through update after Seek by ID", kUpdates, engineSeekUpdate, rawUpdate);
        Report("full-row read after Seek by ID", kReads, engineRead, rawRead);
    } catch (const VLError& e) {
        // Engine errors arrive here as exceptions, while those of the raw connection end the
        // program in Check.
        std::fprintf(stderr, "%d %s (%s)\n", e.number, e.description.c_str(), e.source.c_str());
        return 1;
    }
    return 0;
}
