// The page panel on a real album database: page jumps and moves with their clamps, the
// buttons that follow the selection, background and foreground, orientation, colours, and
// SetPage writing nothing.

#include <QCheckBox>

#include "ToolsTestSupport.h"
#include "controls/ctlPushButton.h"
#include "model/clsPageElement.h"
#include "model/clsUniqueInfo.h"
#include "tools/ctlPageTool.h"
#include "common/LeastWindows.h"

namespace toolstest {
namespace {

// Each test starts with the page tab open on an album of five pages. Tests press the panel's
// buttons by face name, then compare three things: the panel's state, the model object and the
// stored row read with Raw. Calls to the host are recorded in `calls`, so a test clears that list
// before a click whose calls it wants to see alone.
class PagePanelTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        // Each page goes in at PageCount() + 1, behind the last one, so the ordinals run from 1 to
        // 5. The upper clamp in the jump cases (99 gives 5) depends on this count.
        for (int i = 0; i < 4; ++i)
            gCurrentAlbum->AddPageAtOrdinal(gCurrentAlbum->PageCount() + 1);  // five pages
        tools->ToPageTab(true);
    }
    ctlPageTool* Panel() { return tools->psfrmPageTool(); }
    int32_t Shown() { return page->Ordinal(); }
};

struct JumpCase {
    const char* name;
    // Cancel must stay distinct from a 0: a typed 0 goes to page 1, while no value leaves
    // everything alone.
    std::optional<int32_t> typed;  // none: Cancel
    int32_t from;
    // Page ordinals start at 1, which leaves 0 free as the mark for no jump.
    int32_t expected;  // the page shown after; 0: nothing happens
};

class PageJumps : public PagePanelTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(PageJumps, GoToAndMoveToClampToTheAlbum)
{
    const JumpCase& c = GetParam();
    ShowPage(c.from);
    // The move button is enabled only with something selected, so a caption is selected and
    // CheckSelected brings the button up to date before the loop.
    auto caption = AddCaption("moving");
    caption->SelectIt();
    Panel()->CheckSelected();
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "go");
        // The first pass has left the album on the target page, so the start page is shown again.
        // Clearing the calls must come after this, or the ones made by ShowPage would be counted
        // too.
        ShowPage(c.from);
        calls.clear();
        numbers.push_back(c.typed);
        // The count is taken before the click, because messages from earlier page changes are
        // still in the list.
        const int messages = int(GetLeastWindows().progressMessages.size());
        Click(move ? "PageMoveTo" : "PageGoTo", Panel());
        if (c.expected == 0) {
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(int(GetLeastWindows().progressMessages.size()), messages);  // no progress window
            EXPECT_EQ(Shown(), c.from);
            continue;
        }
        // The whole list is compared, so the order counts: the selection is moved before the page
        // changes. Typing 99 on page 2 gives "moveSelectedToPage 5", then "setPagePlus 5".
        std::vector<std::string> expected;
        if (move)
            expected.push_back("moveSelectedToPage " + std::to_string(c.expected));
        expected.push_back("setPagePlus " + std::to_string(c.expected));
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(GetLeastWindows().progressMessages.back(), "Opening Page " + std::to_string(c.expected));
        EXPECT_FALSE(GetLeastWindows().progressVisible);
        EXPECT_EQ(Shown(), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PageJumps,
                         ::testing::Values(JumpCase{"EmptyBoxGivesPageOne", 0, 3, 1},
                                           JumpCase{"BeyondTheCountGivesTheLast", 99, 2, 5},
                                           JumpCase{"NegativeGivesPageOne", -4, 2, 1},
                                           JumpCase{"ThePageShownDoesNothing", 3, 3, 0},
                                           JumpCase{"CancelDoesNothing", std::nullopt, 2, 0},
                                           JumpCase{"APageBetween", 4, 1, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PagePanelTest, SelectionButtonsFollowTheSelection)
{
    Panel()->CheckSelected();
    for (const char* face : {"PageMoveTo", "PageBottom", "PageTop"})
        EXPECT_FALSE(Panel()->Button(face).Enabled()) << face;
    // The same three buttons are checked before and after a selection, which shows that the
    // selection alone switches them.
    AddPicture(PictureFile("Pictures/a.png"))->SelectIt();
    Panel()->CheckSelected();
    for (const char* face : {"PageMoveTo", "PageBottom", "PageTop"})
        EXPECT_TRUE(Panel()->Button(face).Enabled()) << face;
}

TEST_F(PagePanelTest, ForegroundKeepsTheSelectionsOrderAboveTheOthers)
{
    auto a = AddCaption("a");
    auto b = AddCaption("b");
    auto c = AddCaption("c");
    auto d = AddCaption("d");
    a->SelectIt();
    c->SelectIt();
    Panel()->CheckSelected();  // as the caption panel does when the selection binds it
    Click("PageBottom", Panel());
    EXPECT_TRUE(a->BackgroundFlag());
    EXPECT_TRUE(c->BackgroundFlag());
    // The row is read back to show that the flag reached the database and not just the object.
    EXPECT_EQ(Raw("tblPageElement", a->ID(), "ElType"), vldb::Value(102));
    Click("PageTop", Panel());
    EXPECT_FALSE(a->BackgroundFlag());
    // The stack was a, b, c, d with a and c selected. They rise above b and d but keep their own
    // order, giving b, d, a, c.
    EXPECT_EQ(Order(), (std::vector<int32_t>{b->ID(), d->ID(), a->ID(), c->ID()}));
    ExpectStoredOrder();
}

TEST_F(PagePanelTest, OrientationOfThePageAndOfNewPages)
{
    EXPECT_TRUE(Panel()->Radio("PagePortrait").Pressed());
    Click("PageLandscape", Panel());
    EXPECT_FALSE(page->IsPortrait());
    EXPECT_EQ(Raw("tblPage", page->ID(), "IsPortrait"), vldb::Value(false));
    EXPECT_EQ(GetLeastWindows().progressMessages.back(), "Changing Page from Portrait to Landscape.");
    EXPECT_FALSE(Panel()->Radio("PagePortrait").Pressed());
    // The list is emptied so that the check below sees only the second click on the button already
    // pressed.
    calls.clear();
    Click("PageLandscape", Panel());  // already pressed: nothing
    EXPECT_TRUE(calls.empty());
    Click("PagePortrait", Panel());
    EXPECT_TRUE(page->IsPortrait());

    // This pair sets the default for new pages, kept in gUniqueInfo, apart from the orientation of
    // the page shown.
    Click("PageRadioBottom", Panel());
    EXPECT_FALSE(gUniqueInfo.DefPortrait());
    EXPECT_FALSE(Panel()->Radio("PageRadioTop").Pressed());
    Click("PageRadioTop", Panel());
    EXPECT_TRUE(gUniqueInfo.DefPortrait());
}

// Whether the face drawn at the centre of a class button's click area is dark: the dot of a
// choice taken.
bool ShowsDot(QWidget* panel, const char* face)
{
    auto* catcher = panel->findChild<ClickCatcher*>(face);
    // A face that isn't found counts as showing no dot. If both were missing, the two results
    // would be equal and the caller's EXPECT_NE would fail.
    if (!catcher)
        return false;
    // The panel is drawn into an image, so the test judges what the user sees and not the button's
    // own state.
    const QImage shown = panel->grab().toImage();
    // geometry() is relative to the catcher's parent, so this picks the right pixel only while the
    // catcher sits directly on the panel and the image has one pixel per widget unit.
    const QColor centre = shown.pixelColor(catcher->geometry().center());
    return centre.lightness() < 128;
}

// Of the two choices for new pages exactly one shows its dot, whichever is taken.
TEST_F(PagePanelTest, ExactlyOneChoiceOfNewPagesShowsItsDot)
{
    // Bottom is taken twice, before and after top, so the dot has to move in both directions.
    for (const char* taken : {"PageRadioBottom", "PageRadioTop", "PageRadioBottom"}) {
        SCOPED_TRACE(taken);
        Click(taken, Panel());
        const bool top = ShowsDot(Panel(), "PageRadioTop");
        const bool bottom = ShowsDot(Panel(), "PageRadioBottom");
        EXPECT_NE(top, bottom);
        EXPECT_EQ(top, std::string(taken) == "PageRadioTop");
    }
}

TEST_F(PagePanelTest, AlbumDefaultColourAndThePagesOwn)
{
    // The colour button is enabled only while the page uses its own colour. SetPage is called
    // because the panel has to read the changed flag.
    page->UseAlbumBackground(false);
    Panel()->SetPage();
    EXPECT_TRUE(Panel()->ColourButton()->Enabled());
    // Red is the lowest byte: 0x00FF80 splits into red 0x80, green 0xFF and blue 0.
    colourAnswer = 0x00FF80;
    const int32_t renders = GetLeastWindows().renderRequests;
    QTest::mouseClick(Panel()->ColourButton()->Catcher(), Qt::LeftButton, {}, {4, 4});
    EXPECT_EQ(page->BgRed(), 0x80);
    EXPECT_EQ(page->BgGreen(), 0xFF);
    EXPECT_EQ(Raw("tblPage", page->ID(), "BgRed"), vldb::Value(int16_t(0x80)));
    EXPECT_EQ(Panel()->ColourButton()->SwatchColor(), 0x00FF80);

    QTest::mouseClick(Panel()->UseAlbumBgBox(), Qt::LeftButton);
    EXPECT_TRUE(page->UseAlbumBackground());
    EXPECT_FALSE(Panel()->ColourButton()->Enabled());
    EXPECT_EQ(page->BgRed(), 0x80);  // the page's own colour is kept
    // One redraw comes from the new colour and one from ticking the album default.
    EXPECT_EQ(GetLeastWindows().renderRequests, renders + 2);
}

TEST_F(PagePanelTest, SetPageWritesNothing)
{
    gUniqueInfo.GoToNewPage(true);
    page->UseAlbumBackground(false);
    page->Locked(true);
    // The rows are changed directly, after the model's own setters have run. The model still holds
    // GoToNewPage true while the row says false, so a write made by SetPage would replace the
    // planted value and show up below.
    SetRaw("tblPage", page->ID(), "BgTransparent", true);
    SetRaw("tblUniqueInfo", 1, "GoToNewPage", false);
    Panel()->SetPage();
    EXPECT_FALSE(Panel()->UseAlbumBgBox()->isChecked());
    EXPECT_EQ(Raw("tblPage", page->ID(), "BgTransparent"), vldb::Value(true));
    EXPECT_EQ(Raw("tblUniqueInfo", 1, "GoToNewPage"), vldb::Value(false));
    // A locked page shows only Unlock, an unlocked page only Lock.
    EXPECT_TRUE(Panel()->Button("PageUnLock").Visible());
    EXPECT_FALSE(Panel()->Button("PageLock").Visible());
    Click("PageUnLock", Panel());
    EXPECT_FALSE(page->Locked());
    EXPECT_TRUE(Panel()->Button("PageLock").Visible());
    EXPECT_FALSE(Panel()->Button("PageUnLock").Visible());
}

TEST_F(PagePanelTest, InsertedPagesFollowTheCurrentPage)
{
    ShowPage(5);
    // Both the setting and its box are switched off, so that the later click on the box turns both
    // on.
    gUniqueInfo.GoToNewPage(false);
    Panel()->GoToNewPageBox()->setChecked(false);
    Click("PageInsert5", Panel());
    // With page 5 shown, the new pages start at ordinal 6, and five of them are asked for.
    EXPECT_EQ(calls.front(), "addNewPages 6 5");
    EXPECT_EQ(gCurrentAlbum->PageCount(), 10);
    EXPECT_EQ(Shown(), 5);
    QTest::mouseClick(Panel()->GoToNewPageBox(), Qt::LeftButton);
    EXPECT_TRUE(gUniqueInfo.GoToNewPage());
    ShowPage(2);
    Click("PageInsert1", Panel());
    // The page inserted behind page 2 gets ordinal 3, and it is shown because the box is now
    // ticked.
    EXPECT_EQ(Shown(), 3);
    Click("PagePreview", Panel());
    Click("PageDelete", Panel());
    EXPECT_TRUE(Called("preview"));
    EXPECT_TRUE(Called("deleteCurrentPage"));
}

}  // namespace
}  // namespace toolstest
