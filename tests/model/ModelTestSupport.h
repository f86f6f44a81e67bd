#pragma once
// An album database filled as a new installation's is (the template's filling), open as the
// program's gDatabase with every record module on it, the test printer readied, the size
// limits computed and the least windows in place. Album 1 has one page.

#include <sqlite3.h>

#include "common/DatabaseTestSupport.h"
#include "common/ProgramObjects.h"
#include "database/SchemaUpgrade.h"
#include "frame/modCommonDB.h"
#include "model/NewAlbumDatabase.h"
#include "model/clsAlbum.h"
#include "model/clsImageSizer.h"
#include "model/clsUniqueInfo.h"
#include "model/clsUnit.h"
#include "common/LeastWindows.h"
#include "output/clsPrinterInfo.h"
#include "output/clsVLPrinter.h"
#include "platform/print/VLPrint.h"
#include "platform/db/DbPassword.h"

namespace modeltest {

using programtest::StartProgramObjects;

// A new album database at the path, filled as a new installation's, open as the program's
// gDatabase with every record module on it, and the program objects started (for tests
// outside the model fixture: the screen sheets).
inline void OpenNewProgramDatabase(const std::string& path)
{
    programtest::CreateNewAlbumDatabase(path);
    StartProgramObjects();
}

inline void CloseProgramDatabase()
{
    gCurrentAlbum.reset();
    CloseRecordModules();
    gDatabase.close();
    gCurrentUnit.reset();
    UseLeastWindows();
}

class ModelTest : public dbtest::DatabaseTest {
protected:
    bool OpenNewDatabase() const override { return false; }

    // Where the album database file lies.
    virtual std::string FilePath() const { return DatabasePath(); }

    void SetUp() override
    {
        DatabaseTest::SetUp();
        OpenNewProgramDatabase(FilePath());
    }

    void TearDown() override
    {
        CloseProgramDatabase();
        DatabaseTest::TearDown();
    }

    // Closes the database as the program's end does (an open transaction is rolled back).
    void CloseDatabaseFile()
    {
        gCurrentAlbum.reset();
        CloseRecordModules();
        gDatabase.close();
    }

    void ReopenDatabaseFile()
    {
        gDatabase = vldb::Database::open(FilePath(), vldb::AlbumDatabasePassword());
        OpenRecordModules(gDatabase);
        StartProgramObjects();
    }

    // Every row of the closed file, without the tests' instruments.
    std::vector<std::string> Dump() const
    {
        std::vector<std::string> lines = dbtest::DumpFile(FilePath());
        std::erase_if(lines, [](const std::string& l) { return l.find("Fault") != std::string::npos; });
        return lines;
    }

    vldb::Value Raw(const std::string& table, int32_t id, const std::string& field)
    {
        vldb::Recordset rs = gDatabase.openRecordset("SELECT " + field + " FROM " + table + " WHERE ID = ?", {id});
        return rs.eof() ? vldb::Value() : rs.field(0);
    }

    void SetRaw(const std::string& table, int32_t id, const std::string& field, const vldb::Value& value)
    {
        vldb::Recordset rs = gDatabase.openRecordset("SELECT " + field + " FROM " + table + " WHERE ID = ?", {id});
        rs.edit();
        rs.setField(field, value);
        rs.update();
    }

    int32_t Rows(const std::string& table, const std::string& where = "1 = 1")
    {
        return gDatabase.openRecordset("SELECT ID FROM " + table + " WHERE " + where).recordCount();
    }

    std::shared_ptr<clsAlbum> LoadCurrentAlbum(int32_t id = kFirstAlbumID)
    {
        gCurrentAlbum = std::make_shared<clsAlbum>();
        gCurrentAlbum->Load(id);
        return gCurrentAlbum;
    }

    // Runs SQL on the database file past the engine (the tests' instruments: a write log,
    // a fault counter); the album database is closed around it and opened again after.
    void RunOnFile(const std::string& sql)
    {
        CloseDatabaseFile();
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(FilePath().c_str(), &raw), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(raw);
        ReopenDatabaseFile();
    }

    // The first column of every row of a query on the file, as text (the database stays open).
    std::vector<std::string> QueryFile(const std::string& sql)
    {
        std::vector<std::string> rows;
        sqlite3* raw = nullptr;
        sqlite3_open_v2(FilePath().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(raw, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(st, 0);
                rows.push_back(text ? reinterpret_cast<const char*>(text) : "<null>");
            }
        }
        sqlite3_finalize(st);
        sqlite3_close(raw);
        return rows;
    }

    // Logs every write of a page's Ordinal and an element's ZOrder, and every moment at
    // which two rows of one album or page hold the same positive number.
    void InstallOrderLog()
    {
        gDatabase.createTable(vldb::TableDef{
            "tblFaultLog", {vldb::FieldDef::AutoNumber("ID"), vldb::FieldDef("what", vldb::FieldType::Text, 100)}, {}});
        RunOnFile(R"(
            CREATE TRIGGER vl_fault_page AFTER UPDATE OF Ordinal ON tblPage BEGIN
                INSERT INTO tblFaultLog (what) VALUES ('page ' || NEW.ID || ' ' || NEW.Ordinal);
                INSERT INTO tblFaultLog (what) SELECT 'twice ' || NEW.Ordinal WHERE NEW.Ordinal > 0 AND
                    (SELECT COUNT(*) FROM tblPage WHERE AlbumID = NEW.AlbumID AND Ordinal = NEW.Ordinal) > 1;
            END;
            CREATE TRIGGER vl_fault_element AFTER UPDATE OF ZOrder ON tblPageElement BEGIN
                INSERT INTO tblFaultLog (what) VALUES ('element ' || NEW.ID || ' ' || NEW.ZOrder);
                INSERT INTO tblFaultLog (what) SELECT 'twice ' || NEW.ZOrder WHERE NEW.ZOrder > 0 AND
                    (SELECT COUNT(*) FROM tblPageElement WHERE PageID = NEW.PageID AND ZOrder = NEW.ZOrder) > 1;
            END;
            CREATE TRIGGER vl_fault_element_new AFTER INSERT ON tblPageElement BEGIN
                INSERT INTO tblFaultLog (what) SELECT 'twice ' || NEW.ZOrder WHERE NEW.ZOrder > 0 AND
                    (SELECT COUNT(*) FROM tblPageElement WHERE PageID = NEW.PageID AND ZOrder = NEW.ZOrder) > 1;
            END;
            CREATE TRIGGER vl_fault_page_new AFTER INSERT ON tblPage BEGIN
                INSERT INTO tblFaultLog (what) SELECT 'twice ' || NEW.Ordinal WHERE NEW.Ordinal > 0 AND
                    (SELECT COUNT(*) FROM tblPage WHERE AlbumID = NEW.AlbumID AND Ordinal = NEW.Ordinal) > 1;
            END;)");
    }

    // The log since the last call (the log is emptied).
    std::vector<std::string> TakeOrderLog()
    {
        vldb::Recordset rs =
            gDatabase.openRecordset("SELECT ID, what FROM tblFaultLog WHERE ID > ? ORDER BY ID", {logSeen_});
        std::vector<std::string> lines;
        for (; !rs.eof(); rs.moveNext()) {
            logSeen_ = rs.field(0).toInt32();
            lines.push_back(rs.field(1).toString());
        }
        return lines;
    }

private:
    int32_t logSeen_ = 0;
};

}  // namespace modeltest
