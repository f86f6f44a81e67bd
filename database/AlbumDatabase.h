#pragma once
// Bringing the open album database into use through the record modules, and closing it again.

#include "platform/db/DbEngine.h"

// Brings gDatabase to the current schema, opens every record module and sets
// gDatabaseInitialized (through InitDatabaseDB).
void InitDatabase();
// The same over any database. Once it succeeds the orderly end closes the album database
// through CloseDatabase (registered with the frame).
void InitDatabaseDB(vldb::Database& db);

// Closes every record module, then the database, and clears gDatabaseInitialized.
void CloseDatabase();
void CloseDatabaseDB(vldb::Database& db);
