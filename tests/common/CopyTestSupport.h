#pragma once
// Two album databases in one temporary program folder for the copy and compaction tests, a
// calling window that records what an operation reports, and the dump of a closed file.

#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "database/AlbumSchema.h"
#include "common/DatabaseTestSupport.h"
#include "platform/db/DbEngine.h"
#include "platform/db/DbPassword.h"
#include "common/AlbumFixture.h"
#include "utilities/CallingWindow.h"

namespace copytest {

// A calling window that keeps every status line and counts BumpIt; onBump runs at each.
class RecordingWindow : public CallingWindow {
public:
    void BumpIt() override
    {
        ++bumps;
        if (onBump)
            onBump(bumps);
    }
    void Note(StatusNote kind, const std::string& text) override { notes.emplace_back(kind, text); }

    // The status lines in order, red ones marked "red: ".
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const auto& [kind, text] : notes)
            lines.push_back((kind == StatusNote::Bad || kind == StatusNote::BadAppend ? "red: " : "") + text);
        return lines;
    }

    int bumps = 0;
    std::function<void(int)> onBump;
    std::vector<std::pair<StatusNote, std::string>> notes;
};

inline std::string Password()
{
    return vldb::AlbumDatabasePassword();
}

// An album database with every table of the current schema; tweak may change a table's
// definition before it is made (nullptr: leave the table out).
inline vldb::Database MakeAlbumDatabase(const std::string& path,
                                        const std::function<void(vldb::TableDef&)>& tweak = {})
{
    vldb::Database db = vldb::Database::create(path, Password());
    for (const SchemaTable& table : AlbumSchema()) {
        vldb::TableDef def = table.Definition();
        if (tweak)
            tweak(def);
        if (!def.name.empty())
            db.createTable(def);
    }
    return db;
}

class CopyTest : public dbtest::DatabaseTest {
protected:
    void SetUp() override
    {
        dbtest::DatabaseTest::SetUp();
        other = MakeAlbumDatabase(OtherPath());
    }
    void TearDown() override
    {
        other.close();
        dbtest::DatabaseTest::TearDown();
    }

    std::string OtherPath() const { return Folder() + "/other.mdb"; }

    // The dump of a database file, closing it for the read and opening it again after.
    std::vector<std::string> Dump(vldb::Database& database)
    {
        const std::string path = database.name();
        database.close();
        std::vector<std::string> lines = dbtest::DumpFile(path);
        database = vldb::Database::open(path, Password());
        return lines;
    }

    int32_t Count(vldb::Database& database, const std::string& sql, const std::vector<vldb::Value>& params = {})
    {
        return database.openRecordset(sql, params, vldb::RecordsetType::Snapshot).recordCount();
    }

    vldb::Database other;
    RecordingWindow caller;
};

}  // namespace copytest
