// The album: its row with the defaults of Null fields, its default caption format, and the
// page list kept in Ordinal order.
#include "ModelTestSupport.h"
#include "common/FullDisk.h"

#include "database/tblAlbum.h"
#include "database/tblPage.h"
#include "model/clsCaptionStyleFixed.h"
#include "model/clsPage.h"

namespace {

using modeltest::ModelTest;
using vldb::Value;

// Tests the album object against the rows it reads and writes: defaults stored back for Null
// fields, setters that write only a change, the caption format each album owns, and the pages kept
// in places 1 to n. Tests prepare rows through the tblAlbum and tblPage calls, load a clsAlbum,
// act on it, and read the raw rows again, so a change made only in memory is caught. The ID lists
// carry a 0 in front, so that ids[i] is page i.
class AlbumTest : public ModelTest {
protected:
    // Album 1 with pages 1..n (the first exists already); returns their IDs in page order.
    std::vector<int32_t> MakePages(int32_t n)
    {
        std::vector<int32_t> ids{0};
        std::vector<int32_t> existing;
        tblPageFillArray(existing, kFirstAlbumID);
        ids.push_back(existing[1]);
        for (int32_t i = 2; i <= n; ++i)
            ids.push_back(tblPageCreate(kFirstAlbumID, i, true));
        return ids;
    }

    // The pages' IDs in the album object's order.
    static std::vector<int32_t> Order(const clsAlbum& album)
    {
        std::vector<int32_t> ids{0};
        for (int32_t i = 1; i <= album.PageCount(); ++i)
            ids.push_back(album.PageByOrdinal(i)->ID());
        return ids;
    }

    // Every page row's stored Ordinal equals its place in the album object.
    void ExpectStoredOrder(const clsAlbum& album)
    {
        for (int32_t i = 1; i <= album.PageCount(); ++i) {
            EXPECT_EQ(album.PageByOrdinal(i)->Ordinal(), i);
            EXPECT_EQ(Raw("tblPage", album.PageByOrdinal(i)->ID(), "Ordinal"), Value(i));
        }
    }
};

TEST_F(AlbumTest, ANullRowLoadsWithItsDefaultsAndStoresThem)
{
    const int32_t id = tblAlbum.AddRow({});
    // One second back, so that a stored time without its fraction of a second still counts as not
    // earlier.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    clsAlbum album;
    album.Load(id);
    const std::string name = "Album " + std::to_string(id) + " Name Missing";
    EXPECT_EQ(album.Name(), name);
    EXPECT_EQ(album.Notes(), "Notes for " + name);
    EXPECT_GE(album.WhenCreated(), before);
    EXPECT_GE(album.WhenModified(), before);
    EXPECT_FALSE(album.AnnoteWithDate() || album.AnnoteWithAlbumTitle() || album.PageOfPage() ||
                 album.PrinterDetails() || album.IsDeleted());
    EXPECT_EQ(album.DefPageNumber(), 1);
    EXPECT_EQ(album.DefBgRed() + album.DefBgGreen() + album.DefBgBlue(), 3 * 255);

    const std::pair<const char*, Value> stored[] = {
        {"Name", name},           {"Notes", "Notes for " + name}, {"PrintDate", false},
        {"AlbumTitle", false},    {"PageOfPage", false},          {"PrinterDetails", false},
        {"IsDeleted", false},     {"DefPageNumber", int32_t{1}},  {"DefBgTransparent", false},
        {"DefBgRed", int16_t{255}}, {"DefBgGreen", int16_t{255}}, {"DefBgBlue", int16_t{255}},
    };
    // The getters above could answer from memory; this loop shows that loading wrote the defaults
    // into the row.
    for (const auto& [field, value] : stored)
        EXPECT_EQ(Raw("tblAlbum", id, field), value) << field;
    EXPECT_FALSE(Raw("tblAlbum", id, "WhenCreated").isNull());
    EXPECT_FALSE(Raw("tblAlbum", id, "WhenModified").isNull());
}

TEST_F(AlbumTest, AnAlbumWithoutAFirstPageGetsOneOnlyWhenFullyLoaded)
{
    const int32_t id = tblAlbumCreate("Empty");
    // Set before loading: the page made for the album takes its orientation from here, as the
    // landscape check below shows.
    gUniqueInfo.DefPortrait(false);
    clsAlbum lite;
    // The light load leaves out both the pages and the default format, and adds no page row.
    lite.LoadLite(id);
    EXPECT_EQ(lite.PageCount(), 0);
    EXPECT_FALSE(lite.HasDefaultFormat());
    EXPECT_EQ(Rows("tblPage", "AlbumID = " + std::to_string(id)), 0);

    // A page at ordinal 2 only: the walk from ordinal 1 finds nothing.
    tblPageCreate(id, 2, true);
    clsAlbum album;
    // The page at 2 stays out of the object: the count of 1 is the page newly made at ordinal 1.
    album.Load(id);
    ASSERT_EQ(album.PageCount(), 1);
    EXPECT_EQ(album.PageByOrdinal(1)->Ordinal(), 1);
    EXPECT_FALSE(album.PageByOrdinal(1)->IsPortrait());
    EXPECT_EQ(Rows("tblPage", "AlbumID = " + std::to_string(id) + " AND Ordinal = 1"), 1);
}

TEST_F(AlbumTest, TheDefaultBackgroundIsAlwaysOpaque)
{
    struct Case {
        bool transparent;
        int16_t red, green, blue;
        int16_t expectRed;
    };
    // The same colours twice: marked transparent, 10, 20, 30 give way to white and the flag is
    // stored as false; marked opaque, they are kept.
    const Case cases[] = {{true, 10, 20, 30, 255}, {false, 10, 20, 30, 10}};
    for (const Case& c : cases) {
        const int32_t id = tblAlbumCreate(c.transparent ? "Transparent" : "Opaque");
        // These calls name no album; they write to the row tblAlbumCreate has just made.
        tblAlbumPutDefBgTransparent(c.transparent);
        tblAlbumPutDefBgRed(c.red);
        tblAlbumPutDefBgGreen(c.green);
        tblAlbumPutDefBgBlue(c.blue);
        clsAlbum album;
        album.LoadLite(id);
        EXPECT_EQ(album.DefBgRed(), c.expectRed);
        EXPECT_EQ(Raw("tblAlbum", id, "DefBgTransparent"), Value(false));
        EXPECT_EQ(Raw("tblAlbum", id, "DefBgRed"), Value(c.expectRed));
        EXPECT_EQ(Raw("tblAlbum", id, "DefBgBlue"), Value(c.transparent ? int16_t{255} : c.blue));
    }
}

TEST_F(AlbumTest, SettersWriteOnlyAChangeLetterCaseCounting)
{
    clsAlbum album;
    album.Load(kFirstAlbumID);
    tblAlbumGoToID(kFirstAlbumID);
    // Changes the row behind the loaded object's back. Setting the name the object already holds
    // must leave this value standing, which proves nothing was written; "my album" differs by case
    // alone and is written.
    tblAlbumPutName("Changed Elsewhere");
    album.Name("My Album");
    EXPECT_EQ(Raw("tblAlbum", kFirstAlbumID, "Name"), Value("Changed Elsewhere"));
    album.Name("my album");
    EXPECT_EQ(Raw("tblAlbum", kFirstAlbumID, "Name"), Value("my album"));
    album.AnnoteWithDate(true);
    album.AnnoteWithAlbumTitle(true);
    EXPECT_EQ(Raw("tblAlbum", kFirstAlbumID, "PrintDate"), Value(true));
    EXPECT_EQ(Raw("tblAlbum", kFirstAlbumID, "AlbumTitle"), Value(true));
}

TEST_F(AlbumTest, EachAlbumHasItsOwnDefaultFormatMadeFromTheGlobalOne)
{
    // An album that was not loaded has ID 0, padded to six digits.
    EXPECT_EQ(clsAlbum().FormatName(), "Album000000DefaultFormat");
    const int32_t id = tblAlbumCreate("Second");
    // The global format is changed before the first load, when the album's own is made from it.
    // The later change to Arial does not reach the album, which finds its format again under the
    // same ID.
    gUniqueInfo.DefaultFormat().FontName("Liberation Serif");
    gUniqueInfo.DefaultFormat().FontSize(80);
    clsAlbum album;
    album.Load(id);
    EXPECT_EQ(album.FormatName(), "Album00000" + std::to_string(id) + "DefaultFormat");
    EXPECT_EQ(album.DefaultFormat().Name(), album.FormatName());
    EXPECT_EQ(album.DefaultFormat().FontName(), "Liberation Serif");
    EXPECT_EQ(album.DefaultFormat().FontSize(), 80.0);  // a default format has no size limit
    const int32_t formatID = album.DefaultFormat().ID();

    gUniqueInfo.DefaultFormat().FontName("Arial");
    clsAlbum again;
    again.Load(id);
    EXPECT_EQ(again.DefaultFormat().ID(), formatID);
    EXPECT_EQ(again.DefaultFormat().FontName(), "Liberation Serif");
}

TEST_F(AlbumTest, FormatNamesKeepEveryDigit)
{
    // Written by SQL to get IDs of a chosen length: 42 is padded to six digits, and the seven of
    // 1234567 are all kept.
    RunOnFile("INSERT INTO tblAlbum (ID, Name) VALUES (42, 'a'), (1234567, 'b')");
    for (const auto& [id, name] : std::vector<std::pair<int32_t, std::string>>{
             {42, "Album000042DefaultFormat"}, {1234567, "Album1234567DefaultFormat"}}) {
        clsAlbum album;
        album.LoadLite(id);
        EXPECT_EQ(album.FormatName(), name);
    }
}

TEST_F(AlbumTest, LoadingClosesGapsInTheOrdinals)
{
    const std::vector<int32_t> ids = MakePages(3);
    // The pages end up at 1, 3 and 7, and loading has to bring them to 1, 2 and 3 in the object
    // and in the rows, keeping their order.
    tblPageGoToID(ids[2]);
    tblPagePutOrdinal(3);
    tblPageGoToID(ids[3]);
    tblPagePutOrdinal(7);
    tblPageGoToID(ids[2]);
    tblPagePutOrdinal(3);
    clsAlbum album;
    album.Load(kFirstAlbumID);
    EXPECT_EQ(album.PageCount(), 3);
    EXPECT_EQ(Order(album), ids);
    ExpectStoredOrder(album);
}

TEST_F(AlbumTest, PageMovesWriteIntoTheNumberFreedJustBefore)
{
    const std::vector<int32_t> ids = MakePages(5);
    InstallOrderLog();
    auto album = LoadCurrentAlbum();
    // Page 5 first steps aside to 0, which frees 5 for page 4, then 4 for page 3 and 3 for page 2,
    // and last it takes the 2. No two of these pages hold the same ordinal at any moment.
    album->RenumberPage(5, 2);
    const auto page = [&](int32_t i, int32_t ordinal) {
        return "page " + std::to_string(ids[i]) + " " + std::to_string(ordinal);
    };
    EXPECT_EQ(TakeOrderLog(), (std::vector<std::string>{page(5, 0), page(4, 5), page(3, 4), page(2, 3), page(5, 2)}));
    EXPECT_EQ(Order(*album), (std::vector<int32_t>{0, ids[1], ids[5], ids[2], ids[3], ids[4]}));
    ExpectStoredOrder(*album);

    album->RenumberPage(2, 2);
    EXPECT_TRUE(TakeOrderLog().empty());

    album->RenumberPage(1, 5);
    EXPECT_EQ(Order(*album), (std::vector<int32_t>{0, ids[5], ids[2], ids[3], ids[4], ids[1]}));
    // The new page takes place 1 and pushes ids[5] to 2, where the deletion below removes it and
    // ids[2] moves up.
    album->AddPageAtOrdinal(1);
    ASSERT_EQ(album->PageCount(), 6);
    EXPECT_EQ(Order(*album)[2], ids[5]);
    album->DeletePageAtOrdinal(2);
    EXPECT_EQ(album->PageCount(), 5);
    EXPECT_EQ(Order(*album)[2], ids[2]);
    EXPECT_EQ(Raw("tblPage", ids[5], "ID"), Value());
    ExpectStoredOrder(*album);
    for (const std::string& line : TakeOrderLog())
        EXPECT_EQ(line.rfind("twice", 0), std::string::npos) << line;

    // A second object reads the order back from the table, not from the first one's memory.
    clsAlbum reloaded;
    reloaded.Load(kFirstAlbumID);
    EXPECT_EQ(Order(reloaded), Order(*album));
}

// A page added on a full disk is no program error: the user is told the file and the cause in
// a plain message, the program ends in order, and the database keeps its pages as they were.
TEST_F(AlbumTest, APageAddedOnAFullDiskEndsWithAPlainMessageAndTheDatabaseAsItWas)
{
    MakePages(3);
    auto album = LoadCurrentAlbum();
    // Closed so that the dump sees what has reached the file; the album is loaded again after
    // reopening.
    CloseDatabaseFile();
    const std::vector<std::string> before = Dump();
    ReopenDatabaseFile();
    album = LoadCurrentAlbum();

    dbtest::Fatal fatal;
    {
        // The disk is full for this one call only; the block ends before the database is closed
        // and read for the comparison.
        fulldisk::FullDisk full;
        fatal = FatalOf([&] { album->AddPageAtOrdinal(2); });
    }

    EXPECT_TRUE(fatal.reached);
    EXPECT_EQ(dialogsShown, 0) << fatal.number << " " << fatal.description;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].second.starts_with("Can't write " + FilePath() + ": the disk is full.\r\n"))
        << messages[0].second;
    CloseDatabaseFile();
    EXPECT_EQ(Dump(), before);
    ReopenDatabaseFile();
}

TEST_F(AlbumTest, AnOrdinalOutsideThePagesIsFatal)
{
    MakePages(4);
    auto album = LoadCurrentAlbum();
    struct Case {
        std::function<void()> call;
        const char* source;
    };
    // Four pages make 1 to 4 the valid range, so 0 and 5 are the nearest misses on either side.
    // RenumberPage is tried with a bad first and a bad second number.
    const Case cases[] = {
        {[&] { album->PageByOrdinal(0); }, "clsAlbum.PageByOrdinal"},
        {[&] { album->PageByOrdinal(5); }, "clsAlbum.PageByOrdinal"},
        {[&] { album->DeletePageAtOrdinal(5); }, "clsAlbum.DeletePageAtOrdinal"},
        {[&] { album->RenumberPage(0, 2); }, "clsAlbum.RenumberPage"},
        {[&] { album->RenumberPage(1, 5); }, "clsAlbum.RenumberPage"},
    };
    for (const Case& c : cases) {
        const dbtest::Fatal fatal = FatalOf(c.call);
        EXPECT_TRUE(fatal.reached) << c.source;
        EXPECT_EQ(fatal.number, "-1");
        EXPECT_EQ(fatal.description, "Ordinal out of Range");
        EXPECT_EQ(fatal.source, c.source);
    }
    EXPECT_EQ(album->PageCount(), 4);
}

}  // namespace
