// The picture window's drag and drop of elements: a hit label pressed with the left button
// is dragged until its button is released. While it moves, an outline of the element follows
// the pointer, painted by the canvas over its page image (no redraw of the page). The widget
// under the release point decides the drop: a hit label or the empty canvas moves the
// pressed element by the pointer's travel; a page tab moves the selection to that page;
// anything else ends the drag with nothing more done.

#include <QApplication>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/frmConfirm.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "imaging/ScreenTwips.h"
#include "mainwindow/frmMain.h"
#include "model/clsAlbum.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"
#include "model/clsUniqueInfo.h"
#include "output/ProgramGlobals.h"
#include "output/WindowServices.h"
#include "platform/SSPage.h"

using mainwindow_detail::ClickerLabel;

namespace {

// Only the window's hit labels are dragged onto its drop targets.
bool IsHitLabel(QWidget* source)
{
    return dynamic_cast<ClickerLabel*>(source) != nullptr;
}

} // namespace

void frmMain::lblClicker_MouseMove(int32_t index, QPoint global)
{
    if (dragIndex_ == 0 || dragIndex_ != index)
        return;
    const QLabel* label = Clicker(index);
    if (!label)
        return;
    const QPoint at = picCanvas->mapFromGlobal(global);
    dragOutline_->Resize(label->width(), label->height());
    dragOutline_->Move(label->x() + at.x() - ClickX, label->y() + at.y() - ClickY);
    dragOutline_->SetVisible(true);
}

void frmMain::EndClickerDrag()
{
    dragIndex_ = 0;
    dragOutline_->SetVisible(false);
}

void frmMain::DropDraggedClicker(int32_t index, QPoint global)
{
    QWidget* source = Clicker(index);
    EndClickerDrag();
    QWidget* target = QApplication::widgetAt(global);
    if (!target || target->window() != this)
        return;
    if (auto* label = dynamic_cast<ClickerLabel*>(target)) {
        const QPointF at = label->mapFromGlobal(QPointF(global));
        lblClicker_DragDrop(label->index, source, at.x(), at.y());
    } else if (target == picCanvas) {
        const QPointF at = picCanvas->mapFromGlobal(QPointF(global));
        picCanvas_DragDrop(source, at.x(), at.y());
    } else if (target == SSPage_) {
        const QPointF at = SSPage_->mapFromGlobal(QPointF(global));
        SSPage_DragDrop(source, at.x(), at.y());
    }
}

void frmMain::lblClicker_DragDrop(int32_t index, QWidget* source, double x, double y)
{
    Traced("frmMain.lblClicker_DragDrop", [&] {
        const QLabel* label = Clicker(index);
        if (!IsHitLabel(source) || !label)
            return;
        DropX = RoundToLong(label->x() + x);
        DropY = RoundToLong(label->y() + y);
        EndClickerDrag();
        DropPageElement();
    });
}

void frmMain::picCanvas_DragDrop(QWidget* source, double x, double y)
{
    Traced("frmMain.picCanvas_DragDrop", [&] {
        if (!IsHitLabel(source))
            return;
        DropX = RoundToLong(x);
        DropY = RoundToLong(y);
        EndClickerDrag();
        DropPageElement();
    });
}

// Moves the pressed element (only it, however many are selected) by the travel from the
// press to the drop, unclamped; a drop where it was pressed completes a click. Either way
// the page is redrawn and the panels follow the selection.
void frmMain::DropPageElement()
{
    Traced("frmMain.DropPageElement", [&] {
        const double dx = (DropX - ClickX) / objCurrentSize->ScrPixPerPrnTwipX();
        const double dy = (DropY - ClickY) / objCurrentSize->ScrPixPerPrnTwipY();
        const std::shared_ptr<clsPageElement> element = objCurrentPage->PageElementByClickerIndex(ClickIndex);
        if (dx != 0 || dy != 0)
            objCurrentPage->ElementToXYByClickerIndex(ClickIndex, RoundToLong(element->PELeft() + dx),
                                                      RoundToLong(element->PETop() + dy));
        RenderPage();
        if (gUniqueInfo.AutoTab()) {
            ToolWindowInterface& tools = GetToolWindow();
            const std::string tab = tools.currentTab();
            if (!element->IsPicture()) {
                if (tab != "Align")
                    tools.toTab(ToolTab::Caption, false);
            } else if (tab != "Align" && tab != "FX") {
                tools.toTab(ToolTab::Picture, false);
            }
        }
        objCurrentPage->RefreshCaptionTab();
        objCurrentPage->RefreshPictureTab();
    });
}

QRect frmMain::LineDropBounds() const
{
    return QRectF(lineDrop_.p1(), lineDrop_.p2()).normalized().toAlignedRect().adjusted(-2, -2, 2, 2);
}

void frmMain::SSPage_DragDrop(QWidget* source, double x, double)
{
    Traced("frmMain.SSPage_DragDrop", [&] {
        if (!IsHitLabel(source))
            return;
        EndClickerDrag();
        // The tab under the point, counted in whole twips as the strip measures its tabs.
        const int32_t xTwips = RoundToLong(x * gTwipsPerPixelX);
        const int32_t tabTwips = std::max(1, RoundToLong(SSPage_->TabMaxWidth() * double(gTwipsPerPixelX)));
        const int32_t t = xTwips < 0 ? -1 : xTwips / tabTwips;
        if (t < 2 || t > SSPage_->Tabs() - 3)
            return;
        const int32_t target = FirstTabOrdinal + t - 2;
        if (target == objCurrentPage->Ordinal()) {
            ExplainSamePage();
            return;
        }
        if (gUniqueInfo.ConfirmElMove() && !frmConfirm::ConfirmMoveItems(target))
            return;
        // The line from the drag's start up to the canvas's top edge shows while the move runs.
        lineDrop_ = QLineF(ClickX, ClickY, x, 0);
        lineDropVisible_ = true;
        picCanvas->repaint(LineDropBounds());
        MoveSelectedToPage(target);
        lineDropVisible_ = false;
        picCanvas->update(LineDropBounds());
        RenderPage();
        GetToolPanels().clearCaption();
        GetToolPanels().clearImageClip();
    });
}

void frmMain::MoveSelectedToPage(int32_t ordinal)
{
    Traced("frmMain.MoveSelectedToPage", [&] {
        const int32_t target = std::clamp(ordinal, 1, std::max(1, gCurrentAlbum->PageCount()));
        if (target == objCurrentPage->Ordinal()) {
            ExplainSamePage();
            return;
        }
        std::vector<int32_t> ids;
        const int32_t n = objCurrentPage->SelectedIDArray(ids);
        if (n == 0) {
            ShowMessageBox("Velmora Explanation", "There were no Selected Page Elements to move.");
            return;
        }
        const std::shared_ptr<clsPage> page = gCurrentAlbum->PageByOrdinal(target);
        int32_t pictures = page->CountPictures();
        int32_t skipped = 0;
        std::vector<int32_t> moving;
        for (int32_t i = 1; i <= n; ++i) {
            const int32_t id = ids[size_t(i)];
            if (objCurrentPage->PageElementByID(id)->IsPicture() && ++pictures > MaxPicturesPerPage) {
                ++skipped;
                continue;
            }
            moving.push_back(id);
        }
        if (!moving.empty())
            objCurrentPage->MoveElementsToPage(moving, *page);
        if (skipped > 0)
            ShowMessageBox("Velmora Explanation",
                           "There is a limit of " + std::to_string(MaxPicturesPerPage) + " Pictures per page. Page " +
                               std::to_string(target) + " has reached that limit. As a result, " +
                               std::to_string(skipped) + " Pictures were not moved to that page.");
    });
}
