#pragma once
// The schema upgrade: brings an album database written by any older version to the current
// schema in place, then opens the record module of every table on it and writes first values
// into the fields it has just appended. On a current database it only tests and opens.
//
// Each step tests one field (step 0: the frame table) and, when it is missing, appends the
// step's fields from the schema (AlbumSchema.h). The whole run is one transaction: it
// completes, or the file stays as it was, so a failure half-way through a group of fields
// cannot leave a database that every later open trips over.

#include <vector>

#include "platform/db/DbEngine.h"

// The utilities program knows every step but the last (the add-pictures folder).
enum class UpgradeFor { AlbumProgram, Utilities };

// The program whose steps InitDatabaseDB runs: the album program's unless the running program
// says otherwise at its start.
void SetUpgradeProgram(UpgradeFor program);
UpgradeFor UpgradeProgram();

// What one run did: the steps that appended fields (or the table), and the value
// initialisers in the order they ran, by step number.
struct UpgradeReport {
    std::vector<int> appendedSteps;
    std::vector<int> initialisedSteps;
};

// The routine behind InitDatabaseDB. Any failure goes to the central error handler (after
// the transaction has been rolled back when the handler's end unwinds).
UpgradeReport UpgradeAndOpenRecordModules(vldb::Database& db, UpgradeFor program = UpgradeFor::AlbumProgram);

// Init of every record module on the database, in the fixed order.
void OpenRecordModules(vldb::Database& db);
// Finit of every record module that has one and is open (tblImageFrame closes with the
// database); a module that was never opened, or whose database is closed, is passed over.
void CloseRecordModules();
