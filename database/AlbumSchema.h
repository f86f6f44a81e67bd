#pragma once
// The persisted schema of the album database: its twelve tables with their fields and
// indexes, and for every field the upgrade step that appends it to an older database. The
// template database is made from it, the frame table is created from it, and the upgrade
// appends its fields from it, so a database made new and an old one brought up to date have
// the same tables.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/DbEngine.h"

// The step number of a field that every album database has.
constexpr int kBaseField = 0;

struct SchemaField {
    vldb::FieldDef def;
    int step = kBaseField;  // the upgrade step that appends it; kBaseField: always there
};

struct SchemaTable {
    std::string name;
    bool madeByUpgrade = false;  // created whole by upgrade step 0 (the frame table)
    std::vector<SchemaField> fields;
    std::vector<vldb::IndexDef> indexes;

    // The table's definition with the fields that keep() accepts by their step.
    vldb::TableDef Definition(const std::function<bool(int step)>& keep = {}) const;
    const SchemaField& Field(std::string_view fieldName) const;
};

// The twelve tables, in the order the record modules are opened.
const std::vector<SchemaTable>& AlbumSchema();
const SchemaTable& AlbumSchemaTable(std::string_view tableName);

// Creates every table of the current schema in an empty database.
void CreateAlbumTables(vldb::Database& db);

// Text sizes the program relies on.
constexpr int32_t kMaxFileNameLength = 64;
constexpr int32_t kMaxFolderLength = 128;
constexpr int32_t kMaxAlbumNameLength = 128;
