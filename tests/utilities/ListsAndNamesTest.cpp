// The shared list loaders and the name, file and space routines, on a real album database.
#include "common/UtilitiesTestSupport.h"

#include <QDir>
#include <QSignalSpy>

#include <fstream>

namespace {

using utiltest::UtilitiesTest;

// The generated names carry the date, so the clock is pinned to this moment and the names can be
// compared as whole strings, "2009_02_Feb_11" among them.
const QDateTime kFeb11 = QDateTime(QDate(2009, 2, 11), QTime(10, 30, 0));

class ListsAndNamesTest : public UtilitiesTest {
protected:
    void SetUp() override
    {
        UtilitiesTest::SetUp();
        SetUtilitiesClock([] { return kFeb11; });
    }
};

// The expected order ignores case: by plain byte value "alpha" would come after "Zeta", since 'a'
// is above 'Z'. The albums are added out of order so that sorting by ID can't pass for sorting by
// name.
TEST_F(ListsAndNamesTest, AlbumListHoldsUndeletedAlbumsByNameAndSelectsOnceAfterFilling)
{
    const int32_t zeta = AddAlbum("Zeta");
    const int32_t alpha = AddAlbum("alpha");
    AddAlbum("Gone", 0, true);
    const int32_t mid = AddAlbum("Mid");

    struct Case {
        int32_t ask;
        int32_t expectSelectedID;
    };
    // Neither 0 nor 9999 is the ID of an album here, so for both the selection falls back to the
    // first album in the list, alpha.
    for (const Case& c : {Case{mid, mid}, Case{zeta, zeta}, Case{0, alpha}, Case{9999, alpha}}) {
        SCOPED_TRACE(c.ask);
        QComboBox box;
        box.addItem("stale");
        std::vector<int> raised;
        // Connected only after the stale item is in: adding the first item to an empty combo box
        // selects it and raises the signal, which would count as an extra call.
        QObject::connect(&box, &QComboBox::currentIndexChanged, [&](int index) { raised.push_back(index); });
        LoadCboBoxWithAlbums(db, box, c.ask);
        EXPECT_EQ(Items(box), (std::vector<std::string>{"alpha", "Mid", "Zeta"}));
        EXPECT_EQ(box.currentData().toInt(), c.expectSelectedID);
        // The window's handler runs once, for the album finally selected.
        EXPECT_EQ(raised, std::vector<int>{box.currentIndex()});
        for (int i = 0; i < box.count(); ++i)
            EXPECT_NE(box.itemText(i), "Gone");
    }
}

// A new combo box already stands at index -1, so a loader that finds no album to list must leave
// it there without raising the signal.
TEST_F(ListsAndNamesTest, AlbumListOfOnlyDeletedAlbumsIsEmptyWithoutSelection)
{
    AddAlbum("Gone", 0, true);
    QComboBox box;
    QSignalSpy spy(&box, &QComboBox::currentIndexChanged);
    LoadCboBoxWithAlbums(db, box, 1);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ListsAndNamesTest, PageListsMarkAndSelect)
{
    struct Case {
        const char* name;
        bool zeroBased;
        int32_t count;
        int32_t start;
        std::vector<std::string> items;
        int selected;
    };
    // The sign of the start page only decides the mark: -3 shows page 3 as "*3" and selects it, at
    // index 2, just as 3 does without the star. A start beyond the count selects the first entry.
    // Start 0 selects nothing in the list from 1, but is an entry of its own in the list from 0,
    // which holds "0" even with no pages.
    const Case cases[] = {
        {"marked start page", false, 5, -3, {"1", "2", "*3", "4", "5"}, 2},
        {"plain start page", false, 5, 3, {"1", "2", "3", "4", "5"}, 2},
        {"start beyond the count", false, 2, 4, {"1", "2"}, 0},
        {"start 0 selects nothing", false, 3, 0, {"1", "2", "3"}, -1},
        {"no pages", false, 0, 2, {}, -1},
        {"zero list of no pages", true, 0, 0, {"0"}, -1},
        {"zero list selects the page", true, 3, 2, {"0", "1", "2", "3"}, 2},
        {"zero list beyond the count", true, 3, 7, {"0", "1", "2", "3"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QComboBox box;
        if (c.zeroBased)
            LoadCboBoxWithPagesZero(box, c.count, c.start);
        else
            LoadCBOBoxWithPages(box, c.count, c.start);
        EXPECT_EQ(Items(box), c.items);
        EXPECT_EQ(box.currentIndex(), c.selected);
        // The page number is read from the item's data, so the star in a text such as "*3" doesn't
        // get in the way.
        for (int i = 0; i < box.count(); ++i)
            EXPECT_EQ(box.itemData(i).toInt(), c.zeroBased ? i : i + 1);
    }
}

TEST_F(ListsAndNamesTest, LastAlbumIDIsTheSettingsRowsOrMinusOne)
{
    SetLastAlbum(42);
    EXPECT_EQ(GetLastAlbumID(db), 42);
    // The cursor has to stand on the settings row before that row can be deleted. With the row
    // gone, the ID comes back as -1.
    tblUniqueInfoGoToID(1);
    tblUniqueInfo.Cursor().deleteRow();
    EXPECT_EQ(GetLastAlbumID(db), -1);
}

TEST_F(ListsAndNamesTest, GeneratedNamesTakeTheFirstFreeNumber)
{
    EXPECT_EQ(MakeDBName("EX", kFeb11), "VLPA_EX_2009_02_Feb_11_");
    EXPECT_EQ(MakeDate("CD", kFeb11), "CD_2009_02_Feb_11_");

    const std::string folder = Folder() + "/ExportDB";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    EXPECT_EQ(NextDBName(folder, "EX"), "VLPA_EX_2009_02_Feb_11_0001.mdb");
    WriteBytes(folder + "/VLPA_EX_2009_02_Feb_11_0001.mdb", "x");
    EXPECT_EQ(NextDBName(folder, "EX"), "VLPA_EX_2009_02_Feb_11_0002.mdb");
    // A folder of the name does not take a file name, nor a file a folder name.
    EXPECT_EQ(NextDirName(folder, "EX"), "VLPA_EX_2009_02_Feb_11_0001");
    // Now both the file and the folder numbered 0001 exist, so the next folder name moves on to
    // 0002.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/VLPA_EX_2009_02_Feb_11_0001")));
    EXPECT_EQ(NextDirName(folder, "EX"), "VLPA_EX_2009_02_Feb_11_0002");

    const std::string full = Folder() + "/Full";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(full)));
    // Takes every four-digit number, padded as in the real names (7 becomes 0007), so that none is
    // left to find. The answer is then an empty name, which a caller has to check for before using
    // it as a path.
    for (int i = 1; i <= 9999; ++i) {
        const QString name = QString("VLPA_SBR_2009_02_Feb_11_%1.mdb").arg(i, 4, 10, QLatin1Char('0'));
        std::ofstream(full + "/" + name.toStdString()).put('x');
    }
    EXPECT_EQ(NextDBName(full, "SBR"), "");
}

TEST_F(ListsAndNamesTest, FileAndFolderTests)
{
    // The sizes show how halves are rounded, to the even number: 1536 bytes are 1.5 KB and give 2,
    // while 2560 bytes are 2.5 KB and also give 2. Cutting off would make the first 1, and
    // rounding halves up would make the second 3.
    WriteBytes(Folder() + "/a1536", QByteArray(1536, 'x'));
    WriteBytes(Folder() + "/a2560", QByteArray(2560, 'x'));
    WriteBytes(Folder() + "/a1537", QByteArray(1537, 'x'));
    EXPECT_EQ(FileSizeInKB(Folder() + "/a1536"), 2);
    EXPECT_EQ(FileSizeInKB(Folder() + "/a2560"), 2);
    EXPECT_EQ(FileSizeInKB(Folder() + "/a1537"), 2);
    EXPECT_EQ(FileSizeInKB(Folder() + "/missing"), 0);

    EXPECT_FALSE(FileExistsNotBlank(""));
    EXPECT_FALSE(FileExistsNotBlank("   "));
    EXPECT_TRUE(FileExistsNotBlank(Folder() + "/a1536"));
    EXPECT_FALSE(FileExistsNotBlank(Folder()));

    EXPECT_TRUE(FolderExists(Folder()));
    EXPECT_TRUE(FolderExists(Folder() + "/"));
    EXPECT_FALSE(FolderExists(Folder() + "/a1536"));
    EXPECT_FALSE(FolderExists(Folder() + "/nothing/"));

    // True means that a file was really removed: the second call finds nothing to delete and
    // returns false, and a folder is refused.
    EXPECT_TRUE(KillFileSafe(Folder() + "/a1536"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Folder() + "/a1536")));
    EXPECT_FALSE(KillFileSafe(Folder() + "/a1536"));
    EXPECT_FALSE(KillFileSafe(Folder()));
}

TEST_F(ListsAndNamesTest, FreeSpaceIsSixtyFourBit)
{
    // The source answers in bytes and the result is in KB: 3 * 2^40 bytes are 3 * 2^30 =
    // 3221225472 KB, more than a signed 32-bit integer can hold (2147483647).
    const uint64_t threeTiB = uint64_t{3} << 40;
    std::string asked;
    SetFreeSpaceSource([&](const std::string& folder) -> std::optional<uint64_t> {
        asked = folder;
        return threeTiB;
    });
    EXPECT_EQ(GetFreeSpaceinKB(Folder()), int64_t{3} << 30);
    EXPECT_EQ(asked, Folder());
    // A source that can't tell the free space counts as 0 KB, the same as a full disk.
    SetFreeSpaceSource([](const std::string&) -> std::optional<uint64_t> { return std::nullopt; });
    EXPECT_EQ(GetFreeSpaceinKB(Folder()), 0);
    // An empty function brings back the real measurement, so this last check needs some free space
    // on the disk that holds the test folder.
    SetFreeSpaceSource({});
    EXPECT_GT(GetFreeSpaceinKB(Folder()), 0);
}

TEST_F(ListsAndNamesTest, ShortenTextCountsCharacters)
{
    // The last two characters take 2 and 3 bytes, so this text is 63 bytes long but exactly 60
    // characters, and stays whole. One character more is cut back to 60 with " .." added, without
    // splitting a character in the middle.
    const std::string sixty = std::string(58, 'a') + "\xC3\xA9\xE2\x82\xAC";  // 58 + "é€": 60 characters
    const std::string sixtyOne = sixty + "\xC3\xBC";                           // + "ü"
    EXPECT_EQ(ShortenText(sixty), sixty);
    EXPECT_EQ(ShortenText(sixtyOne), sixty + " ..");
    EXPECT_EQ(ShortenText(""), "");
}

TEST_F(ListsAndNamesTest, SelectFileAsksThePickerAndTrims)
{
    std::string title, filter;
    SetFilePicker([&](const std::string& t, const std::string& f) {
        title = t;
        filter = f;
        return std::string("  /some/where/pic.jpg ");
    });
    EXPECT_EQ(SelectFile(gPictureFilter), "/some/where/pic.jpg");
    EXPECT_EQ(title, "Select the file");
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the entry for all pictures comes first in the filter.
    EXPECT_EQ(filter.rfind("All Pictures (.jpg .bmp .png .psd .tif .pcx .tga .wmf .emf) "
                           "(*.jpg *.bmp *.png *.psd *.tif *.pcx *.tga *.wmf *.emf);;Joint",
                           0),
              0u)
        << filter;
    EXPECT_NE(filter.find(";;Windows Bitmap (.bmp) (*.bmp);;"), std::string::npos) << filter;
    EXPECT_TRUE(filter.ends_with(";;All Files (*)")) << filter;
    // An empty answer from the picker is passed on as an empty path, not as an error.
    SetFilePicker([](const std::string&, const std::string&) { return std::string(); });
    EXPECT_EQ(SelectFile(gPictureFilter), "");
}

} // namespace
