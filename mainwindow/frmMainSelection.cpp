// The picture window's hit labels and selection: a label per element, its selection outline,
// the sizing handles, the presses on labels and canvas, and the selection commands.

#include "mainwindow/frmMain.h"

#include "dialogs/frmConfirm.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "mainwindow/PopupMenus.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"
#include "model/clsUniqueInfo.h"
#include "output/WindowServices.h"
#include "output/modUtilities.h"

using namespace mainwindow_detail;

namespace {

// Hit labels and selection outlines are handed out in pairs under one index that starts at 1, and
// are hidden and reused rather than destroyed. Colours are packed with red in the lowest byte. A
// press on a label records the click, takes the sizing handles away and changes the selection
// through the current page; the release drops a drag or opens a menu. SizerClickerIndex names the
// label the handles belong to, and a finished resize is turned from pixels into page units for
// that element.
uint32_t ColorRef(int r, int g, int b)
{
    return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16);
}

} // namespace

// Gives null outside 1 to ClickerCount, but a freed, hidden label is still returned;
// ClickerIsInUse tells the two apart.
QLabel* frmMain::Clicker(int32_t index) const
{
    return index >= 1 && index <= ClickerCount ? lblClicker[index] : nullptr;
}

// Follows the same index rule as Clicker, since label and outline share their index.
QWidget* frmMain::Selector(int32_t index) const
{
    return index >= 1 && index <= ClickerCount ? shpSelector[index] : nullptr;
}

bool frmMain::ClickerIsInUse(int32_t index) const
{
    return index >= 1 && index <= ClickerCount && ClickerInUse[index];
}

int32_t frmMain::AllocClicker()
{
    return Traced("frmMain.AllocClicker", [&] {
        int32_t index = 0;
        // The lowest free index wins, so after FreeAllClickers the next request gets 1 if any pair
        // exists.
        for (int32_t i = 1; i <= ClickerCount; ++i)
            if (!ClickerInUse[i]) {
                index = i;
                break;
            }
        if (index == 0) {
            // The count goes up before the label is made, because the label takes it as its own
            // index. The three lists must already hold an unused slot 0, so that with 3 pairs the
            // new entries land at 4.
            ++ClickerCount;
            ClickerInUse.push_back(false);
            lblClicker.push_back(new ClickerLabel(*this, ClickerCount, picCanvas));
            shpSelector.push_back(new ShapeOutline(picCanvas));
            index = ClickerCount;
        }
        ClickerLabel* label = lblClicker[index];
        label->setProperty("tag", QStringLiteral("TargetLabel"));
        // Only the label is shown here; the outline stays hidden, and the label's place is left to
        // the caller.
        label->show();
        shpSelector[index]->SetBorder(2, ColorRef(gUniqueInfo.SelectRed(), gUniqueInfo.SelectGreen(),
                                                  gUniqueInfo.SelectBlue()));
        ClickerInUse[index] = true;
        return index;
    });
}

// Nothing is deleted: the pair stays in the lists for AllocClicker to hand out again. An index out
// of range is ignored.
void frmMain::FreeClicker(int32_t index)
{
    if (index < 1 || index > ClickerCount)
        return;
    ClickerInUse[index] = false;
    lblClicker[index]->hide();
    shpSelector[index]->hide();
}

void frmMain::FreeAllClickers()
{
    for (int32_t i = 1; i <= ClickerCount; ++i)
        FreeClicker(i);
}

// The list owns the shape. The plain pointer stays good while the list grows, because the list
// moves its unique_ptrs and not the shapes. The canvas paints the shapes in the order they were
// asked for.
SizerShape* frmMain::NextShape()
{
    ++UtilityShapeCount;
    sizerShapes_.push_back(std::make_unique<SizerShape>(picCanvas));
    return sizerShapes_.back().get();
}

void frmMain::SetSelectOption()
{
    Traced("frmMain.SetSelectOption", [&] {
        // Red 255, green 128 and blue 0 pack to 0x0080FF.
        const uint32_t color = ColorRef(gUniqueInfo.SelectRed(), gUniqueInfo.SelectGreen(), gUniqueInfo.SelectBlue());
        objImageSizer->SetColor(int32_t(color));
        // Free outlines are coloured too, so the loop needs no test for use.
        for (int32_t i = 1; i <= ClickerCount; ++i)
            shpSelector[i]->SetBorder(2, color);
    });
}

// Forgetting the index as well as hiding the handles keeps a later UnlockPage from bringing them
// back; LockPage leaves the index alone for that purpose.
void frmMain::RemoveSizer()
{
    SizerClickerIndex = -1;
    objImageSizer->DeActivate();
}

void frmMain::SetSizerToImage(int32_t index)
{
    SizerClickerIndex = index;
    PlaceSizer();
}

// The old handles go first in every case, so an index without a label, such as -1, or a locked
// page leaves none on show. The label's geometry serves as it is, because labels are children of
// the canvas.
void frmMain::PlaceSizer()
{
    objImageSizer->DeActivate();
    QLabel* label = Clicker(SizerClickerIndex);
    // A locked page keeps its element the handles are meant for; they come back once unlocked.
    if (!label || CanvasLocked())
        return;
    objImageSizer->PlaceAllShapes(label->x(), label->y(), label->width(), label->height());
    objImageSizer->PlaceAllGrabbers();
    objImageSizer->Activate();
}

void frmMain::lblClicker_MouseDown(int32_t index, int32_t button, int32_t shift, int32_t x, int32_t y)
{
    Traced("frmMain.lblClicker_MouseDown", [&] {
        if (RenderInProgress())
            return;
        QLabel* label = Clicker(index);
        ClickButton = button;
        ClickShift = shift;
        // The press arrives relative to the label and is kept relative to the canvas: 15 within a
        // label at x 120 is stored as 135.
        ClickX = label ? label->x() + x : x;
        ClickY = label ? label->y() + y : y;
        ClickIndex = index;
        // No drag is armed until the selection below allows it; 0 is no label's index.
        dragIndex_ = 0;
        std::shared_ptr<clsPageElement> element = objCurrentPage->PageElementByClickerIndex(index);
        RemoveSizer();
        if (!element)
            return;
        auto selectOnly = [&] {
            objCurrentPage->UnSelectAll();
            element->SelectIt();
            objCurrentPage->ElementToTopByClickerIndex(index);
        };
        // A right press selects this element alone, so the menu opened on release applies to it,
        // and arms no drag.
        if (button == 2) {
            selectOnly();
        } else if (button == 1 && !ClickShiftDown() && !ClickCtrlDown()) {
            selectOnly();
            dragIndex_ = index;
        } else if (button == 1) {
            // With Shift or Ctrl held the press toggles the element and leaves the others as they
            // are. Taking it out of the selection ends here, without raising it or arming a drag.
            if (element->IsSelected()) {
                element->UnSelectIt();
                return;
            }
            element->SelectIt();
            objCurrentPage->ElementToTopByClickerIndex(index);
            dragIndex_ = index;
        }
    });
}

// The drop comes before the click. The click is passed on for every button, and lblClicker_Click
// itself lets only the right one through.
void frmMain::lblClicker_MouseUp(int32_t index, int32_t button, QPoint global)
{
    if (button == 1 && dragIndex_ == index)
        DropDraggedClicker(index, global);
    lblClicker_Click(index);
}

void frmMain::lblClicker_Click(int32_t index)
{
    Traced("frmMain.lblClicker_Click", [&] {
        // The button tested is the one stored by the press, since the click itself carries none.
        if (RenderInProgress() || ClickButton != 2)
            return;
        std::shared_ptr<clsPageElement> element = objCurrentPage->PageElementByClickerIndex(index);
        if (!element)
            return;
        if (element->IsCaption())
            popups_->CaptionRightClick();
        else
            popups_->PictureRightClick();
    });
}

void frmMain::picCanvas_MouseDown(int32_t button, int32_t, int32_t x, int32_t y)
{
    Traced("frmMain.picCanvas_MouseDown", [&] {
        CanvasButton = button;
        CanvasX = x;
        CanvasY = y;
        // The panels are cleared only if something was selected, so a press on an empty canvas
        // with no selection leaves them alone.
        if (objCurrentPage && objCurrentPage->CountSelected() > 0) {
            objCurrentPage->UnSelectAll();
            GetToolPanels().clearCaption();
            GetToolPanels().clearImageClip();
        }
    });
}

void frmMain::picCanvas_Click()
{
    if (CanvasButton == 2 && popups_)
        popups_->CanvasRightClick();
}

// A pointer still confined when it moves over the canvas is set free here.
void frmMain::picCanvas_MouseMove()
{
    if (gCursorClipped)
        ReleaseCursorClip();
}

void frmMain::PageUnSelectAll()
{
    Traced("frmMain.PageUnSelectAll", [&] {
        objCurrentPage->UnSelectAll();
        GetToolPanels().clearCaption();
        GetToolPanels().clearImageClip();
    });
}

// Unselecting first keeps captions chosen earlier out of the result, and the caption panel is
// emptied to match.
void frmMain::PageSelectPictures()
{
    Traced("frmMain.PageSelectPictures", [&] {
        objCurrentPage->UnSelectAll();
        objCurrentPage->SelectPictures();
        GetToolPanels().clearCaption();
        objCurrentPage->RefreshPictureTab();
    });
}

// The mirror of PageSelectPictures: the picture panel is emptied and the caption tab refreshed.
void frmMain::PageSelectCaptions()
{
    Traced("frmMain.PageSelectCaptions", [&] {
        objCurrentPage->UnSelectAll();
        objCurrentPage->SelectCaptions();
        GetToolPanels().clearImageClip();
        objCurrentPage->RefreshCaptionTab();
    });
}

void frmMain::PageSelectAll()
{
    Traced("frmMain.PageSelectAll", [&] {
        objCurrentPage->SelectAll();
        objCurrentPage->RefreshCaptionTab();
        objCurrentPage->RefreshPictureTab();
    });
}

void frmMain::CaptionsToTop()
{
    Traced("frmMain.CaptionsToTop", [&] { objCurrentPage->CaptionsToTop(); });
}

void frmMain::DeleteAllSelected()
{
    Traced("frmMain.DeleteAllSelected", [&] {
        // The lock is tested here too, so the command has no effect on a locked page however it
        // was called.
        if (CanvasLocked())
            return;
        const int32_t n = objCurrentPage->CountSelected();
        if (n == 0)
            return;
        // The question is asked only when the option is on and at least two elements are selected;
        // a single one goes without it.
        if (gUniqueInfo.ConfMultiDel() && n >= 2 && !frmConfirm::ConfirmMultiDelete())
            return;
        GetProgressWindow().startOperation();
        GetProgressWindow().setMessage("Deleting Marked Page Elements.");
        // The panels let go of the selected elements before these are deleted.
        GetToolPanels().clearImageClip();
        GetToolPanels().clearCaption();
        objCurrentPage->DeleteSelectedElements();
        RenderPage();
        GetProgressWindow().endOperation();
        ShowWindow();
    });
}

void frmMain::objImageSizer_ReSizeDone(int32_t left, int32_t top, int32_t width, int32_t height)
{
    (void)height;
    try {
        if (SizerClickerIndex < 1)
            RaiseError(-1, "Clicker Index below 1", "frmMain.objImageSizer_ReSizeDone");
        QLabel* label = Clicker(SizerClickerIndex);
        // Width alone decides: with the width unchanged nothing is moved or resized, and the
        // height is not used at all.
        if (!label || width == label->width())
            return;
        objImageSizer->DeActivate();
        picCanvas->repaint();
        // Pixels become page units by division: a left of 150 at 0.05 pixels per unit is 3000. The
        // move is skipped when the corner stayed in place, as when the right edge was dragged.
        if (top != label->y() || left != label->x())
            objCurrentPage->ElementToXYByClickerIndex(SizerClickerIndex,
                                                      RoundToLong(left / objCurrentSize->ScrPixPerPrnTwipX()),
                                                      RoundToLong(top / objCurrentSize->ScrPixPerPrnTwipY()));
        GetToolWindow().pictureExternalSetWidth(width / objCurrentSize->ScrPixPerPrnTwipX());
    } catch (...) {
        // A failed resize takes the handles and the selection away and redraws; no report.
        RemoveSizer();
        if (objCurrentPage) {
            objCurrentPage->UnSelectAll();
            RenderPage();
            objCurrentPage->RefreshCaptionTab();
            objCurrentPage->RefreshPictureTab();
        }
    }
}
