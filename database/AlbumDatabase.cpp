/*
 * Upgrades and opens the database for the record modules, and closes the modules before the
 * database under them.
 */
#include "database/AlbumDatabase.h"

#include "database/SchemaUpgrade.h"
#include "frame/FrameServices.h"
#include "frame/modCallStack.h"
#include "frame/modCommonDB.h"

void InitDatabase()
{
    Traced("modCommonDB.InitDatabase", [] { InitDatabaseDB(gDatabase); });
}

// The schema upgrade and the opening of every record module's table.
void InitDatabaseDB(vldb::Database& db)
{
    Traced("modCommonDB.InitDatabaseDB", [&] {
        UpgradeAndOpenRecordModules(db, UpgradeProgram());
        // Reached only if the upgrade did not throw, so a failed one sets neither the closing hook
        // nor the flag.
        GetFrameServices().closeAlbumDatabase = [] { CloseDatabase(); };
        gDatabaseInitialized = true;
    });
}

void CloseDatabase()
{
    CloseDatabaseDB(gDatabase);
}

void CloseDatabaseDB(vldb::Database& db)
{
    CloseRecordModules();
    db.close();
    gDatabaseInitialized = false;
}
