#pragma once
// Small generated album-like databases for the engine's contract tests.

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

#include "common/ErrorOf.h"
#include "platform/db/DbEngine.h"

namespace dbtest {

inline const std::string kPassword = "Test-pw1";

// One table with every field type, the auto-number and the kinds of index the record modules
// use: the primary key, a two-field key, a key without case (names), an exact key (paths) and a
// unique key.
inline vldb::TableDef SampleTable(const std::string& name = "tblSample")
{
    using vldb::FieldType;
    vldb::TableDef t;
    t.name = name;
    t.fields = {
        vldb::FieldDef::AutoNumber("ID"),
        {"AlbumID", FieldType::Long},
        {"Ordinal", FieldType::Long},
        {"Red", FieldType::Integer},
        {"Locked", FieldType::Boolean},
        {"Name", FieldType::Text, 64},
        vldb::FieldDef("Path", FieldType::Text, 128).exact(),
        {"Code", FieldType::Long},
        {"Width", FieldType::Double},
        {"WhenCreated", FieldType::Date},
        {"Notes", FieldType::Memo},
    };
    t.indexes = {
        {"ByID", {"ID"}, true, true, false},
        {"ByPageInAlbum", {"AlbumID", "Ordinal"}},
        {"ByName", {"Name"}},
        {"ByPathName", {"Path", "Name"}},
        {"ByCode", {"Code"}, false, true, true},
    };
    return t;
}

// Starts this test program again as a second process that runs only the tests matching filter,
// with the environment variable name set to value (the child test skips itself without it).
inline void StartChildTest(QProcess& child, const char* name, const std::string& value, const QString& filter,
                           const QStringList& extraArgs = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(name, QString::fromStdString(value));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), QStringList{"--gtest_filter=" + filter} + extraArgs);
}

// Runs SQL on a closed database file past the engine, as another program could (to make
// what the engine would refuse to write).
inline void RunSqlOnFile(const std::string& path, const std::string& sql)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    sqlite3_close(raw);
}

// Leaves beside a closed database file what a writer killed after its commit leaves: a
// write-ahead log holding what sql wrote, not folded back into the file (and the log's index).
inline void LeaveLogOfAKilledWriter(const std::string& path, const std::string& sql)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    EXPECT_EQ(sqlite3_exec(raw, ("PRAGMA journal_mode=WAL; " + sql).c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(raw);
    sqlite3_close(raw);
    ASSERT_TRUE(QFile::exists(QString::fromStdString(path + "-wal")));
}

// Reads the child's standard output until it says word: the output so far, which holds the word
// unless the child ended or fell silent for ten seconds first.
inline QByteArray ReadChildUntil(QProcess& child, const QByteArray& word, QByteArray out = {})
{
    out += child.readAllStandardOutput();
    while (!out.contains(word) && child.waitForReadyRead(10000))
        out += child.readAllStandardOutput();
    return out;
}

class DbTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    std::string pathOf(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
    vldb::Database makeSample(const std::string& name = "album.mdb")
    {
        vldb::Database db = vldb::Database::create(pathOf(name), kPassword);
        db.createTable(SampleTable());
        return db;
    }

    QTemporaryDir dir;
};

}  // namespace dbtest
