#pragma once
// The program's start-up state for tests and benchmark programs: a new album database filled
// as a new installation's, open as gDatabase with every record module on it, and the program
// objects that start-up makes after it. Free of the test framework, so that the benchmark
// programs start the program the same way the tests do.

#include <memory>
#include <string>

#include "database/AlbumSchema.h"
#include "database/SchemaUpgrade.h"
#include "frame/modCommonDB.h"
#include "model/NewAlbumDatabase.h"
#include "model/clsImageSizer.h"
#include "model/clsUniqueInfo.h"
#include "model/clsUnit.h"
#include "common/LeastWindows.h"
#include "output/clsPrinterInfo.h"
#include "output/clsVLPrinter.h"
#include "platform/db/DbPassword.h"
#include "platform/print/VLPrint.h"

namespace programtest {

// A new album database at the path, filled as a new installation's, open as the program's
// gDatabase with every record module on it.
inline void CreateNewAlbumDatabase(const std::string& path)
{
    gDatabase = vldb::Database::create(path, vldb::AlbumDatabasePassword());
    CreateAlbumTables(gDatabase);
    OpenRecordModules(gDatabase);
    FillNewAlbumDatabase();
}

// The least windows, the settings and the current unit.
inline void LoadSettingsAndUnit()
{
    UseLeastWindows();
    gUniqueInfo.Load(1);
    gCurrentUnit = std::make_shared<clsUnit>();
    gCurrentUnit->Load(gUniqueInfo.UnitID());
}

// The size limits, computed for the printer readied.
inline void ComputeSizeLimits()
{
    gImageSizer = std::make_shared<clsImageSizer>();
    gImageSizer->SetImageDimensions();
}

// What start-up makes after the database is open: the settings, the current unit, the test
// printer readied, the size limits, and the least windows.
inline void StartProgramObjects()
{
    LoadSettingsAndUnit();
    gVLPrinter = std::make_shared<clsVLPrinter>();
    gPrinterInfo = std::make_shared<clsPrinterInfo>();
    vlprint::UseTestPrinters({{"Test Printer", "test", 600, true, true}}, "Test Printer");
    gVLPrinter->ReadyPrinter(nullptr, "Test Printer", "test");
    ComputeSizeLimits();
}

}  // namespace programtest
