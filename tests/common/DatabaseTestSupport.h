#pragma once
// An album database made new for each test in the frame fixture's program folder, with every
// record module open on it. The orderly end throws, so a test sees where the program would have
// ended and what the central error handler was given.

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/FrameFakes.h"
#include "database/AlbumSchema.h"
#include "database/SchemaUpgrade.h"
#include "frame/FrameServices.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "frame/modError.h"
#include "platform/db/DbEngine.h"
#include "platform/db/DbPassword.h"

namespace dbtest {

// What reached the central error handler.
struct Fatal {
    bool reached = false;
    std::string number;
    std::string description;
    std::string source;
};

inline std::string LineAfter(const std::string& text, const std::string& label)
{
    const size_t at = text.rfind(label);
    if (at == std::string::npos)
        return {};
    const size_t start = at + label.size();
    return text.substr(start, text.find("\r\n", start) - start);
}

// Every row of every table of a closed database file, read past the engine, sorted: two
// files with equal dumps hold the same schema and data.
inline std::vector<std::string> DumpFile(const std::string& path)
{
    std::vector<std::string> lines;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {"cannot open " + path};
    }
    const auto each = [&](const std::string& sql, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            lines.push_back("bad query " + sql);
            return;
        }
        while (sqlite3_step(st) == SQLITE_ROW)
            row(st);
        sqlite3_finalize(st);
    };
    std::vector<std::string> tables;
    each("SELECT type, name, IFNULL(sql, '') FROM sqlite_master", [&](sqlite3_stmt* st) {
        const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        lines.push_back("schema " + type + " " + name + " " + reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
        if (type == "table")
            tables.push_back(name);
    });
    for (const std::string& table : tables) {
        each("SELECT * FROM \"" + table + "\"", [&](sqlite3_stmt* st) {
            std::string line = "row " + table;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const unsigned char* text = sqlite3_column_text(st, i);
                line += " | " + (text ? std::string(reinterpret_cast<const char*>(text)) : std::string("<null>"));
            }
            lines.push_back(line);
        });
    }
    sqlite3_close(db);
    std::sort(lines.begin(), lines.end());
    return lines;
}

inline std::vector<std::string> FieldNames(const vldb::TableDef& def)
{
    std::vector<std::string> names;
    for (const vldb::FieldDef& f : def.fields)
        names.push_back(f.name);
    std::sort(names.begin(), names.end());
    return names;
}

// Every table of the current schema, with its fields (by name and type) and indexes.
inline void ExpectCurrentSchema(vldb::Database& db)
{
    for (const SchemaTable& table : AlbumSchema()) {
        SCOPED_TRACE(table.name);
        const std::vector<std::string> tables = db.tableNames();
        ASSERT_NE(std::find(tables.begin(), tables.end(), table.name), tables.end());
        const vldb::TableDef stored = db.tableDef(table.name);
        EXPECT_EQ(FieldNames(stored), FieldNames(table.Definition()));
        for (const SchemaField& f : table.fields) {
            const vldb::FieldDef* field = stored.field(f.def.name);
            ASSERT_NE(field, nullptr) << f.def.name;
            EXPECT_EQ(field->type, f.def.type) << f.def.name;
        }
        ASSERT_EQ(stored.indexes.size(), table.indexes.size());
        for (const vldb::IndexDef& index : table.indexes) {
            const vldb::IndexDef* found = stored.index(index.name);
            ASSERT_NE(found, nullptr) << index.name;
            EXPECT_EQ(found->fields, index.fields);
            EXPECT_EQ(found->unique, index.unique);
        }
    }
}

class DatabaseTest : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        if (OpenNewDatabase()) {
            db = vldb::Database::create(DatabasePath(), vldb::AlbumDatabasePassword());
            CreateAlbumTables(db);
            OpenRecordModules(db);
        }
    }

    void TearDown() override
    {
        db.close();
        FrameFixture::TearDown();
    }

    // Tests that make their own database say no.
    virtual bool OpenNewDatabase() const { return true; }

    std::string DatabasePath() const { return Folder() + "/VLPA.mdb"; }

    // Runs body, which must end in the central error handler; answers what it was given.
    template <class Body>
    Fatal FatalOf(Body&& body)
    {
        Fatal fatal;
        try {
            body();
        } catch (const OrderlyEnd&) {
            fatal.reached = true;
        }
        QFile log(QString::fromStdString(ErrorLogPath()));
        if (log.open(QIODevice::ReadOnly)) {
            const std::string text = log.readAll().toStdString();
            fatal.number = LineAfter(text, "Err.Number = ");
            fatal.description = LineAfter(text, "Err.Description = ");
            fatal.source = LineAfter(text, "Err.Source = ");
            log.close();
            log.remove();
        }
        ClearCallStack();
        gFatalErrorActive = false;
        return fatal;
    }

    // The raw field of a row, read past the record modules.
    vldb::Value RawField(const std::string& table, int32_t id, const std::string& field)
    {
        vldb::Recordset rs = db.openRecordset("SELECT " + field + " FROM " + table + " WHERE ID = ?", {id});
        return rs.eof() ? vldb::Value() : rs.field(0);
    }

    int32_t RowCount(const std::string& table)
    {
        return db.openRecordset("SELECT ID FROM " + table).recordCount();
    }

    vldb::Database db;
};

}  // namespace dbtest
