// The record-module frame, shown on the album, page and caption-format modules.
#include "common/DatabaseTestSupport.h"

#include "database/tblAlbum.h"
#include "database/tblCaption.h"
#include "database/tblCaptionExtra.h"
#include "database/tblImageClip.h"
#include "database/tblImageFrame.h"
#include "database/tblCaptionStyle.h"
#include "database/tblPage.h"
#include "database/tblSourceImage.h"
#include "database/tblUniqueInfo.h"
#include "model/clsUnit.h"

namespace {

using dbtest::DatabaseTest;

// Checks the behaviour that the record modules have in common. A module keeps a current row, which
// creating, going to an ID and finding all move, and on which its Get and Put members act, so the
// order of calls in a test matters. A find answers false for a missing row, whereas going to or
// deleting a missing ID is a fatal error, which FatalOf catches and hands back for comparison.
// Null is told apart from zero, false and empty text by the flag that each getter sets.
class RecordModuleTest : public DatabaseTest {};

TEST_F(RecordModuleTest, CreateLeavesTheNewAlbumCurrentWithItsDefaults)
{
    // The earlier album shows that the getters below follow the row created last.
    const int32_t first = tblAlbumCreate("Holidays");
    const int32_t id = tblAlbumCreate("Garden");
    EXPECT_GT(id, first);
    // Starts as true, so the check after the first getter proves that the getter clears it.
    bool isNull = true;
    EXPECT_EQ(tblAlbumGetName(isNull), "Garden");
    EXPECT_FALSE(isNull);
    EXPECT_EQ(tblAlbumGetDefPageNumber(isNull), 1);
    EXPECT_EQ(tblAlbumGetDefBgRed(isNull), 255);
    EXPECT_FALSE(tblAlbumGetIsDeleted(isNull));
    // A Null would read as false too; the flag shows that false was really stored.
    EXPECT_FALSE(isNull);
    EXPECT_FALSE(tblAlbumGetDefBgTransparent(isNull));
    EXPECT_FALSE(isNull);
    EXPECT_EQ(RawField("tblAlbum", id, "DefCaptionStyleID"), vldb::Value(int32_t{-1}));
    EXPECT_TRUE(tblAlbumGetWhenCreated(isNull).isValid());
    // Equal times are allowed, since both may be stamped at the same moment.
    EXPECT_LE(tblAlbumGetWhenCreated(isNull), tblAlbumGetWhenModified(isNull));
}

TEST_F(RecordModuleTest, NullFieldsReadAsZeroWithTheNullFlag)
{
    tblAlbumCreate("Nulls");
    bool isNull = false;
    // Creating an album leaves this field and WithAlbumTitle Null.
    EXPECT_FALSE(tblAlbumGetPageOfPage(isNull));
    EXPECT_TRUE(isNull);
    EXPECT_FALSE(tblAlbumGetWithAlbumTitle(isNull));
    EXPECT_TRUE(isNull);
    // Storing false changes only the flag: the getter returned false before as well, but for a
    // Null.
    tblAlbumPutWithAlbumTitle(false);
    EXPECT_FALSE(tblAlbumGetWithAlbumTitle(isNull));
    EXPECT_FALSE(isNull);
    // The general Put can store a Null, which the typed Put members, taking plain values, are not
    // used for here.
    tblAlbum.Put("Name", vldb::Value());
    EXPECT_EQ(tblAlbumGetName(isNull), "");
    EXPECT_TRUE(isNull);
    tblAlbum.Put("WhenCreated", vldb::Value());
    EXPECT_EQ(tblAlbumGetWhenCreated(isNull), vldb::ZeroDate());
    EXPECT_TRUE(isNull);
}

TEST_F(RecordModuleTest, GoToIDMakesTheRowCurrentAndAMissingRowIsFatal)
{
    const int32_t a = tblAlbumCreate("A");
    const int32_t b = tblAlbumCreate("B");
    bool isNull = false;
    tblAlbumGoToID(a);
    EXPECT_EQ(tblAlbumGetName(isNull), "A");
    // Going to the row that is already current must leave it readable.
    tblAlbumGoToID(a);
    EXPECT_EQ(tblAlbumGetName(isNull), "A");
    tblAlbumGoToID(b);
    EXPECT_EQ(tblAlbumGetName(isNull), "B");

    // No album has this ID. The description carries the ID asked for, and the source is the member
    // that failed.
    const dbtest::Fatal fatal = FatalOf([] { tblAlbumGoToID(77); });
    EXPECT_TRUE(fatal.reached);
    EXPECT_EQ(fatal.number, "-1");
    EXPECT_EQ(fatal.description, "Record with ID = 77 not found.");
    EXPECT_EQ(fatal.source, "tblAlbumGoToID");
}

TEST_F(RecordModuleTest, GoToIDOfTheCurrentRowMakesNoSeek)
{
    const int32_t a = tblAlbumCreate("A");
    const int32_t b = tblAlbumCreate("B");
    // A seek would move the cursor and so cancel the pending edit.
    vldb::TableCursor& rows = tblAlbum.Cursor();
    // The album created last is current, so the edit is opened on b.
    rows.edit();
    tblAlbumGoToID(b);
    // The edit is still pending, which it would not be after a seek to the same row.
    EXPECT_EQ(rows.editMode(), vldb::TableCursor::EditMode::Edit);
    tblAlbumGoToID(a);
    // Going to another row has to seek, and that drops the pending edit.
    EXPECT_EQ(rows.editMode(), vldb::TableCursor::EditMode::None);
}

TEST_F(RecordModuleTest, FindByNameAndGoToIDAfterAFailedFind)
{
    const int32_t a = tblAlbumCreate("Alpha");
    tblAlbumCreate("Beta");
    bool isNull = false;
    EXPECT_TRUE(tblAlbumFindByName("Alpha"));
    EXPECT_EQ(tblAlbumGetName(isNull), "Alpha");
    EXPECT_EQ(tblAlbum.Cursor().index(), "ByName");
    // Alpha was current until this find failed. The next call must not take that row as still
    // current: it has to change the index back to ByID and look the row up again.
    EXPECT_FALSE(tblAlbumFindByName("Gamma"));
    tblAlbumGoToID(a);
    EXPECT_EQ(tblAlbum.Cursor().index(), "ByID");
    EXPECT_EQ(tblAlbumGetName(isNull), "Alpha");
    EXPECT_TRUE(tblAlbumFindByID(a));
    EXPECT_FALSE(tblAlbumFindByID(99));
}

TEST_F(RecordModuleTest, GoToIDRightAfterDeleteByIDSeeks)
{
    const int32_t first = tblPageCreate(1, 1, true);
    const int32_t second = tblPageCreate(1, 2, true);
    // The second page was current before this call. Deleting moves the cursor to the first page,
    // so the module may no longer count the second as current.
    tblPageDeleteByID(first);
    tblPageGoToID(second);
    bool isNull = false;
    EXPECT_EQ(tblPageGetOrdinal(isNull), 2);
    tblPageDeleteByID(second);
    // The ID of a row just deleted must not pass for the current one either; the call has to look
    // for it and fail.
    const dbtest::Fatal fatal = FatalOf([&] { tblPageGoToID(second); });
    EXPECT_TRUE(fatal.reached);
    EXPECT_EQ(fatal.source, "tblPageGoToID");
    EXPECT_EQ(RowCount("tblPage"), 0);
}

// One call that must fail, with the exact text and the member name that the fatal error has to
// report.
struct MissingRowCase {
    std::function<void()> call;
    std::string description;
    std::string source;
};

TEST_F(RecordModuleTest, AMissingRowEndsTheProgramNamingTheMember)
{
    // With a row for element 5 in both tables, the look-ups for element 99 fail among existing
    // rows and not just in an empty table.
    tblImageClipCreate(5);
    tblCaptionCreate(5);
    // The texts are compared word for word. The two look-ups by page element word theirs
    // differently: one names the key, the other speaks of an ID.
    const std::vector<MissingRowCase> cases{
        {[] { tblImageClipIDFromPageElementID(99); }, "ImageClip Record with PageElementID = 99 not found.",
         "tblImageClipIDFromPageElementID"},
        {[] { tblCaptionIDFromPageElementID(99); }, "Record with ID = 99 not found.", "tblCaptionIDFromPageElementID"},
        {[] { tblCaptionStyleDeleteByID(7); }, "Record with ID = 7 not found.", "tblCaptionStyleDeleteByID"},
        {[] { tblCaptionStyleGoToID(7); }, "Record with ID = 7 not found.", "tblCaptionStyleGoToID"},
        {[] { tblImageFrameGoToID(8); }, "Record with ID = 8 not found.", "tblImageFrameGoToID"},
        {[] { tblImageFrameDeleteByID(8); }, "Record with ID = 8 not found.", "tblImageFrameDeleteByID"},
        {[] { tblImageClipDeleteByID(9); }, "Record with ID = 9 not found.", "tblImageClipDeleteByID"},
        {[] { tblCaptionExtraDeleteByID(-3); }, "Record with ID = -3 not found.", "tblCaptionExtraDeleteByID"},
    };
    for (const MissingRowCase& c : cases) {
        SCOPED_TRACE(c.source);
        const dbtest::Fatal fatal = FatalOf(c.call);
        EXPECT_TRUE(fatal.reached);
        EXPECT_EQ(fatal.number, "-1");
        EXPECT_EQ(fatal.description, c.description);
        EXPECT_EQ(fatal.source, c.source);
    }
    // Both tables still answer after the failures, with ID 1 for the first row of each.
    EXPECT_EQ(tblImageClipIDFromPageElementID(5), 1);
    EXPECT_EQ(tblCaptionIDFromPageElementID(5), 1);
}

TEST_F(RecordModuleTest, DeleteByIDOfAMissingRowIsFatalEvenWithARowCurrent)
{
    tblPageCreate(1, 1, true);
    // The delete must look for ID 42 itself; acting on the current row would remove page 1.
    const dbtest::Fatal fatal = FatalOf([] { tblPageDeleteByID(42); });
    EXPECT_TRUE(fatal.reached);
    EXPECT_EQ(fatal.description, "Record with ID = 42 not found.");
    EXPECT_EQ(fatal.source, "tblPageDeleteByID");
    EXPECT_EQ(RowCount("tblPage"), 1);
}

TEST_F(RecordModuleTest, AlbumListLeavesOutDeletedAndNullMarkedAlbums)
{
    const int32_t kept = tblAlbumCreate("Kept");
    tblAlbumCreate("Deleted");
    // Marks the album created just before, as it is the current row.
    tblAlbumPutIsDeleted(true);
    tblAlbumCreate("Unmarked");
    // A Null mark is neither true nor false, and the list leaves such an album out as well.
    tblAlbum.Put("IsDeleted", vldb::Value());
    const int32_t last = tblAlbumCreate("Also kept");

    // The stale entry shows that the list is replaced and not appended to.
    std::vector<ListItem> list{{"stale", 1}};
    tblAlbumFillList(list);
    EXPECT_EQ(list, (std::vector<ListItem>{{"Kept", kept}, {"Also kept", last}}));
    bool isNull = false;
    // Filling the list also moves the current row, to the first album listed.
    EXPECT_EQ(tblAlbumGetName(isNull), "Kept");
}

TEST_F(RecordModuleTest, ListsOfEmptyTablesAreEmpty)
{
    std::vector<ListItem> list{{"stale", 1}};
    tblAlbumFillList(list);
    EXPECT_TRUE(list.empty());
    list = {{"stale", 1}};
    tblCaptionStyleFillList(list);
    EXPECT_TRUE(list.empty());
}

TEST_F(RecordModuleTest, CaptionFormatListIsInNameOrder)
{
    // Creating a caption format needs a current unit for its margin. Filling the list does not, so
    // the unit is dropped once the rows exist.
    gCurrentUnit = std::make_shared<clsUnit>();
    const int32_t zebra = tblCaptionStyleCreate("Zebra");
    const int32_t apple = tblCaptionStyleCreate("apple");
    const int32_t mango = tblCaptionStyleCreate("Mango");
    gCurrentUnit.reset();
    std::vector<ListItem> list;
    tblCaptionStyleFillList(list);
    // The order ignores letter case; comparing character codes would put "apple" after "Zebra".
    EXPECT_EQ(list, (std::vector<ListItem>{{"apple", apple}, {"Mango", mango}, {"Zebra", zebra}}));
    bool isNull = false;
    EXPECT_EQ(tblCaptionStyleGetID(isNull), apple);
    EXPECT_EQ(tblCaptionStyle.Cursor().index(), "ByName");
}

TEST_F(RecordModuleTest, FinitOnTheFatalPathIsQuietAndUntraced)
{
    // With the database closed, a normal use of it fails, as the end of this test shows.
    db.close();
    gFatalErrorActive = true;
    // One entry is placed by hand. It is still the only one after both calls, so they neither fail
    // nor leave a trace while a fatal error is being handled.
    PushCallStack("modMain.EndProgram");
    tblAlbumFinit();
    CloseRecordModules();
    EXPECT_EQ(CallStackCount(), 1);
    // The flag and the stack are global and must be cleared before the next check, which makes the
    // same call without the flag and expects an error.
    gFatalErrorActive = false;
    ClearCallStack();

    const dbtest::Fatal fatal = FatalOf([] { tblAlbumFinit(); });
    EXPECT_TRUE(fatal.reached);
    EXPECT_EQ(fatal.number, "3420");
}

TEST_F(RecordModuleTest, AFailingMemberStaysOnTheTraceStackForTheReport)
{
    const int32_t id = tblAlbumCreate("Traced");
    // Runs a body that ends in a fatal error and returns the trace left behind. The entries are
    // copied before the stack is cleared, and the error flag is reset so that the next body starts
    // as if nothing had failed.
    const auto stackOf = [&](const std::function<void()>& body) {
        try {
            body();
        } catch (const OrderlyEnd&) {
        }
        std::vector<std::string> entries = CallStackEntries();
        ClearCallStack();
        gFatalErrorActive = false;
        return entries;
    };
    EXPECT_EQ(stackOf([] { tblAlbumGoToID(5000); }), std::vector<std::string>{"tblAlbum.tblAlbumGoToID"});
    // No row is current after the failed seek.
    EXPECT_EQ(stackOf([] { tblAlbumPutWithDate(true); }), std::vector<std::string>{"tblAlbum.tblAlbumPutWithDate"});
    tblAlbumGoToID(id);
    // The general Put builds its trace entry from the table and the field, so it reads like that
    // of a typed member even for a field that does not exist.
    EXPECT_EQ(stackOf([] { tblAlbum.Put("NoSuchField", vldb::Value(1)); }),
              std::vector<std::string>{"tblAlbum.tblAlbumPutNoSuchField"});
    tblAlbumGoToID(id);
    bool isNull = false;
    tblAlbumGetName(isNull);
    // A member that succeeds takes its own entry off the stack again.
    EXPECT_EQ(CallStackCount(), 0);
}

TEST_F(RecordModuleTest, OverlongTextIsRefusedClearly)
{
    // One character over the limit. The create is refused as a whole, so no row is left.
    const std::string name65(kMaxFileNameLength + 1, 'n');
    const dbtest::Fatal fatal = FatalOf([&] { tblSourceImageCreate(name65, "/pictures"); });
    EXPECT_TRUE(fatal.reached);
    EXPECT_EQ(fatal.number, "3163");
    EXPECT_EQ(RowCount("tblSourceImage"), 0);

    const std::string folder129(kMaxFolderLength + 1, 'p');
    tblSourceImageCreate("a.jpg", "/pictures");
    EXPECT_EQ(FatalOf([&] { tblSourceImagePutPath(folder129); }).number, "3163");
    bool isNull = false;
    // Goes to the row again after the failed Put, to find the folder it had before.
    tblSourceImageGoToID(1);
    EXPECT_EQ(tblSourceImageGetPath(isNull), "/pictures");
    // A name of exactly the greatest length is accepted and stored uncut.
    tblSourceImagePutFileName(std::string(kMaxFileNameLength, 'f'));
    EXPECT_EQ(tblSourceImageGetFileName(isNull).size(), size_t(kMaxFileNameLength));
}

TEST_F(RecordModuleTest, SettingsPutRightAfterInitWritesTheSettingsRow)
{
    tblUniqueInfo.AddRow({{"LastAlbumID", int32_t{1}}});
    OpenRecordModules(db);
    // Nothing goes to a row first: opening the modules must already leave the settings row ready
    // for a Put.
    tblUniqueInfoPutMRUShape03(17);
    EXPECT_EQ(RawField("tblUniqueInfo", 1, "MRUShape03"), vldb::Value(int32_t{17}));
    const dbtest::Fatal fatal = FatalOf([] { tblUniqueInfoGoToID(2); });
    EXPECT_EQ(fatal.description, "Record with ID = 2 not found.");
    EXPECT_EQ(fatal.source, "tblUniqueInfoGoToID");
}

}  // namespace

namespace {

// Checks the two functions that translate a picture folder between its full form and its stored
// form. A folder inside the program folder is stored without that prefix, and the program folder
// itself as a single space.
class SourceImagePathTest : public dbtest::DatabaseTest {
protected:
    // The tests of this class touch no table and need just the folder of the fixture.
    bool OpenNewDatabase() const override { return false; }
};

TEST_F(SourceImagePathTest, FoldersAreStoredRelativeToTheProgramFolderWhenInside)
{
    const std::string program = Folder();
    // The last case begins with the same text as the program folder but names a sibling of it, so
    // the comparison must respect the separator and leave the path whole.
    const std::vector<std::pair<std::string, std::string>> cases{
        {program, " "},
        {program + "/", " "},
        {program + "/SamplePictures", "SamplePictures"},
        {program + "/Albums/2012", "Albums/2012"},
        {"/home/user/Pictures", "/home/user/Pictures"},
        {program + "Other/Pictures", program + "Other/Pictures"},
    };
    for (const auto& [folder, stored] : cases)
        EXPECT_EQ(SourceImageStoredPath(folder), stored) << folder;
}

TEST_F(SourceImagePathTest, StoredFoldersResolveWithoutLeavingTheProgramFolder)
{
    const std::string program = Folder();
    // A relative path is judged by where it ends: "Albums/../Other" comes back to the program
    // folder and stays inside, while "Albums/../../elsewhere" ends one level above and yields no
    // folder. An absolute path is returned as it stands.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {" ", program},
        {"", program},
        {"SamplePictures", program + "/SamplePictures"},
        {"Albums/../Other", program + "/Other"},
        {"/home/user/Pictures", "/home/user/Pictures"},
        {"..", std::nullopt},
        {"../elsewhere", std::nullopt},
        {"Albums/../../elsewhere", std::nullopt},
    };
    for (const auto& [stored, folder] : cases)
        EXPECT_EQ(SourceImageFolder(stored), folder) << stored;
}

}  // namespace
