#pragma once
// A program folder of its own for each test, with an album database made new in it and every
// record module open on it, the message boxes and beeps collected, and the ends of the
// program turned into exceptions the test can see.

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <string>
#include <utility>
#include <vector>

#include "common/DatabaseTestSupport.h"
#include "database/tblAlbum.h"
#include "database/tblPage.h"
#include "database/tblUniqueInfo.h"
#include "database/AlbumDatabase.h"
#include "frame/modCommonDB.h"
#include "utilities/ListsAndNames.h"
#include "utilities/ToolWindow.h"
#include "utilities/modVLUtilities.h"

namespace utiltest {

struct Box {
    std::string title;
    std::string text;
};

class UtilitiesTest : public dbtest::DatabaseTest {
protected:
    void SetUp() override
    {
        dbtest::DatabaseTest::SetUp();
        SetMessageSink([this](const std::string& title, const std::string& text) { boxes.push_back({title, text}); });
        savedBeep_ = SetBeepSink([this] { ++beeps; });
        gThisProgramName = "Velmora Utilities";
        gOtherProgramName = "Velmora";
        SetUtilitiesPaths();
        if (OpenNewDatabase())
            tblUniqueInfo.AddRow({{"LastAlbumID", int32_t{0}}, {"UnitID", int32_t{1}}});
    }

    void TearDown() override
    {
        SetBeepSink(savedBeep_);
        SetUtilitiesClock({});
        SetFreeSpaceSource({});
        SetFilePicker({});
        if (gDatabase.isOpen())
            CloseDatabaseDB(gDatabase);
        dbtest::DatabaseTest::TearDown();
    }

    // An album with pages 1..pageCount; its ID.
    int32_t AddAlbum(const std::string& name, int32_t pageCount = 0, bool deleted = false)
    {
        const int32_t id = tblAlbumCreate(name);
        tblAlbumPutIsDeleted(deleted);
        for (int32_t p = 1; p <= pageCount; ++p)
            tblPageCreate(id, p, true);
        return id;
    }

    void SetLastAlbum(int32_t id)
    {
        tblUniqueInfoGoToID(1);
        tblUniqueInfoPutLastAlbumID(id);
    }

    static std::vector<std::string> Items(const QComboBox& box)
    {
        std::vector<std::string> items;
        for (int i = 0; i < box.count(); ++i)
            items.push_back(box.itemText(i).toStdString());
        return items;
    }

    static QByteArray ReadBytes(const std::string& path)
    {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    static void WriteBytes(const std::string& path, const QByteArray& bytes)
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A program folder as an installation has it: the staged program's template in MasterDB
    // and a copy of it as the album database.
    static void InstallProgramCopy(const std::string& folder)
    {
        const QString staged = qEnvironmentVariable("VL_TEST_PROGRAM_DIR");
        ASSERT_FALSE(staged.isEmpty()) << "VL_TEST_PROGRAM_DIR is not set";
        const QString to = QString::fromStdString(folder);
        ASSERT_TRUE(QDir().mkpath(to + "/MasterDB"));
        for (const QString& name : {QString("MasterDB/VLPA.mdb"), QString("VLPA.mdb")}) {
            ASSERT_TRUE(QFile::copy(staged + "/MasterDB/VLPA.mdb", to + "/" + name)) << name.toStdString();
            QFile::setPermissions(to + "/" + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }

    // Makes the folder the program folder and opens its album database as the utilities'
    // start does, closing the one open before.
    static void SwitchToProgram(const std::string& folder)
    {
        if (gDatabase.isOpen())
            CloseDatabaseDB(gDatabase);
        OverrideProgramFolder(folder);
        SetUtilitiesPaths();
        ASSERT_EQ(VLDBOpenReopen(gDatabase, gMainDBPath, false), -1);
    }

    std::vector<Box> boxes;
    int beeps = 0;

private:
    BeepSink savedBeep_;
};

}  // namespace utiltest
