// The picture window's four right-click menus on the real window over a test album: their
// items, where they pop up, the page number and layer texts brought up to date before they
// show, each item's command with its redraw and the panels' refresh, texts that match no
// item, and a menu hiding when another window becomes active.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <optional>

#include "common/PictureFiles.h"
#include "controls/clsPopupMenu.h"
#include "controls/clsPopupStyle.h"
#include "frame/MessageBox.h"
#include "mainwindow/PopupMenus.h"
#include "model/clsCaption.h"
#include "model/clsImageClip.h"
#include "model/clsPageElement.h"
#include "model/clsUniqueInfo.h"
#include "output/ProgramGlobals.h"
#include "output/clsCommonDialog.h"
#include "platform/SSPage.h"
#include "PictureWindowSupport.h"

namespace {

using mainwindowtest::PictureWindowTest;

// The texts of a menu's items, top to bottom.
std::vector<std::string> Texts(clsPopupMenu& menu)
{
    // Item numbers start at 1, so the loop runs through ItemCount itself. A separator comes back
    // as an empty string and keeps its place, which lets the expected lists check positions as
    // well as texts.
    std::vector<std::string> texts;
    for (int32_t i = 1; i <= menu.ItemCount(); ++i)
        texts.push_back(menu.Item(i).Text());
    return texts;
}

// Records what the menus show at the moment each one appears.
class ShowRecorder : public QObject {
public:
    // The filter sits on the menu's own form and sees each event before the form handles it, so
    // the texts must already be up to date by the time Show is delivered.
    explicit ShowRecorder(clsPopupMenu& menu) : menu_(menu) { menu.MyForm().installEventFilter(this); }
    std::vector<std::vector<std::string>> shown;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            shown.push_back(Texts(menu_));
        // Returning false passes every event on; the recorder watches and never swallows the Show.
        return false;
    }

private:
    clsPopupMenu& menu_;
};

// Builds one page holding one picture and one caption, and replaces the panels, file dialog and
// questions with recorded or scripted ones. The helpers look elements up by name and send real
// mouse events, so tests go through the same path as a user's click.
class PopupMenusTest : public PictureWindowTest {
protected:
    void SetUp() override
    {
        PictureWindowTest::SetUp();
        // The panels record into the tool window's log, so that the order of both shows.
        panels_.emplace(*this);
        // The note is worked out when the crop is called, not here, so it tells which clip the
        // panel held at that moment. It compares pointers: an equal-looking clip of another
        // element counts as "other".
        tools.cropNote = [this] { return std::string(panelClip == Clip("picture") ? "right-clicked" : "other"); };
        gCommonDialog = std::make_shared<clsCommonDialog>();
        gPictureFileFilter = "All Pictures|*.jpg;*.png|All Files|*.*";
        // An empty dialogAnswer makes the script return false without touching the dialog; any
        // other value is handed over as the chosen file. The previous script is kept so TearDown
        // can put it back.
        previousScript_ = SetCommonDialogScript([this](clsCommonDialog::Kind, clsCommonDialog& d) {
            if (dialogAnswer.empty())
                return false;
            d.FileName = dialogAnswer;
            return true;
        });
        // Each question is answered true at once, so a command that asks first goes ahead without
        // a person at the keyboard.
        previousQuestion_ = SetQuestionSink([](const std::string&, const std::string&) { return true; });
        Load();
        gUniqueInfo.AutoTab(true);
        picturePath = Folder() + "/picture.png";
        pictest::WritePicture(picturePath, 120, 90);
        Page().AddPageElement(1, 1440, 1440, picturePath, "");
        Page().AddPageElement(2, 1440, 7200, "", "caption");
        window->SetPagePlus(1);
        // Setting up the page may already have logged panel and tab calls; emptying the log lets
        // each test count only what it causes itself.
        tools.calls.clear();
    }

    void TearDown() override
    {
        // The sink and the script are global and the script captures this fixture, so both must be
        // put back before the fixture goes away. The base class tears down last, after everything
        // built on top of it.
        SetQuestionSink(previousQuestion_);
        SetCommonDialogScript(previousScript_);
        gCommonDialog.reset();
        PictureWindowTest::TearDown();
    }

    PictureWindowPopups& Popups() { return window->Popups(); }

    // The element whose caption has that text, or the one picture ("picture").
    std::shared_ptr<clsPageElement> Element(const std::string& name)
    {
        // Walks from the lowest element upwards, so of two captions with the same text the lower
        // one is returned. "picture" is a reserved name here: a caption with that text would not
        // be found. IsCaption is tested before Caption() is used, since pictures are on the page
        // too.
        for (int32_t i = 1; i <= Page().PageElementCount(); ++i) {
            auto e = Page().PageElementByZOrder(i);
            if (name == "picture" ? e->IsPicture() : e->IsCaption() && e->Caption()->Text() == name)
                return e;
        }
        return nullptr;
    }
    clsImageClip* Clip(const std::string& name)
    {
        // Gives null when no element matches. The pointer owns nothing and is good only as long as
        // the element keeps its clip.
        auto e = Element(name);
        return e ? e->ImageClip().get() : nullptr;
    }

    // A right-button press and release on an element's hit label, or on the empty canvas.
    void RightClickElement(const std::string& name, QPoint at = QPoint(3, 4))
    {
        // The element must exist, because the result of Element is used unchecked. The point is
        // relative to the label, not to the canvas. A failed ASSERT leaves only this helper, and
        // the calling test runs on.
        QLabel* label = window->Clicker(Element(name)->ClickerIndex());
        ASSERT_NE(label, nullptr);
        QTest::mousePress(label, Qt::RightButton, {}, at);
        QTest::mouseRelease(label, Qt::RightButton, {}, at);
    }
    void RightClickCanvas(QPoint at)
    {
        // The point is in canvas pixels; callers choose one away from the elements' labels.
        QTest::mousePress(&window->CanvasWidget(), Qt::RightButton, {}, at);
        QTest::mouseRelease(&window->CanvasWidget(), Qt::RightButton, {}, at);
    }

    // Clicks the shown menu's item of that text, as the user does.
    void Choose(clsPopupMenu& menu, const std::string& text)
    {
        // ASSERT and FAIL return only from this helper, so a test that needs the command to have
        // run has to check HasFatalFailure afterwards.
        ASSERT_TRUE(menu.MyForm().isVisible()) << "the menu is not shown";
        // The text must match exactly, trailing spaces included, and the first match is taken. The
        // click goes to the form at the centre of the item's label, so the menu itself has to work
        // out which item was hit.
        for (int32_t i = 1; i <= menu.ItemCount(); ++i)
            if (menu.Item(i).Text() == text) {
                QTest::mouseClick(&menu.MyForm(), Qt::LeftButton, {}, menu.Item(i).MyLabel()->geometry().center());
                // Choosing an item must also close the menu; the check comes before the caller
                // looks at the command's effect.
                ASSERT_FALSE(menu.MyForm().isVisible());
                return;
            }
        FAIL() << "no item \"" << text << "\"";
    }

    // Tests take this count before a command and compare afterwards; a higher value means the page
    // was drawn again.
    int32_t Passes() const { return window->RenderPasses(); }

    std::string picturePath;
    // The file the scripted dialog returns; leave it empty to have the dialog refused.
    std::string dialogAnswer;
    // The clip last handed to the picture panel. clearImageClip leaves it alone, so a test that
    // cares sets it to null first.
    clsImageClip* panelClip = nullptr;

private:
    // Stands in for the caption and picture panels and writes each call into the tool window's
    // log, giving one sequence in which panel calls and tool calls can be compared.
    class LoggedPanels : public ToolPanelsInterface {
    public:
        // Members are initialised in the order they are declared, so test_ is bound before the
        // registration makes this object known to others. Keep registration_ last.
        explicit LoggedPanels(PopupMenusTest& test) : test_(test), registration_(this) {}
        void setImageClip(clsImageClip* clip, bool) override
        {
            test_.panelClip = clip;
            test_.tools.calls.emplace_back("setImageClip");
        }
        void clearImageClip() override { test_.tools.calls.emplace_back("clearImageClip"); }
        void setCaption(clsCaption*) override { test_.tools.calls.emplace_back("setCaption"); }
        void clearCaption() override { test_.tools.calls.emplace_back("clearCaption"); }

    private:
        PopupMenusTest& test_;
        WindowRegistration<ToolPanelsInterface> registration_;
    };
    // Optional so that the panels are created in SetUp, after the base class has set up, and not
    // together with the fixture object.
    std::optional<LoggedPanels> panels_;
    CommonDialogScript previousScript_;
    QuestionSink previousQuestion_;
};

TEST_F(PopupMenusTest, FourMenusAreBuiltWithTheirItems)
{
    // The number the tab strip's items carry when built, before a right-click has put the real
    // page number in.
    const std::string number = "3333";
    // The texts are compared exactly: the two "In Background" items are built with three trailing
    // spaces, while the text set on a right-click ends in one.
    const std::vector<std::pair<clsPopupMenu*, std::vector<std::string>>> menus = {
        {&Popups().CanvasPopup(),
         {"Add Picture...", "Add Caption", "Add 5 Captions", "", "Select All Items", "Bring Captions To Top",
          "Bring All Items To Foreground", "Page Properties..."}},
        {&Popups().TabStripPopup(),
         {"Add a Page before the Current Page (" + number + ")", "Add a Page after the Current Page (" + number + ")",
          "Delete the Current Page (" + number + ")", "Delete Blank Pages"}},
        {&Popups().CaptionPopup(),
         {"Edit Caption", "Duplicate Caption", "Delete Caption", "", "Add Picture...", "Add Caption",
          "Add 5 Captions", "", "Select All Items", "Put Caption In Background   ", "Send To Bottom of Layer",
          "Caption Properties..."}},
        {&Popups().PicturePopup(),
         {"Edit Picture", "Duplicate Picture", "Delete Picture", "Snip Picture", "Change Picture Source...", "",
          "Add Picture...", "Add Caption", "Add 5 Captions", "", "Select All Items", "Put Picture In Background   ",
          "Send To Bottom of Layer", "Picture Properties..."}},
    };
    for (const auto& [menu, texts] : menus) {
        SCOPED_TRACE(texts.front());
        EXPECT_EQ(Texts(*menu), texts);
        // Each item, separators included, adds 14 to a fixed 30: 8 items on the canvas menu give
        // 142, 4 on the tab strip 86, 12 for captions 198 and 14 for pictures 226.
        EXPECT_EQ(menu->Height(), 14 * int32_t(texts.size()) + 30);
        EXPECT_FALSE(menu->MyForm().Composed().isNull()) << "laid out with the menu pictures";
        EXPECT_FALSE(menu->MyForm().isVisible());
    }
    // Laid out, the style's pictures are released again.
    EXPECT_FALSE(Popups().CanvasPopup().MyStyle()->BackgroundImage());
}

TEST_F(PopupMenusTest, MenusPopAtThePressAndHideWhenAnotherWindowBecomesActive)
{
    // Away from the screen's corner, window and screen coordinates differ, so a menu placed with
    // unconverted coordinates would fail the position check.
    window->move(40, 30);
    window->show();
    // The expected points are worked out when the table is built, before the first click. For
    // elements, the label's position on the canvas plus the press point within the label is
    // converted to screen coordinates.
    const struct {
        const char* name;
        std::function<void()> rightClick;
        clsPopupMenu& menu;
        QPoint expected;
    } cases[] = {
        {"canvas", [&] { RightClickCanvas({300, 20}); }, Popups().CanvasPopup(),
         window->CanvasWidget().mapToGlobal(QPoint(300, 20))},
        {"caption", [&] { RightClickElement("caption", {5, 6}); }, Popups().CaptionPopup(),
         window->CanvasWidget().mapToGlobal(window->Clicker(Element("caption")->ClickerIndex())->pos() + QPoint(5, 6))},
        {"picture", [&] { RightClickElement("picture", {7, 2}); }, Popups().PicturePopup(),
         window->CanvasWidget().mapToGlobal(window->Clicker(Element("picture")->ClickerIndex())->pos() + QPoint(7, 2))},
        {"tab strip", [&] {
             QTest::mousePress(&window->TabStrip(), Qt::RightButton, {}, QPoint(62, 9));
             QTest::mouseRelease(&window->TabStrip(), Qt::RightButton, {}, QPoint(62, 9));
         },
         Popups().TabStripPopup(), window->TabStrip().mapToGlobal(QPoint(62, 9))},
    };
    QWidget other;
    other.resize(100, 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.rightClick();
        ASSERT_TRUE(c.menu.MyForm().isVisible());
        EXPECT_EQ(c.menu.MyForm().pos(), c.expected);
        // Leaves time for a delayed hide to take effect, so a menu that closed by itself shortly
        // after appearing would be caught.
        QTest::qWait(120);
        EXPECT_TRUE(c.menu.MyForm().isVisible()) << "the menu stays while it is the active window";
        other.show();
        other.activateWindow();
        // Sets the active window inside Qt directly, so the test does not depend on the desktop
        // granting the activation request above.
        QApplication::setActiveWindow(&other);
        // Hiding may come a little later than the change of window, so the condition is polled for
        // up to a second.
        QTRY_VERIFY_WITH_TIMEOUT(!c.menu.MyForm().isVisible(), 1000);
        // Hidden again so that the next menu can become active and the window's activation is a
        // fresh change in each round.
        other.hide();
    }
    // The right button on the canvas took nothing else: no page changed, nothing redrawn.
    EXPECT_EQ(Page().PageElementCount(), 2);
}

TEST_F(PopupMenusTest, TabMenuShowsAndActsOnTheCurrentPageNeverThePlaceholder)
{
    // Appends pages until there are five; they carry no elements, which the last command of this
    // test relies on.
    while (gCurrentAlbum->PageCount() < 5)
        gCurrentAlbum->AddPageAtOrdinal(gCurrentAlbum->PageCount() + 1);
    window->SetPagePlus(3);
    ASSERT_EQ(Page().Ordinal(), 3);
    ShowRecorder recorder(Popups().TabStripPopup());
    const auto rightClickTab = [&](int32_t ordinal) {
        const int w = window->TabStrip().TabMaxWidth();
        // Page tabs start two slots into the strip and scroll with the first visible page. If that
        // is page 1, page 5 is at slot 6 and the press lands at 6 * w + w / 2, the middle of the
        // tab.
        const int tab = ordinal - window->FirstTabOrdinalValue() + 2;
        QTest::mousePress(&window->TabStrip(), Qt::RightButton, {}, QPoint(tab * w + w / 2, 10));
        QTest::mouseRelease(&window->TabStrip(), Qt::RightButton, {}, QPoint(tab * w + w / 2, 10));
    };
    rightClickTab(5);   // another page's tab: the items still name the page shown
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0],
              (std::vector<std::string>{"Add a Page before the Current Page (3)", "Add a Page after the Current Page (3)",
                                        "Delete the Current Page (3)", "Delete Blank Pages"}));
    // A right-click on page 5's tab must not switch to page 5.
    EXPECT_EQ(Page().Ordinal(), 3);
    // With this on, an added page becomes the one shown: adding after page 3 leads to page 4, and
    // it is empty.
    gUniqueInfo.GoToNewPage(true);
    const int32_t before = Passes();
    Choose(Popups().TabStripPopup(), "Add a Page after the Current Page (3)");
    EXPECT_EQ(gCurrentAlbum->PageCount(), 6);
    EXPECT_EQ(Page().Ordinal(), 4);
    EXPECT_EQ(Page().PageElementCount(), 0);

    // Adding before page 4 gives the new page ordinal 4 and pushes the old one to 5, so the
    // ordinal shown stays 4 while the count grows to 7.
    rightClickTab(4);
    Choose(Popups().TabStripPopup(), "Add a Page before the Current Page (4)");
    EXPECT_EQ(gCurrentAlbum->PageCount(), 7);
    EXPECT_EQ(Page().Ordinal(), 4);

    // The press is on page 1's tab but the item names page 4, and page 1 must survive: it holds
    // the only elements, as the final check confirms.
    rightClickTab(1);
    Choose(Popups().TabStripPopup(), "Delete the Current Page (4)");
    EXPECT_EQ(gCurrentAlbum->PageCount(), 6);

    rightClickTab(1);
    Choose(Popups().TabStripPopup(), "Delete Blank Pages");
    // Of the six pages left, five have no elements and go.
    EXPECT_EQ(gCurrentAlbum->PageCount(), 1);
    EXPECT_EQ(Page().PageElementCount(), 2) << "page 1 with its elements stays";
    for (const auto& texts : recorder.shown)
        for (const std::string& t : texts)
            EXPECT_EQ(t.find("3333"), std::string::npos) << t;
    // The page commands redraw through the pages they show.
    EXPECT_GT(Passes(), before);
}

// Declared ahead because the two types need each other: ItemCase's check takes the fixture, and
// the fixture has ItemCase as its parameter type.
class PopupItemTest;

// One menu item and what choosing it must do. The name becomes the test's name, so it has to be
// unique and made of letters and digits. The redraw flag is checked both ways: false means no
// drawing pass may happen.
struct ItemCase {
    const char* name;
    const char* menu;     // "canvas", "caption" or "picture": which right-click opens it
    const char* text;
    bool redraw;
    // Checks the effect; the page as it stands afterwards.
    std::function<void(PopupItemTest&)> check;
};

// The using-declarations make protected members of the fixture public, since the checks are
// lambdas and free functions outside the class.
class PopupItemTest : public PopupMenusTest, public ::testing::WithParamInterface<ItemCase> {
public:
    using PopupMenusTest::Clip;
    using PopupMenusTest::Element;
    using PopupMenusTest::Page;
    using PopupMenusTest::messages;
    using PopupMenusTest::tools;
    using PopupMenusTest::window;
    // 1 is the lowest element, so with two on the page 2 means on top. The element must exist.
    int32_t TopZOrderOf(const std::string& name) { return Element(name)->ZOrder(); }
};

// The canvas press is at (200, 300); the element presses at their labels' (3, 4).
TEST_P(PopupItemTest, ItemTextRunsItsCommand)
{
    const ItemCase& c = GetParam();
    // Something for the page-wide commands to change: the picture above the caption, or the
    // caption in the background.
    Page().ElementToTopByClickerIndex(Element("picture")->ClickerIndex());
    // With both elements already in the foreground the command would have nothing to change and
    // its check would prove nothing.
    if (std::string(c.text) == "Bring All Items To Foreground")
        Element("caption")->BackgroundFlag(true);
    // A second file with another name, so that the change shows in the clip's FileName. Adding a
    // picture can reuse the existing file, as its check looks only at kind, place and tab calls.
    if (std::string(c.text) == "Change Picture Source...") {
        dialogAnswer = Folder() + "/other.png";
        pictest::WritePicture(dialogAnswer, 64, 48);
    } else if (std::string(c.text) == "Add Picture...") {
        dialogAnswer = picturePath;
    }
    clsPopupMenu* menu = nullptr;
    if (std::string(c.menu) == "canvas") {
        RightClickCanvas({200, 300});
        menu = &Popups().CanvasPopup();
    } else if (std::string(c.menu) == "caption") {
        RightClickElement("caption");
        menu = &Popups().CaptionPopup();
    } else {
        RightClickElement("picture");
        menu = &Popups().PicturePopup();
    }
    // The right-click itself selects and informs the panels. Clearing here, after it, leaves only
    // the command's calls, which the snip case reads by index from 0.
    tools.calls.clear();
    panelClip = nullptr;   // the picture panel holds no picture, or another one
    // Taken after the right-click, so drawing caused by the selection is not credited to the
    // command.
    const int32_t before = Passes();
    Choose(*menu, c.text);
    // Stops here if the menu was not shown or the item was not found, before the checks run on an
    // unchanged page.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Passes() > before, c.redraw);
    c.check(*this);
    // The panels follow the selection after every command of these menus, caption first.
    ASSERT_GE(tools.calls.size(), 2u);
    const std::string& last = tools.calls.back();
    const std::string& beforeLast = tools.calls[tools.calls.size() - 2];
    EXPECT_TRUE(last == "setImageClip" || last == "clearImageClip") << last;
    EXPECT_TRUE(beforeLast == "setCaption" || beforeLast == "clearCaption") << beforeLast;
}

// Where a caption or picture added at the press lands, in canvas pixels from the canvas.
QPoint AddedAt(PopupItemTest& t, const clsPageElement& e)
{
    // Positions are stored in printer twips and scaled to pixels for each axis. A caption is
    // measured by its frame and a picture by its rendered corner.
    const double sx = t.window->PixPerPrnTwipX(), sy = t.window->PixPerPrnTwipY();
    if (e.IsCaption())
        return QPoint(RoundToLong(e.Caption()->FrameLeft() * sx), RoundToLong(e.Caption()->FrameTop() * sy));
    return QPoint(RoundToLong(e.ImageClip()->RenderLeft() * sx), RoundToLong(e.ImageClip()->RenderTop() * sy));
}

std::vector<std::string> SelectedNames(PopupItemTest& t)
{
    // Listed from the lowest element up, so the order of the names also tells the stacking.
    std::vector<std::string> names;
    for (int32_t i = 1; i <= t.Page().PageElementCount(); ++i) {
        auto e = t.Page().PageElementByZOrder(i);
        if (e->IsSelected())
            names.push_back(e->IsPicture() ? "picture" : e->Caption()->Text());
    }
    return names;
}

INSTANTIATE_TEST_SUITE_P(
    Items, PopupItemTest,
    ::testing::Values(
        ItemCase{"CanvasAddCaption", "canvas", "Add Caption", true,
                 [](PopupItemTest& t) {
                     auto top = t.Page().PageElementByZOrder(t.Page().PageElementCount());
                     EXPECT_EQ(top->Caption()->Text(), "New Caption");
                     // The press went from pixels to twips and back, so rounding is allowed for:
                     // the two differences together may be 2, so (201, 301) passes and (202, 301)
                     // does not.
                     EXPECT_LE((AddedAt(t, *top) - QPoint(200, 300)).manhattanLength(), 2);
                     EXPECT_EQ(SelectedNames(t), std::vector<std::string>{"New Caption"});
                     // Adding switches to the caption tab without the "show" form of the call; the
                     // Edit items are the ones that expect "show".
                     EXPECT_EQ(t.tools.Count("toTab Caption"), 1);
                     EXPECT_EQ(t.tools.Count("toTab Caption show"), 0);
                 }},
        ItemCase{"CanvasAdd5Captions", "canvas", "Add 5 Captions", true,
                 [](PopupItemTest& t) {
                     // The two elements from SetUp plus five. Only the last one stays selected,
                     // and the first one lies at the press.
                     EXPECT_EQ(t.Page().PageElementCount(), 7);
                     EXPECT_EQ(SelectedNames(t), std::vector<std::string>{"New Caption 5"});
                     EXPECT_LE((AddedAt(t, *t.Element("New Caption 1")) - QPoint(200, 300)).manhattanLength(), 2);
                 }},
        ItemCase{"CanvasAddPicture", "canvas", "Add Picture...", true,
                 [](PopupItemTest& t) {
                     auto top = t.Page().PageElementByZOrder(t.Page().PageElementCount());
                     ASSERT_TRUE(top->IsPicture());
                     EXPECT_LE((AddedAt(t, *top) - QPoint(200, 300)).manhattanLength(), 2);
                     EXPECT_EQ(t.tools.Count("toTab Picture"), 1);
                     EXPECT_EQ(t.tools.Count("toTab Picture show"), 0);
                 }},
        ItemCase{"CanvasSelectAll", "canvas", "Select All Items", false,
                 [](PopupItemTest& t) {
                     // The caption comes first because the picture was raised above it before the
                     // right-click.
                     EXPECT_EQ(SelectedNames(t), (std::vector<std::string>{"caption", "picture"}));
                 }},
        ItemCase{"CanvasCaptionsToTop", "canvas", "Bring Captions To Top", true,
                 [](PopupItemTest& t) {
                     EXPECT_EQ(t.TopZOrderOf("caption"), 2);
                 }},
        ItemCase{"CanvasAllToForeground", "canvas", "Bring All Items To Foreground", true,
                 [](PopupItemTest& t) {
                     EXPECT_FALSE(t.Element("picture")->BackgroundFlag());
                     EXPECT_FALSE(t.Element("caption")->BackgroundFlag());
                 }},
        ItemCase{"CanvasPageProperties", "canvas", "Page Properties...", false,
                 [](PopupItemTest& t) {
                     ASSERT_EQ(t.messages.size(), 1u);
                     EXPECT_EQ(t.messages[0].first, "Elements  of Page 1");
                 }},
        ItemCase{"CaptionEdit", "caption", "Edit Caption", false,
                 [](PopupItemTest& t) { EXPECT_EQ(t.tools.Count("toTab Caption show"), 1); }},
        ItemCase{"CaptionDuplicate", "caption", "Duplicate Caption", true,
                 [](PopupItemTest& t) {
                     // The copy is looked up by its place on top, since Element("caption") would
                     // find the original below it.
                     EXPECT_EQ(t.Page().PageElementCount(), 3);
                     EXPECT_EQ(t.Page().PageElementByZOrder(3)->Caption()->Text(), "caption");
                     EXPECT_TRUE(t.Page().PageElementByZOrder(3)->IsSelected());
                 }},
        ItemCase{"CaptionDelete", "caption", "Delete Caption", true,
                 [](PopupItemTest& t) {
                     EXPECT_EQ(t.Page().PageElementCount(), 1);
                     EXPECT_EQ(t.Element("caption"), nullptr);
                 }},
        ItemCase{"CaptionAddCaptionAtTheClick", "caption", "Add Caption", true,
                 [](PopupItemTest& t) {
                     // The press was at the helper's default (3, 4) inside the caption's label, so
                     // the new caption is expected there and not at the label's corner.
                     const QLabel* label = t.window->Clicker(t.Element("caption")->ClickerIndex());
                     auto top = t.Element("New Caption");
                     ASSERT_NE(top, nullptr);
                     EXPECT_LE((AddedAt(t, *top) - (label->pos() + QPoint(3, 4))).manhattanLength(), 2);
                 }},
        ItemCase{"CaptionToBottom", "caption", "Send To Bottom of Layer", true,
                 [](PopupItemTest& t) { EXPECT_EQ(t.TopZOrderOf("caption"), 1); }},
        ItemCase{"CaptionProperties", "caption", "Caption Properties...", false,
                 [](PopupItemTest& t) {
                     ASSERT_EQ(t.messages.size(), 1u);
                     EXPECT_EQ(t.messages[0].first, "Properties of Page Element 2 - Caption");
                 }},
        ItemCase{"PictureEdit", "picture", "Edit Picture", false,
                 [](PopupItemTest& t) { EXPECT_EQ(t.tools.Count("toTab Picture show"), 1); }},
        ItemCase{"PictureDuplicate", "picture", "Duplicate Picture", true,
                 [](PopupItemTest& t) {
                     EXPECT_EQ(t.Page().PageElementCount(), 3);
                     EXPECT_TRUE(t.Page().PageElementByZOrder(3)->IsPicture());
                 }},
        ItemCase{"PictureDelete", "picture", "Delete Picture", true,
                 [](PopupItemTest& t) { EXPECT_EQ(t.Element("picture"), nullptr); }},
        // The panel is handed the right-clicked picture before it crops what it holds.
        ItemCase{"PictureSnip", "picture", "Snip Picture", true,
                 [](PopupItemTest& t) {
                     // panelClip was set to null before the command, so the note says
                     // "right-clicked" only if setImageClip handed over this picture first. In the
                     // other order the crop would act on whatever the panel held.
                     ASSERT_GE(t.tools.calls.size(), 2u);
                     EXPECT_EQ(t.tools.calls[0], "setImageClip");
                     EXPECT_EQ(t.tools.calls[1], "pictureCropToPrintable right-clicked");
                 }},
        ItemCase{"PictureChangeSource", "picture", "Change Picture Source...", true,
                 [](PopupItemTest& t) {
                     EXPECT_EQ(t.Clip("picture")->SourceImage().FileName(), "other.png");
                 }},
        ItemCase{"PictureToBottom", "picture", "Send To Bottom of Layer", true,
                 [](PopupItemTest& t) { EXPECT_EQ(t.TopZOrderOf("picture"), 1); }},
        ItemCase{"PictureProperties", "picture", "Picture Properties...", false,
                 [](PopupItemTest& t) {
                     ASSERT_EQ(t.messages.size(), 1u);
                     EXPECT_EQ(t.messages[0].first, "Properties of Page Element 2 - Picture");
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// Right-clicking a background element offers to bring it forward, and the other way round;
// each choice redraws and the next right-click shows the other text.
TEST_F(PopupMenusTest, LayerItemFollowsTheBackgroundMark)
{
    for (const char* noun : {"Caption", "Picture"}) {
        SCOPED_TRACE(noun);
        const std::string name = std::string(noun) == "Caption" ? "caption" : "picture";
        clsPopupMenu& menu = std::string(noun) == "Caption" ? Popups().CaptionPopup() : Popups().PicturePopup();
        // The layer item's place counted from 1 with separators: tenth in the caption menu,
        // twelfth in the picture menu. It changes when items are inserted above it.
        const int32_t layerItem = std::string(noun) == "Caption" ? 10 : 12;
        // The mark is set straight on the element, without a menu command, so the page is drawn
        // again by hand before the click.
        Element(name)->BackgroundFlag(true);
        window->RenderPage();
        RightClickElement(name);
        EXPECT_EQ(menu.Item(layerItem).Text(), std::string("Put ") + noun + " In Foreground");
        int32_t before = Passes();
        Choose(menu, std::string("Put ") + noun + " In Foreground");
        EXPECT_FALSE(Element(name)->BackgroundFlag());
        EXPECT_GT(Passes(), before);

        RightClickElement(name);
        // One trailing space belongs to this text, and the item is chosen by it; the foreground
        // text has none.
        EXPECT_EQ(menu.Item(layerItem).Text(), std::string("Put ") + noun + " In Background ");
        before = Passes();
        Choose(menu, std::string("Put ") + noun + " In Background ");
        EXPECT_TRUE(Element(name)->BackgroundFlag());
        EXPECT_GT(Passes(), before);
        // Puts the element back in the foreground so the next round starts from the same page.
        Element(name)->BackgroundFlag(false);
    }
}

// A text that is no item runs nothing: the element menus still let the panels follow the
// selection and redraw nothing; the tab strip's menu does nothing at all.
TEST_F(PopupMenusTest, UnknownTextRunsNothing)
{
    // Only the selection is wanted from this click; the menu is hidden because the handlers are
    // called directly below.
    RightClickElement("caption");
    Popups().CaptionPopup().MyForm().hide();
    using Handler = void (PictureWindowPopups::*)(const std::string&);
    for (Handler handler : {&PictureWindowPopups::objCanvasPopup_ItemClick, &PictureWindowPopups::objCaptionPopup_ItemClick,
                            &PictureWindowPopups::objPicturePopup_ItemClick}) {
        tools.calls.clear();
        const int32_t before = Passes();
        // Near misses: wrong case, the layer text without its trailing space, and the empty text a
        // separator has. Matching must be exact for all of them to do nothing.
        for (const char* text : {"No Such Item", "add caption", "Put Caption In Background", ""})
            (Popups().*handler)(text);
        EXPECT_EQ(Passes(), before);
        EXPECT_EQ(Page().PageElementCount(), 2);
        // Four texts with two panel calls each, one for the caption and one for the picture.
        EXPECT_EQ(tools.calls.size(), 8u);
        EXPECT_EQ(tools.Count("setCaption"), 4) << "the right-clicked caption stays selected";
    }
    tools.calls.clear();
    const int32_t pages = gCurrentAlbum->PageCount();
    Popups().objTabStripPopup_ItemClick("delete blank pages");
    Popups().objTabStripPopup_ItemClick("No Such Item");
    EXPECT_EQ(gCurrentAlbum->PageCount(), pages);
    EXPECT_TRUE(tools.calls.empty());
    // The layer text without its trailing space went through the handlers above and must not have
    // set the mark.
    EXPECT_FALSE(Element("caption")->BackgroundFlag());
}

}  // namespace
