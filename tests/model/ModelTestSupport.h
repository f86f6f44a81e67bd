#pragma once
// An album database filled as a new installation's is (the template's filling), open as the
// program's gDatabase with every record module on it, the test printer readied, the size
// limits computed and the least windows in place. Album 1 has one page.

#include <sqlite3.h>

#include "common/DatabaseTestSupport.h"
#include "database/SchemaUpgrade.h"
#include "frame/modCommonDB.h"
#include "model/NewAlbumDatabase.h"
#include "model/clsAlbum.h"
#include "model/clsImageSizer.h"
#include "model/clsUniqueInfo.h"
#include "model/clsUnit.h"
#include "output/WindowServices.h"
#include "output/clsPrinterInfo.h"
#include "output/clsVLPrinter.h"
#include "platform/print/VLPrint.h"
#include "platform/db/DbPassword.h"

namespace modeltest {

class ModelTest : public dbtest::DatabaseTest {
protected:
    bool OpenNewDatabase() const override { return false; }

    void SetUp() override
    {
        DatabaseTest::SetUp();
        gDatabase = vldb::Database::create(DatabasePath(), vldb::AlbumDatabasePassword());
        CreateAlbumTables(gDatabase);
        OpenRecordModules(gDatabase);
        FillNewAlbumDatabase();
        StartProgramObjects();
    }

    void TearDown() override
    {
        gCurrentAlbum.reset();
        CloseRecordModules();
        gDatabase.close();
        gCurrentUnit.reset();
        ResetWindowServices();
        DatabaseTest::TearDown();
    }

    // What start-up makes after the database is open.
    void StartProgramObjects()
    {
        ResetWindowServices();
        gUniqueInfo.Load(1);
        gCurrentUnit = std::make_shared<clsUnit>();
        gCurrentUnit->Load(gUniqueInfo.UnitID());
        gVLPrinter = std::make_shared<clsVLPrinter>();
        gPrinterInfo = std::make_shared<clsPrinterInfo>();
        vlprint::UseTestPrinters({{"Test Printer", "test", 600, true, true}}, "Test Printer");
        gVLPrinter->ReadyPrinter(nullptr, "Test Printer", "test");
        gImageSizer = std::make_shared<clsImageSizer>();
        gImageSizer->SetImageDimensions();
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
        gDatabase = vldb::Database::open(DatabasePath(), vldb::AlbumDatabasePassword());
        OpenRecordModules(gDatabase);
        StartProgramObjects();
    }

    // Every row of the closed file, without the fault-injection table.
    std::vector<std::string> Dump() const
    {
        std::vector<std::string> lines = dbtest::DumpFile(DatabasePath());
        std::erase_if(lines, [](const std::string& l) { return l.find("vl_fault") != std::string::npos; });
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
};

}  // namespace modeltest
