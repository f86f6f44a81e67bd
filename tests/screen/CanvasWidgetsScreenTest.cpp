// The canvas's small windows on a real screen: a popup menu with an item under the mouse,
// each confirmation question and the shape picker. Each is kept in screenshots/ for a person
// to look at.

#include <QApplication>
#include <QTimer>

#include "controls/clsPopupMenu.h"
#include "controls/clsPopupStyle.h"
#include "dialogs/frmConfirm.h"
#include "dialogs/frmPickShape.h"
#include "imaging/clsByteArrayImage.h"
#include "output/clsButtonFace.h"
#include "common/ScreenTestSupport.h"

namespace {

using CanvasWidgetsOnScreen = ScreenFixture;

// Shows the menu for real, moves the real pointer over it and compares the screen with the item's
// own highlight image, so layout, mouse tracking and painting are tested together.
TEST_F(CanvasWidgetsOnScreen, PopupMenuWithAHighlightedItem)
{
    GetWorkArea();
    auto style = MakeProgramPopupStyle();
    clsPopupMenu menu;
    menu.SetParent(nullptr);
    menu.SetStyle(style);
    for (const char* t : {"Add Pictures", "Add a Caption", "Add 5 Captions", "", "Page Properties", "Print Preview",
                          "Select All", "", "Lock Page", "Delete This Page"})
        menu.AppendItem(t);
    menu.Layout();
    style->ClearGraphics();
    menu.Popup(60, 60);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu.MyForm()));
    // The height works out as 13 + 56 + 7 = 76. The point only has to land on some item, since the
    // checks below use whichever one SelectedItem() reports.
    QTest::mouseMove(&menu.MyForm(), QPoint(40, 13 + 14 * 4 + 7));
    // Gives the event loop time to deliver the move and repaint. Grabbing at once could catch the
    // menu without its highlight.
    QTest::qWait(200);
    ASSERT_NE(menu.SelectedItem(), nullptr);
    const QImage screen = GrabScreen();
    const QImage shown = screen.copy(QRect(menu.MyForm().pos(), menu.MyForm().size()));
    Keep(shown, "popup_menu.png");
    // The strip of the item under the mouse shows where it was cut from.
    const clsPopupItem& item = *menu.SelectedItem();
    // The grab was cropped to the menu, so the item's position counts from the menu's corner. Both
    // sides are read as RGB32, since pixel values with a different alpha would not compare equal.
    EXPECT_EQ(shown.pixel(item.ImgLeft() + 2, item.ImgTop() + 1),
              item.HighlightImage().convertToFormat(QImage::Format_RGB32).pixel(2, 1));
}

TEST_F(CanvasWidgetsOnScreen, EveryConfirmationQuestion)
{
    struct Q {
        const char* file;
        // A plain function pointer, so the lambdas below cannot capture and carry their arguments
        // as literals.
        bool (*ask)();
    };
    const Q questions[] = {
        {"confirm_delete_album.png", [] { return frmConfirm::ConfirmDeleteAlbum("Our long summer holidays by the sea in the south of France"); }},
        {"confirm_delete_page.png", [] { return frmConfirm::ConfirmDeletePage(); }},
        {"confirm_delete_format.png", [] { return frmConfirm::ConfirmDeleteFormat(); }},
        {"confirm_multi_delete.png", [] { return frmConfirm::ConfirmMultiDelete(); }},
        {"confirm_move_items.png", [] { return frmConfirm::ConfirmMoveItems(12); }},
        {"confirm_show_tutorial.png", [] { return frmConfirm::ConfirmShowTutorial(); }},
    };
    for (const Q& q : questions) {
        SCOPED_TRACE(q.file);
        // Must be set before asking: ask() blocks in the dialog's own event loop, and this timer
        // fires inside it. Capturing q by reference is sound because the loop waits for ask() to
        // return.
        QTimer::singleShot(300, qApp, [&] {
            auto* form = qobject_cast<frmConfirm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            const QImage screen = GrabScreen();
            Keep(screen.copy(QRect(form->pos(), form->size())), q.file);
            const QRect ok(form->pbutOK().Left(), form->pbutOK().Top(), 88, 25);
            Expect(screen, {{"OK", form, ok, "FXSetMattingWidth", 5}}, 'R');
            // Escape closes the dialog and lets ask() return, and it must count as a no, which the
            // check below expects.
            QTest::keyClick(form, Qt::Key_Escape);
        });
        EXPECT_FALSE(q.ask());
    }
}

TEST_F(CanvasWidgetsOnScreen, ShapePicker)
{
    LoadButtonFace();
    PlaceToolWindow(QPoint(40, 20));
    clsByteArrayImage background;
    background.Load("ShapesDialog.jpg");
    auto face = std::make_shared<clsButtonFace>();
    face->Load("ShapeLarge");
    frmPickShape& picker = PickShapeForm::Get();
    // Returns while the picker is still showing, unlike the confirmations, so the test can wait
    // and grab in a straight line without a timer.
    picker.PickShape(background, face);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    QTest::qWait(200);
    Keep(GrabScreen().copy(QRect(picker.pos(), picker.size())), "shape_picker.png");
    // The picker goes before the shared button face is freed and while the local background still
    // exists. The reference above is not used after this.
    PickShapeForm::Unload();
    FreeButtonFace();
}

} // namespace
