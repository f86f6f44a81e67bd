// The skinned popup menus: size from the style, placement against the work area, text
// changes, the highlight strips cut from the highlight picture, hover and click, and the
// menu hiding when another window becomes active.

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>

#include "controls/clsPopupMenu.h"
#include "controls/clsPopupStyle.h"
#include "common/ControlsTestSupport.h"

namespace {

// Builds popup menus from a shared style and checks their layout, placement, drawing and mouse
// handling through the form and its item labels. Menu() gives a laid-out but still hidden menu;
// tests then select items directly, or call Popup and send mouse events to the form. Expected
// sizes are worked out from the form's own font and from the staged pictures, so they do not
// depend on the fonts installed. The work area is a global that tests overwrite, so the fixture
// saves it before each test and puts it back afterwards.
class PopupFixture : public ControlsFixture {
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        savedArea_ = gWorkArea;
        style = MakeProgramPopupStyle();
    }
    void TearDown() override
    {
        // Without this, a narrow work area set by one test would move the menus of the tests that
        // follow.
        gWorkArea = savedArea_;
        ControlsFixture::TearDown();
    }

    // Style and items go in before Layout, because the size is fixed there: a later text change
    // does not widen the menu. The caller owns the result.
    std::unique_ptr<clsPopupMenu> Menu(const std::vector<std::string>& texts)
    {
        auto menu = std::make_unique<clsPopupMenu>();
        menu->SetParent(nullptr);
        menu->SetStyle(style);
        for (const std::string& t : texts)
            menu->AppendItem(t);
        menu->Layout();
        return menu;
    }

    // Items count from 1. Empty texts measure 0, so a menu of two empty items is expected to be
    // just 32 wide.
    static int Widest(clsPopupMenu& menu)
    {
        const QFontMetrics m(menu.MyForm().font());
        int w = 0;
        for (int i = 1; i <= menu.ItemCount(); ++i)
            w = std::max(w, m.horizontalAdvance(QString::fromStdString(menu.Item(i).Text())));
        return w;
    }

    std::shared_ptr<clsPopupStyle> style;

private:
    WorkAreaRect savedArea_;
};

// The empty third entry is the separator: its row takes the full height, but its label is hidden
// and it cannot be selected.
const std::vector<std::string> kCanvasMenu = {"Add Pictures", "Add a Caption", "", "Page Properties",
                                              "Print Preview", "Select All"};

TEST_F(PopupFixture, SizeFollowsTheStyle)
{
    for (const auto& texts : {std::vector<std::string>{"One"}, kCanvasMenu,
                              std::vector<std::string>{"", ""}}) {
        auto menu = Menu(texts);
        const int n = int(texts.size());
        // Six items give 14 * 6 + 30 = 114: 13 above the first row and 17 below the last. The 32
        // added to the width is 16 on either side of the labels.
        EXPECT_EQ(menu->Height(), 14 * n + 30);
        EXPECT_EQ(menu->Width(), Widest(*menu) + 32);
        EXPECT_EQ(menu->MyForm().size(), QSize(menu->Width(), menu->Height()));
        for (int i = 1; i <= n; ++i) {
            QLabel* label = menu->Item(i).MyLabel();
            EXPECT_EQ(label->geometry(), QRect(16, 13 + 14 * (i - 1), Widest(*menu), 14));
            // The form has not been shown yet, so isVisible would be false for all labels;
            // isVisibleTo tells whether the label itself is hidden.
            EXPECT_EQ(label->isVisibleTo(&menu->MyForm()), !texts[size_t(i - 1)].empty());
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }
}

TEST_F(PopupFixture, PlacedInsideTheWorkAreasRightAndBottomEdges)
{
    auto menu = Menu(kCanvasMenu);
    const int w = menu->Width(), h = menu->Height();
    gWorkArea = {0, 0, 1000, 700};
    struct Case {
        const char* name;
        QPoint at, expected;
    };
    // The two edges follow different rules. Past the right edge the menu opens to the left of the
    // point: with w = 200, x = 801 would end at 1001, so it goes to 601. Past the bottom it only
    // moves up until it fits: with h = 114, y = 587 becomes 586. Touching an edge exactly counts
    // as fitting.
    const Case cases[] = {
        {"fits", {100, 100}, {100, 100}},
        {"rightOpensLeft", {1000 - w + 1, 100}, {1000 - w + 1 - w, 100}},
        {"bottomMovesUp", {100, 700 - h + 1}, {100, 700 - h}},
        {"bothEdges", {990, 690}, {990 - w, 700 - h}},
        {"exactFitStays", {1000 - w, 700 - h}, {1000 - w, 700 - h}},
        {"leftEdgeMayBePassed", {5, 100}, {5, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        menu->Popup(c.at.x(), c.at.y());
        EXPECT_TRUE(menu->MyForm().isVisible());
        EXPECT_EQ(menu->MyForm().pos(), c.expected);
    }
    // A narrow work area: opened left of a point near its left edge, the menu passes it.
    gWorkArea = {0, 0, w + 10, 700};
    // From x = 20 the menu would end at w + 20, ten past the work area. It opens at 20 - w, which
    // is negative because w is at least 32, and it is not pushed back in.
    menu->Popup(20, 10);
    EXPECT_EQ(menu->MyForm().pos(), QPoint(20 - w, 10));
}

TEST_F(PopupFixture, ChangeItemTextChangesTheFirstMatchOnly)
{
    auto menu = Menu({"Move to Page 3", "Same", "Same"});
    const int width = menu->Width();
    const QRect label1 = menu->Item(1).MyLabel()->geometry();
    menu->ChangeItemText("Move to Page 3", "Move to Page 12 of a much longer text");
    // Items 2 and 3 both read "Same"; the search stops at item 2, so item 3 keeps its text.
    menu->ChangeItemText("Same", "Other");
    menu->ChangeItemText("Unknown", "Nothing");
    // By now only item 3 could match, and the comparison minds the case, so nothing changes.
    menu->ChangeItemText("same", "Case matters");
    EXPECT_EQ(menu->Item(1).Text(), "Move to Page 12 of a much longer text");
    EXPECT_EQ(menu->Item(1).MyLabel()->text(), "Move to Page 12 of a much longer text");
    EXPECT_EQ(menu->Item(2).Text(), "Other");
    EXPECT_EQ(menu->Item(3).Text(), "Same");
    // Laid out once: the size and the label's width stay.
    EXPECT_EQ(menu->Width(), width);
    EXPECT_EQ(menu->Item(1).MyLabel()->geometry(), label1);
}

// Each strip is the tiled highlight picture's rectangle between the left and right edges
// at the item's row; showing it draws exactly that over the composed picture.
TEST_F(PopupFixture, HighlightStripEqualsTheTile)
{
    auto menu = Menu(kCanvasMenu);
    const QImage tile = StagedImage("MnuHilight.jpg");
    // The image starts with undefined pixels; the loops below cover it fully from (0, 0), and
    // QPainter clips the tiles that overhang.
    QImage tiled(menu->Width(), menu->Height(), QImage::Format_RGB32);
    {
        QPainter p(&tiled);
        for (int y = 0; y < tiled.height(); y += tile.height())
            for (int x = 0; x < tiled.width(); x += tile.width())
                p.drawImage(x, y, tile);
    }
    const int left = StagedImage("MnuLeft.png").width(), right = StagedImage("MnuRight.png").width();
    for (int i = 1; i <= menu->ItemCount(); ++i) {
        SCOPED_TRACE(i);
        clsPopupItem& item = menu->Item(i);
        const QRect r(left, 13 + 14 * (i - 1), menu->Width() - left - right, 14);
        EXPECT_EQ(QRect(item.ImgLeft(), item.ImgTop(), item.ImgWidth(), item.ImgHeight()), r);
        // Both sides are brought to RGB32 first, since images of different formats do not compare
        // equal.
        EXPECT_EQ(item.HighlightImage().convertToFormat(QImage::Format_RGB32), tiled.copy(r));
    }
    // The picture without any highlight, used below as the reference for what deselecting must
    // restore.
    const QImage composed = menu->MyForm().Composed().convertToFormat(QImage::Format_RGB32);
    // One pixel in the middle of the first row stands for the tiled background: tiles of 64 repeat
    // from (0, 0), hence the remainders, here row 20.
    EXPECT_EQ(composed.pixel(menu->Width() / 2, 13 + 7), StagedImage("MnuBackground.jpg").pixel(
                                                              (menu->Width() / 2) % 64, (13 + 7) % 64));
    menu->SelectItem(4);
    const QRect r4(left, 13 + 14 * 3, menu->Width() - left - right, 14);
    EXPECT_EQ(menu->MyForm().Shown().copy(r4), tiled.copy(r4));
    EXPECT_EQ(menu->Item(4).MyLabel()->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    // Selecting another item must first undo the old one: row 4 gets back its composed pixels and
    // its black text.
    menu->SelectItem(5);
    EXPECT_EQ(menu->MyForm().Shown().copy(r4), composed.copy(r4));
    EXPECT_EQ(menu->Item(4).MyLabel()->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    menu->ClearSelect(true);
    EXPECT_EQ(menu->MyForm().Shown(), composed);
    EXPECT_EQ(menu->SelectedItem(), nullptr);
}

TEST_F(PopupFixture, HoverHighlightsAndAClickReportsTheTextAfterHiding)
{
    auto menu = Menu(kCanvasMenu);
    gWorkArea = {0, 0, 1280, 1024};
    QSignalSpy clicks(menu.get(), &clsPopupMenu::ItemClick);
    bool hiddenAtClick = false;
    // Visibility is read inside the slot, because after the click the menu is hidden either way
    // and the order could no longer be told.
    QObject::connect(menu.get(), &clsPopupMenu::ItemClick, [&] { hiddenAtClick = !menu->MyForm().isVisible(); });
    menu->Popup(50, 50);
    frmPopupMenu& form = menu->MyForm();
    // Seven below the top of a 14-high row: row 4 gives y = 13 + 42 + 7 = 62.
    const auto rowCentre = [](int i) { return QPoint(40, 13 + 14 * (i - 1) + 7); };

    QTest::mouseMove(&form, rowCentre(2));
    // ASSERT stops the test here, since the next line dereferences the pointer.
    ASSERT_NE(menu->SelectedItem(), nullptr);
    EXPECT_EQ(menu->SelectedItem()->Index(), 2);
    QTest::mouseMove(&form, rowCentre(3));   // the separator
    EXPECT_EQ(menu->SelectedItem(), nullptr);
    // Neither the separator, the frame nor Escape closes the menu or reports a click.
    QTest::mouseClick(&form, Qt::LeftButton, {}, rowCentre(3));
    QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(3, 3));   // the frame
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(clicks.count(), 0);

    QTest::mouseClick(&form, Qt::LeftButton, {}, rowCentre(4));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).value<std::string>(), "Page Properties");
    EXPECT_TRUE(hiddenAtClick);
    // Once the menu is hidden its focus check must stop too, or it would go on running for a
    // closed menu.
    EXPECT_FALSE(form.TimerChkFocus().isActive());

    // The next Popup clears the selection that stayed.
    menu->SelectItem(1);
    menu->Popup(60, 60);
    EXPECT_EQ(menu->SelectedItem(), nullptr);
}

TEST_F(PopupFixture, HiddenWhenAnotherWindowBecomesActive)
{
    auto menu = Menu(kCanvasMenu);
    gWorkArea = {0, 0, 1280, 1024};
    QSignalSpy clicks(menu.get(), &clsPopupMenu::ItemClick);
    QWidget other;
    other.resize(100, 100);
    menu->Popup(50, 50);
    // Time for the focus check to run while the menu is still the active window; it must not close
    // the menu then.
    QTest::qWait(120);
    EXPECT_TRUE(menu->MyForm().isVisible());
    other.show();
    other.activateWindow();
    QApplication::setActiveWindow(&other);
    // Polls for up to a second, so the hiding may come from a later timer event instead of the
    // activation itself.
    QTRY_VERIFY_WITH_TIMEOUT(!menu->MyForm().isVisible(), 1000);
    EXPECT_FALSE(menu->MyForm().TimerChkFocus().isActive());
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(PopupFixture, WithoutGraphicsTheLabelsCarryTheColours)
{
    auto plain = std::make_shared<clsPopupStyle>();
    plain->ItemHeight(14);
    // Colours are packed with red in the lowest byte, then green, then blue: this is (200, 200,
    // 255), and 128 * 65536 below is (0, 0, 128).
    plain->NormalBackColor(200 + 256 * 200 + 65536 * 255);
    plain->ReversedBackColor(128 * 65536);
    plain->ReversedTextColor(0xFFFFFF);
    clsPopupMenu menu;
    menu.SetParent(nullptr);
    menu.SetStyle(plain);
    menu.AppendItem("One");
    menu.AppendItem("Two");
    menu.Layout();
    // Two rows of 14 and nothing more: without graphics the 30 pixels of frame are not added.
    EXPECT_EQ(menu.Height(), 28);
    EXPECT_TRUE(menu.Item(1).MyLabel()->autoFillBackground());
    menu.SelectItem(2);
    EXPECT_EQ(menu.Item(2).MyLabel()->palette().color(QPalette::Window), QColor(0, 0, 128));
    EXPECT_EQ(menu.Item(1).MyLabel()->palette().color(QPalette::Window), QColor(200, 200, 255));
    EXPECT_TRUE(menu.Item(2).HighlightImage().isNull());
}

TEST_F(PopupFixture, StyleLoadsAndReleasesItsTenPictures)
{
    std::vector<std::string> loaded;
    // The observer captures the local list by reference, so the previous one is put back as soon
    // as the style is made.
    const auto previous = SetProgramGraphicObserver([&](const std::string& f) { loaded.push_back(f); });
    auto s = MakeProgramPopupStyle();
    SetProgramGraphicObserver(previous);
    // The order of loading is compared too, not only the set of names.
    EXPECT_EQ(loaded, (std::vector<std::string>{"MnuBackground.jpg", "MnuHilight.jpg", "MnuTopLeft.png",
                                                "MnuTopRight.png", "MnuBottomLeft.png", "MnuBottomRight.png",
                                                "MnuLeft.png", "MnuRight.png", "MnuTop.png", "MnuBottom.png"}));
    EXPECT_TRUE(s->UseGraphics());
    ASSERT_TRUE(s->TopImage());
    s->ClearGraphics();
    EXPECT_FALSE(s->TopImage());
    EXPECT_FALSE(s->BackgroundImage());
    // Releasing the pictures leaves the setting on, so UseGraphics does not tell whether pictures
    // are present.
    EXPECT_TRUE(s->UseGraphics());
}

} // namespace
