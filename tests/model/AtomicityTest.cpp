// Every change that writes several rows runs in one transaction: a failure after any of its
// writes (the program then ends, and the database's close rolls the transaction back)
// leaves the reopened database as it was; inside a caller's transaction it is part of that.
//
// The failure is injected by the database file itself: triggers count the writes to the
// album tables and fail the Nth, for N = 1, 2, ... until the change completes (the engine
// reports the trigger's refusal as a constraint failure).
#include "PageTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <cctype>
#include <map>

#include "database/AlbumSchema.h"
#include "model/AlbumTransaction.h"

namespace {

using modeltest::PageTest;

class AtomicityTest : public PageTest {
protected:
    // The file is opened and closed some hundred times: in memory where the machine has a
    // memory file system, so the test does not load the disk.
    std::string FilePath() const override
    {
        return memoryFolder_.isValid() ? memoryFolder_.path().toStdString() + "/VLPA.mdb" : DatabasePath();
    }

    void SetUp() override
    {
        PageTest::SetUp();
        for (int32_t i = 2; i <= 5; ++i)
            gCurrentAlbum->AddPageAtOrdinal(i);
        AddPicture(PictureFile("Pictures/a.png"));
        AddCaption("first");
        AddPicture(PictureFile("Pictures/b.png", 300, 400))->BackgroundFlag(true);
        AddCaption("second");
        AddPicture(PictureFile("Pictures/a.png"));
        // One element parked by a detach, for the append.
        const auto parked = AddCaption("parked");
        parkedID = parked->ID();
        page->DetachPageElement(parkedID);
        InstallFaultCounter();
        CloseDatabaseFile();
        pristine = FilePath() + ".pristine";
        ASSERT_TRUE(QFile::copy(QString::fromStdString(FilePath()), QString::fromStdString(pristine)));
        before = Dump();
    }

    void InstallFaultCounter()
    {
        gDatabase.createTable(vldb::TableDef{
            "tblFaultCounter", {vldb::FieldDef::AutoNumber("ID"), vldb::FieldDef("n", vldb::FieldType::Long)}, {}});
        std::string sql = "INSERT INTO tblFaultCounter (n) VALUES (0);";
        for (const SchemaTable& table : AlbumSchema()) {
            for (const char* op : {"INSERT", "UPDATE", "DELETE"}) {
                sql += "CREATE TRIGGER vl_fault_" + table.name + "_" + op + " AFTER " + op + " ON " + table.name +
                       " WHEN (SELECT n FROM tblFaultCounter) > 0 BEGIN"
                       " UPDATE tblFaultCounter SET n = n - 1;"
                       " SELECT RAISE(ABORT, 'injected failure') WHERE (SELECT n FROM tblFaultCounter) = 0;"
                       " END;";
            }
        }
        RunOnFile(sql);
    }

    // The database as it was after SetUp, open, with the album loaded and on the canvas.
    void Restore()
    {
        QFile::remove(QString::fromStdString(FilePath()));
        ASSERT_TRUE(QFile::copy(QString::fromStdString(pristine), QString::fromStdString(FilePath())));
        ReopenDatabaseFile();
        LoadCurrentAlbum();
        page = gCurrentAlbum->PageByOrdinal(1);
        page->InstallClickers();
    }

    // The Nth write from now fails; 0: none does.
    void FailWrite(int32_t n)
    {
        vldb::Recordset rs = gDatabase.openRecordset("SELECT n FROM tblFaultCounter");
        rs.edit();
        rs.setField("n", n);
        rs.update();
    }

    // Runs the change with the Nth write failing for N = 1, 2, ...; after each failure the
    // reopened file must be as before. Returns how many writes the change made.
    int32_t FailEachWriteInTurn(const std::function<void()>& change)
    {
        for (int32_t n = 1; n < 500; ++n) {
            Restore();
            FailWrite(n);
            const dbtest::Fatal fatal = FatalOf(change);
            FailWrite(0);
            CloseDatabaseFile();
            if (!fatal.reached) {
                EXPECT_NE(Dump(), before) << "the change wrote nothing";
                return n - 1;
            }
            EXPECT_EQ(Dump(), before) << "failure at write " << n;
            if (::testing::Test::HasFailure())
                return n;
        }
        ADD_FAILURE() << "the change never completed";
        return 0;
    }

    std::shared_ptr<clsPageElement> At(int32_t position) { return page->PageElementByZOrder(position); }

    QTemporaryDir memoryFolder_{"/dev/shm/vl-model-XXXXXX"};
    std::string pristine;
    std::vector<std::string> before;
    int32_t parkedID = 0;
};

// Each change that writes several rows, failing at each of its writes in turn. One test a
// change, so a parallel run spreads them.
class AtomicityCaseTest : public AtomicityTest, public ::testing::WithParamInterface<size_t> {
public:
    struct Case {
        const char* name;
        void (*change)(AtomicityCaseTest&);
        int32_t minWrites;  // the fewest writes the change makes when nothing fails
    };

    static const std::vector<Case>& Cases()
    {
        static const std::vector<Case> cases = {
            {"move a page", [](AtomicityCaseTest&) { gCurrentAlbum->RenumberPage(5, 2); }, 5},
            {"add a page at the front", [](AtomicityCaseTest&) { gCurrentAlbum->AddPageAtOrdinal(1); }, 6},
            {"delete a page with its elements", [](AtomicityCaseTest&) { gCurrentAlbum->DeletePageAtOrdinal(1); }, 10},
            {"duplicate a picture", [](AtomicityCaseTest& t) { t.page->DuplicatePageElementByID(t.At(1)->ID()); }, 3},
            {"duplicate a caption", [](AtomicityCaseTest& t) { t.page->DuplicatePageElementByID(t.At(2)->ID()); }, 3},
            {"delete an element", [](AtomicityCaseTest& t) { t.page->DeletePageElementByID(t.At(2)->ID()); }, 4},
            {"delete the selection",
             [](AtomicityCaseTest& t) {
                 t.At(1)->SelectIt();
                 t.At(4)->SelectIt();
                 t.page->DeleteSelectedElements();
             },
             6},
            {"detach an element", [](AtomicityCaseTest& t) { t.page->DetachPageElement(t.At(2)->ID()); }, 4},
            {"append an element",
             [](AtomicityCaseTest& t) { gCurrentAlbum->PageByOrdinal(2)->AppendPageElement(t.parkedID); },
             2},
            {"move an element to another page in one transaction",
             [](AtomicityCaseTest& t) {
                 AlbumTransaction move;
                 const int32_t id = t.At(3)->ID();
                 t.page->DetachPageElement(id);
                 gCurrentAlbum->PageByOrdinal(3)->AppendPageElement(id);
                 move.Commit();
             },
             4},
            {"move elements to another page",
             [](AtomicityCaseTest& t) {
                 t.page->MoveElementsToPage({t.At(4)->ID(), t.At(1)->ID()}, *gCurrentAlbum->PageByOrdinal(3));
             },
             6},
            {"an element to the top",
             [](AtomicityCaseTest& t) { t.page->ElementToTopByClickerIndex(t.At(2)->ClickerIndex()); },
             5},
            {"an element to the bottom",
             [](AtomicityCaseTest& t) { t.page->ElementToBotByClickerIndex(t.At(4)->ClickerIndex()); },
             5},
            {"captions to the top", [](AtomicityCaseTest& t) { t.page->CaptionsToTop(); }, 10},
            {"backgrounds to the bottom", [](AtomicityCaseTest& t) { t.page->BackGroundsToBot(); }, 10},
            {"sort for a cascade",
             [](AtomicityCaseTest& t) {
                 int32_t captions = 0, others = 0;
                 t.page->SortElementsForCascade(captions, others);
             },
             10},
            {"sort for tiles",
             [](AtomicityCaseTest& t) {
                 int32_t captions = 0, others = 0;
                 t.page->SortElementsForTile(captions, others);
             },
             10},
            {"add a picture",
             [](AtomicityCaseTest& t) { t.page->AddPageElement(1, 100, 100, t.Folder() + "/Pictures/new.png", ""); },
             3},
            {"add a caption", [](AtomicityCaseTest& t) { t.page->AddPageElement(2, 100, 100, "", "New"); }, 3},
        };
        return cases;
    }

    // A test name from the case's: "move a page" -> MoveAPage.
    static std::string Name(const ::testing::TestParamInfo<size_t>& info)
    {
        std::string name;
        bool upper = true;
        for (const char c : std::string(Cases()[info.param].name)) {
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                upper = true;
                continue;
            }
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        }
        return name;
    }
};

TEST_P(AtomicityCaseTest, AFailureAfterAnyWriteLeavesTheDatabaseAsItWas)
{
    const Case& c = Cases()[GetParam()];
    pictest::WritePicture(Folder() + "/Pictures/new.png", 64, 48);
    const int32_t writes = FailEachWriteInTurn([&] { c.change(*this); });
    EXPECT_GE(writes, c.minWrites);
    ReopenDatabaseFile();
}

INSTANTIATE_TEST_SUITE_P(Changes, AtomicityCaseTest,
                         ::testing::Range<size_t>(0, AtomicityCaseTest::Cases().size()), AtomicityCaseTest::Name);

// The move of a selection to another page, failing at each of its writes in turn: every
// element stays on exactly one page, the old one (in the file and in the page objects) until
// the move commits, the new one afterwards.
TEST_F(AtomicityTest, AMovedSelectionIsOnTheOldPageOrTheNewAfterAFailureAtAnyWrite)
{
    const auto ids = [](const clsPage& p) {
        std::vector<int32_t> list;
        for (int32_t i = 1; i <= p.PageElementCount(); ++i)
            list.push_back(p.PageElementByZOrder(i)->ID());
        return list;
    };
    // Each element's page and place as the file holds them.
    const auto stored = [&] {
        std::map<int32_t, std::pair<int32_t, int32_t>> places;
        vldb::Recordset rs = gDatabase.openRecordset("SELECT ID, PageID, ZOrder FROM tblPageElement");
        for (; !rs.eof(); rs.moveNext())
            places[rs.field(0).toInt32()] = {rs.field(1).toInt32(), rs.field(2).toInt32()};
        return places;
    };
    for (int32_t n = 1; n < 200; ++n) {
        SCOPED_TRACE("failure at write " + std::to_string(n));
        Restore();
        // The target already holds an element, so the moved ones must land above it.
        const std::shared_ptr<clsPage> target = gCurrentAlbum->PageByOrdinal(2);
        page->MoveElementsToPage({At(2)->ID()}, *target);
        const std::vector<int32_t> source = ids(*page), onTarget = ids(*target);
        const auto placesBefore = stored();
        const std::vector<int32_t> moved{At(3)->ID(), At(1)->ID()};
        FailWrite(n);
        const dbtest::Fatal fatal = FatalOf([&] { page->MoveElementsToPage(moved, *target); });
        FailWrite(0);
        if (fatal.reached) {
            EXPECT_EQ(ids(*page), source);
            EXPECT_EQ(ids(*target), onTarget);
            EXPECT_EQ(stored(), placesBefore);
            CloseDatabaseFile();
            if (HasFailure())
                break;
            continue;
        }
        EXPECT_EQ(ids(*page), (std::vector<int32_t>{source[1], source[3]}));
        EXPECT_EQ(ids(*target), (std::vector<int32_t>{onTarget[0], moved[0], moved[1]}));
        auto places = stored();
        for (const clsPage* p : {page.get(), target.get()}) {
            for (int32_t i = 1; i <= p->PageElementCount(); ++i) {
                const auto& element = p->PageElementByZOrder(i);
                EXPECT_EQ(element->ZOrder(), i);
                EXPECT_EQ(element->PageID(), p->ID());
                EXPECT_EQ(element->ParentPage(), p);
                EXPECT_EQ(places[element->ID()], std::make_pair(p->ID(), i));
                places.erase(element->ID());
            }
        }
        EXPECT_EQ(places.size(), 1u) << "only the parked element is on no page";
        EXPECT_GE(n - 1, 8) << "two rows moved in three writes each, two closed their gaps";
        break;
    }
}

}  // namespace
