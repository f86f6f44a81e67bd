// The tool window: its outline, the tab switches with their help contexts and automatic
// selection, the hot keys, minimise and restore, and the panels' layouts.

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>

#include "ToolsTestSupport.h"
#include "controls/ctlVLImage.h"
#include "controls/ctlPushButton.h"
#include "model/clsPageElement.h"
#include "tools/ctlAlbumTool.h"
#include "tools/ctlCaptionTool.h"
#include "tools/ctlFXTool.h"
#include "tools/ctlPageTool.h"
#include "tools/ctlPictureTool.h"

namespace toolstest {
namespace {

struct MaskCase {
    const char* name;
    // In the window's own coordinates, with the origin at the top left of the whole outline.
    QPoint at;
    bool inside;
};

class ToolWindowMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(ToolWindowMask, PointIsInsideTheOutlineOrNot)
{
    // With this fill rule a point belongs to the window when the outline encloses it an odd number
    // of times, so the result rests on the order of the corners as well as their places.
    const QRegion outline(frmTools::WindowPolygon(), Qt::OddEvenFill);
    // Pins the number of corners, so one added or lost shows even where no sample point lies near
    // it.
    EXPECT_EQ(frmTools::WindowPolygon().size(), 78);
    EXPECT_EQ(outline.contains(GetParam().at), GetParam().inside);
}

// The points come in pairs around the edges that matter. At height 20, x 30 is in the first tab
// and x 61 in the gap beside it; at height 41, x 62 is inside again, because the gaps end where
// the body begins. The four bevel points sit at the body's extreme corners, which are cut off.
INSTANTIATE_TEST_SUITE_P(
    Points, ToolWindowMask,
    ::testing::Values(MaskCase{"InsideTheFirstTab", {30, 20}, true}, MaskCase{"InsideTheLastTab", {339 + 25, 10}, true},
                      MaskCase{"InTheGapBetweenTabsOneAndTwo", {61, 20}, false},
                      MaskCase{"InTheGapBetweenTabsSixAndSeven", {336, 30}, false},
                      MaskCase{"LeftOfTheFirstTab", {4, 20}, false},
                      MaskCase{"RoundedTabCorner", {9, 0}, false}, MaskCase{"BodyCentre", {200, 300}, true},
                      MaskCase{"BevelTopLeft", {0, 39}, false}, MaskCase{"BevelTopRight", {399, 39}, false},
                      MaskCase{"BevelBottomLeft", {0, 569}, false}, MaskCase{"BevelBottomRight", {399, 569}, false},
                      MaskCase{"BodyLeftEdge", {1, 300}, true}, MaskCase{"BelowTheTabRow", {62, 41}, true}),
    [](const auto& info) { return std::string(info.param.name); });

class ToolWindowTest : public ToolsTest {};

struct TabCase {
    ToolTab tab;
    const char* name;
    int32_t help;
};

// The window starts on Album, so that tab comes last in the list: asked for first, it would be no
// switch at all. Each later row then leaves the panel the row before it showed.
TEST_F(ToolWindowTest, EachSwitchShowsOnePanelWithItsHelpContext)
{
    EXPECT_EQ(tools->CurrentTab(), "Album");
    EXPECT_TRUE(tools->isVisible());
    const TabCase cases[] = {{ToolTab::Page, "Page", 702},       {ToolTab::Picture, "Picture", 401},
                             {ToolTab::Caption, "Caption", 301}, {ToolTab::Align, "Align", 951},
                             {ToolTab::FX, "FX", 501},           {ToolTab::Printing, "Printing", 601},
                             {ToolTab::Album, "Album", 201}};
    for (const TabCase& c : cases) {
        SCOPED_TRACE(c.name);
        tools->ToTab(c.tab, true);
        EXPECT_EQ(tools->CurrentTab(), c.name);
        // The help number belongs to the tab and must change along with the panel, since the help
        // button opens whatever is current.
        EXPECT_EQ(tools->HelpContext(), c.help);
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(!tools->Panel(ToolTab(k))->isHidden(), ToolTab(k) == c.tab) << k;
        // The icons and the window's buttons stay in front of the panel.
        EXPECT_EQ(tools->childAt(30, 20), tools->Icon(ToolTab::Album)->Catcher());
        EXPECT_EQ(tools->childAt(352, 42), tools->HelpButton()->Catcher());
    }
}

// The page asked for is not found here, and the resulting message names it. That makes the number
// visible: the Page tab must lead to 702.
TEST_F(ToolWindowTest, HelpOpensTheVisibleTabsContext)
{
    tools->ToPageTab(true);
    // The click goes to the catcher, the child widget lying over the picture of the button, as a
    // real click would.
    QTest::mouseClick(tools->HelpButton()->Catcher(), Qt::LeftButton, {}, {2, 2});
    QApplication::processEvents();
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().second.find("702.html' not found."), std::string::npos) << messages.back().second;
}

// Album is already current, so the argument alone decides. Hiding the window first makes the
// difference visible: false leaves it hidden, true brings it back.
TEST_F(ToolWindowTest, TheSameTabWithShowFalseDoesNothingAndShowTrueRaises)
{
    tools->hide();
    tools->ToAlbumTab(false);
    EXPECT_FALSE(tools->isVisible());
    tools->ToAlbumTab(true);
    EXPECT_TRUE(tools->isVisible());
    EXPECT_EQ(tools->CurrentTab(), "Album");
}

// A new window has no previous tab, so its first switch has no panel to put away. The second
// switch hides the one it leaves, which is Page.
TEST_F(ToolWindowTest, TheFirstSwitchHidesNoPanel)
{
    frmTools fresh;
    // All panels are shown by hand, so one hidden by the first switch would stand out. isHidden()
    // reports a panel's own state and works although the window itself is never shown.
    for (int k = 0; k < 7; ++k)
        fresh.Panel(ToolTab(k))->show();
    fresh.ToPageTab(false);
    for (int k = 0; k < 7; ++k)
        EXPECT_FALSE(fresh.Panel(ToolTab(k))->isHidden()) << k;
    fresh.ToAlignTab(false);
    EXPECT_TRUE(fresh.Panel(ToolTab::Page)->isHidden());
}

TEST_F(ToolWindowTest, TheAlbumListTakesTheFocusOnlyWhileTheWindowShows)
{
    QListWidget* list = tools->psfrmAlbumTool()->AlbumList();
    EXPECT_NE(tools->focusWidget(), list);  // the load's switch ran before the window showed
    // Leaving Album first is needed, because asking for the current tab with false does nothing
    // and would prove nothing about the focus.
    tools->ToPageTab(false);
    tools->hide();
    tools->ToAlbumTab(false);
    // A window remembers which child was given the focus even while it is hidden, so a focus set
    // at the wrong time would be found here.
    EXPECT_NE(tools->focusWidget(), list);
    tools->ToPageTab(true);
    tools->ToAlbumTab(true);
    EXPECT_EQ(tools->focusWidget(), list);
}

// Alone means the single picture on the page, whatever else lies there: the caption, though
// selected, does not stop it. With a second picture there is no clear choice, and neither is
// selected.
TEST_F(ToolWindowTest, PictureAndEffectsTabsSelectALonePicture)
{
    auto picture = AddPicture(PictureFile("Pictures/a.png"));
    auto caption = AddCaption("Hello");
    caption->SelectIt();
    tools->ToPictureTab(true);
    EXPECT_TRUE(picture->IsSelected());
    EXPECT_EQ(tools->psfrmPictureTool()->ImageClip(), picture->ImageClip().get());

    // Deselected so that the effects tab has to make the selection itself and cannot inherit it
    // from the picture tab.
    picture->UnSelectIt();
    tools->ToFXTab(true);
    EXPECT_TRUE(picture->IsSelected());

    auto second = AddPicture(PictureFile("Pictures/b.png"));
    page->UnSelectAll();
    tools->ToAlbumTab(true);
    tools->ToPictureTab(true);
    EXPECT_FALSE(picture->IsSelected());
    EXPECT_FALSE(second->IsSelected());
}

// The selection is part of the switch, not of showing the window, so it happens with false as
// well. The panel must then hold the very caption object of the element, not an equal one.
TEST_F(ToolWindowTest, CaptionTabSelectsALoneCaption)
{
    auto caption = AddCaption("Only one");
    tools->ToCaptionTab(false);
    EXPECT_TRUE(caption->IsSelected());
    EXPECT_EQ(tools->psfrmCaptionTool()->theCaption(), caption->Caption().get());
}

// Only the album panel is made with the window; a panel made later, by its first use, shows
// the state it finds, and what the page's selection wrote through the panels is written.
TEST_F(ToolWindowTest, LoadingThroughItsInterfaceNamesEachPanelToTheSplashInTabOrder)
{
    // The fixture has already loaded a window; it is dropped so that this load starts afresh and
    // names every panel.
    UnloadToolWindow();
    RegisterToolWindow();
    static std::vector<std::string> said;
    // A static list keeps its contents when the test is repeated in the same process.
    said.clear();
    GetToolWindow().load([](const std::string& message) { said.push_back(message); });
    // The earlier pointer belonged to the unloaded window, so it has to be replaced before
    // anything uses it again.
    tools = LoadedToolWindow();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(said, (std::vector<std::string>{"Album Tab", "Page Tab", "Picture Tab", "Caption Tab", "Align Tab",
                                              "FX Tab", "Printing Tab"}));
}

TEST_F(ToolWindowTest, APanelMadeAtItsFirstUseShowsTheStateItFinds)
{
    // IfMade looks for a panel without making one, so the check does not disturb what it checks.
    // Index 0 is skipped, as the album panel exists from the start.
    for (int k = 1; k < 7; ++k)
        EXPECT_EQ(tools->IfMade<ToolPanel>(ToolTab(k)), nullptr) << k;
    auto picture = AddPicture(PictureFile("Pictures/a.png"));
    // The 0 has to be certain here, or the 1 found further down would not prove that the effects
    // panel stored it.
    ASSERT_EQ(picture->ImageClip()->BSEffect(), 0);
    picture->SelectIt();
    page->RefreshPictureTab();
    // The picture panel took the picture and gave it to the effects panel, which stores its
    // blur of none as it does whenever it shows a picture.
    EXPECT_EQ(tools->psfrmPictureTool()->ImageClip(), picture->ImageClip().get());
    // Looked up before psfrmFXTool() is called, so the panel is known to come from the refresh and
    // not from the test's own use.
    ASSERT_NE(tools->IfMade<ctlFXTool>(ToolTab::FX), nullptr);
    EXPECT_EQ(tools->psfrmFXTool()->CurrentClip(), picture->ImageClip().get());
    EXPECT_EQ(picture->ImageClip()->BSEffect(), 1);
    EXPECT_EQ(tools->IfMade<ctlPageTool>(ToolTab::Page), nullptr);
    tools->ToPageTab(true);
    // The picture was selected before this panel existed, so the button is enabled from the state
    // found, not from a notice received.
    EXPECT_TRUE(tools->psfrmPageTool()->Button("PageMoveTo").Enabled());
    page->UnSelectAll();
    // The panel exists by now, so the same news has to reach it through the call, and its button
    // is disabled.
    GetToolPanels().clearImageClip();
    EXPECT_FALSE(tools->psfrmPageTool()->Button("PageMoveTo").Enabled());
    // A caption panel never made has no caption to forget.
    GetToolPanels().clearCaption();
    EXPECT_EQ(tools->IfMade<ctlCaptionTool>(ToolTab::Caption), nullptr);
}

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::string action;  // the action reached from the album list: a call, or "tab <name>"; "" none
    bool whileTyping;    // still reached while the notes box has the focus
};

class ToolWindowKeys : public ToolsTest, public ::testing::WithParamInterface<KeyCase> {};

// Each key is pressed in three situations: in the album list, in the notes box, and in the list
// again while the application counts as minimised, when no key may do anything.
TEST_P(ToolWindowKeys, ReachTheHotKeyActionsButNotTheTextBeingTyped)
{
    const KeyCase& c = GetParam();
    tools->activateWindow();
    QApplication::setActiveWindow(tools);
    // What the key did: the calls it made, or the tab it switched to.
    const auto pressIn = [&](QWidget* w) {
        // Returns to Album first, because an earlier press may have switched the tab, and a tab
        // left over would be taken for the work of this key.
        tools->ToAlbumTab(true);
        w->setFocus();
        QApplication::processEvents();
        // Cleared after the switch and the focus change, so that what remains was caused by the
        // key.
        Calls().clear();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, c.key, c.modifiers);
        std::vector<std::string> did = Calls();
        // A tab switch is read from the window itself and added to the calls, so both kinds of
        // action compare as one list. F3 gives "tab Page".
        if (tools->CurrentTab() != "Album")
            did.push_back("tab " + tools->CurrentTab());
        return did;
    };
    const std::vector<std::string> expected =
        c.action.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.action};
    EXPECT_EQ(pressIn(tools->psfrmAlbumTool()->AlbumList()), expected);
    // In the notes box the function keys still work, while Delete, Esc and the Ctrl letters expect
    // an empty list, since they belong to the text.
    EXPECT_EQ(pressIn(tools->psfrmAlbumTool()->NotesBox()), c.whileTyping ? expected : std::vector<std::string>{});
    // Set last, since nothing in this test turns it back.
    minimized = true;
    EXPECT_EQ(pressIn(tools->psfrmAlbumTool()->AlbumList()), std::vector<std::string>{});
}

// The plain A is the counterpart of Ctrl+A: with an empty action it shows that the letter without
// its modifier reaches nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, ToolWindowKeys,
    ::testing::Values(KeyCase{"Delete", Qt::Key_Delete, {}, "deleteAllSelected", false},
                      KeyCase{"F3", Qt::Key_F3, {}, "tab Page", true},
                      KeyCase{"F4", Qt::Key_F4, {}, "tab Picture", true},
                      KeyCase{"F8", Qt::Key_F8, {}, "tab Printing", true},
                      KeyCase{"F12", Qt::Key_F12, {}, "preview", true},
                      KeyCase{"Esc", Qt::Key_Escape, {}, "pageUnSelectAll", false},
                      KeyCase{"CtrlD", Qt::Key_D, Qt::ControlModifier, "pageUnSelectAll", false},
                      KeyCase{"CtrlA", Qt::Key_A, Qt::ControlModifier, "pageSelectAll", false},
                      KeyCase{"CtrlP", Qt::Key_P, Qt::ControlModifier, "pageSelectPictures", false},
                      KeyCase{"CtrlK", Qt::Key_K, Qt::ControlModifier, "pageSelectCaptions", false},
                      KeyCase{"CtrlT", Qt::Key_T, Qt::ControlModifier, "captionsToTop", false},
                      KeyCase{"PlainLetter", Qt::Key_A, {}, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Goes a step beyond the key table: the action must stay away, and the key must also still arrive
// in the editor and do its ordinary work.
TEST_F(ToolWindowTest, DeleteTypedInTheNotesEditsTheNotesOnly)
{
    tools->activateWindow();
    QApplication::setActiveWindow(tools);
    QPlainTextEdit* notes = tools->psfrmAlbumTool()->NotesBox();
    notes->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(notes, "abc");
    // After typing, the cursor stands behind the c, where Delete has nothing to remove. From the
    // start it takes the a and leaves "bc".
    notes->moveCursor(QTextCursor::Start);
    Calls().clear();
    QTest::keyClick(notes, Qt::Key_Delete);
    EXPECT_EQ(notes->toPlainText(), "bc");
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ToolWindowTest, MinimiseAndRestoreKeepThePanel)
{
    tools->ToAlignTab(true);
    QTest::mouseClick(tools->MinimizeButton()->Catcher(), Qt::LeftButton, {}, {2, 2});
    EXPECT_EQ(Calls().back(), "minimizeApp");
    // The click merely asks the application to minimise; the hiding and showing that go with it
    // are played here through the window's interface.
    GetToolWindow().hide();
    GetToolWindow().show();
    EXPECT_EQ(tools->CurrentTab(), "Align");
    EXPECT_FALSE(tools->Panel(ToolTab::Align)->isHidden());
}

TEST_F(ToolWindowTest, NoTwoControlsOfAPanelOverlap)
{
    for (int k = 0; k < 7; ++k) {
        // The switch comes first, so the panel is made and laid out before its controls are
        // listed.
        tools->ToTab(ToolTab(k), false);
        const auto shown = tools->Panel(ToolTab(k))->ShownControls();
        // An empty list would pass the loops below without comparing anything.
        EXPECT_GE(shown.size(), 1u);
        // Each pair is compared once, as j starts behind i. Rectangles that touch without sharing
        // a pixel do not count as overlapping, so controls may sit edge to edge.
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i].second.intersects(shown[j].second))
                    << tools->Panel(ToolTab(k))->InstanceName() << ": " << shown[i].first << " and " << shown[j].first;
    }
}

}  // namespace
}  // namespace toolstest
