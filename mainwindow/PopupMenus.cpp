/*
 * Builds the right-click menus of the canvas, tab strip, captions and pictures, and carries out
 * the chosen items. A right click brings the changeable item texts up to date, then pops the menu
 * up at the press; the menu's click signal comes back with the item's text, and the handler picks
 * the command by comparing that text. The stored texts are therefore both labels and keys, and
 * must match what the menu holds. SetPopups has to run before the first right click, because menus
 * are built from the texts it sets.
 */
#include "mainwindow/PopupMenus.h"

#include <QWidget>

#include "controls/clsPopupMenu.h"
#include "controls/clsPopupStyle.h"
#include "frame/modCallStack.h"
#include "mainwindow/ElementCommands.h"
#include "mainwindow/PageCommands.h"
#include "mainwindow/PictureAdding.h"
#include "mainwindow/PropertyReports.h"
#include "mainwindow/frmLoading.h"
#include "mainwindow/frmMain.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"
#include "model/clsUniqueInfo.h"
#include "output/ProgramGlobals.h"
#include "output/WindowServices.h"
#include "platform/SSPage.h"

namespace {

const char* const kTabBefore = "Add a Page before the Current Page (";
const char* const kTabAfter = "Add a Page after the Current Page (";
const char* const kTabDelete = "Delete the Current Page (";
// Holds the place of the page number until the menu first pops up.
const char* const kPageNumberPlaceholder = "3333";

std::string TabItemText(const char* start, const std::string& number)
{
    // For page 7 the first label becomes "Add a Page before the Current Page (7)".
    return start + number + ")";
}

// The layer item's text: the background mark is set by the item that ends in a space.
std::string LayerText(const char* noun, bool inBackground)
{
    // The text names where the element would go, not where it is. The click handlers compare
    // against this exact result, trailing space included.
    return inBackground ? std::string("Put ") + noun + " In Foreground" : std::string("Put ") + noun + " In Background ";
}

}  // namespace

PictureWindowPopups::PictureWindowPopups(frmMain& window) : window_(window) {}

// Defined here because destroying the menu pointers needs the full clsPopupMenu type, which this
// source includes.
PictureWindowPopups::~PictureWindowPopups() = default;

// The first menu creates the shared style; later ones only take its graphics again, because they
// were cleared after the previous layout. The items must all be appended before Layout, and the
// graphics cleared only after it.
std::unique_ptr<clsPopupMenu> PictureWindowPopups::BuildMenu(std::initializer_list<std::string> items)
{
    // The style's graphics are held only while a menu is laid out.
    if (!objPopupStyle)
        objPopupStyle = MakeProgramPopupStyle();
    else
        objPopupStyle->SetGraphics();
    auto menu = std::make_unique<clsPopupMenu>();
    menu->SetParent(nullptr);
    menu->SetStyle(objPopupStyle);
    for (const std::string& text : items)
        menu->AppendItem(text);
    menu->Layout();
    objPopupStyle->ClearGraphics();
    return menu;
}

// The pointer is passed by reference so that the menu made here stays in its member. The items
// count only on the first call: later changes to a stored text reach the menu through
// ChangeItemText alone.
clsPopupMenu& PictureWindowPopups::Made(std::unique_ptr<clsPopupMenu>& menu, std::initializer_list<std::string> items,
                                        void (PictureWindowPopups::*onClick)(const std::string&))
{
    if (!menu) {
        menu = BuildMenu(items);
        // Connected once, together with the building, so a click runs its handler once however
        // often the menu is popped up. The lambda uses this object, and the connection ends when
        // the menu is destroyed.
        QObject::connect(menu.get(), &clsPopupMenu::ItemClick,
                         [this, onClick](const std::string& text) { (this->*onClick)(text); });
    }
    return *menu;
}

void PictureWindowPopups::SetPopups()
{
    Traced("frmMain.SetPopups", [&] {
        // The menus themselves are built when first popped up.
        SplashMessage("Popup Menus");
        SplashMessage("Background Menu");
        SplashMessage("Tab Strip Menu");
        // These texts go into the menu when it is built and are what the first renumbering looks
        // for, so they must not change in between.
        TabMenuBeforeText = TabItemText(kTabBefore, kPageNumberPlaceholder);
        TabMenuAfterText = TabItemText(kTabAfter, kPageNumberPlaceholder);
        TabMenuDeleteText = TabItemText(kTabDelete, kPageNumberPlaceholder);
        // The layer items start two spaces longer than their longest text, so that the width
        // laid out once holds either text.
        SplashMessage("Caption Menu");
        // Starts as the longer of the two texts plus padding; the first right click on a caption
        // replaces it with the real one.
        CaptionMenuLayerText = LayerText("Caption", false) + "  ";
        SplashMessage("Picture Menu");
        PictureMenuLayerText = LayerText("Picture", false) + "  ";
    });
}

clsPopupMenu& PictureWindowPopups::CanvasPopup()
{
    return Made(objCanvasPopup,
                {"Add Picture...", "Add Caption", "Add 5 Captions", "", "Select All Items", "Bring Captions To Top",
                 "Bring All Items To Foreground", "Page Properties..."},
                &PictureWindowPopups::objCanvasPopup_ItemClick);
}

clsPopupMenu& PictureWindowPopups::TabStripPopup()
{
    return Made(objTabStripPopup, {TabMenuBeforeText, TabMenuAfterText, TabMenuDeleteText, "Delete Blank Pages"},
                &PictureWindowPopups::objTabStripPopup_ItemClick);
}

clsPopupMenu& PictureWindowPopups::CaptionPopup()
{
    return Made(objCaptionPopup,
                {"Edit Caption", "Duplicate Caption", "Delete Caption", "", "Add Picture...", "Add Caption",
                 "Add 5 Captions", "", "Select All Items", CaptionMenuLayerText, "Send To Bottom of Layer",
                 "Caption Properties..."},
                &PictureWindowPopups::objCaptionPopup_ItemClick);
}

clsPopupMenu& PictureWindowPopups::PicturePopup()
{
    return Made(objPicturePopup,
                {"Edit Picture", "Duplicate Picture", "Delete Picture", "Snip Picture", "Change Picture Source...", "",
                 "Add Picture...", "Add Caption", "Add 5 Captions", "", "Select All Items", PictureMenuLayerText,
                 "Send To Bottom of Layer", "Picture Properties..."},
                &PictureWindowPopups::objPicturePopup_ItemClick);
}

// ---- popping ----

void PictureWindowPopups::PopupAt(clsPopupMenu& menu, const QWidget& control, QPoint at)
{
    // The press is relative to the given widget, while the menu is placed in screen coordinates.
    const QPoint screen = control.mapToGlobal(at);
    menu.Popup(screen.x(), screen.y());
}

// Looks the element up by the clicker index of the last press, on the current page. Callers use
// the result without a test, so that index must belong to an element of this page.
std::shared_ptr<clsPageElement> PictureWindowPopups::ClickedElement() const
{
    return window_.CurrentPage()->PageElementByClickerIndex(window_.ClickIndexValue());
}

// The item is found by its old text, so the menu is changed first and the stored text after it;
// the other way round the old label could no longer be found. An element in the background gets
// "Put Caption In Foreground", one in the foreground "Put Caption In Background ".
void PictureWindowPopups::UpdateLayerText(clsPopupMenu& menu, std::string& stored, const char* noun)
{
    const std::string text = LayerText(noun, ClickedElement()->BackgroundFlag());
    menu.ChangeItemText(stored, text);
    stored = text;
}

void PictureWindowPopups::CanvasRightClick()
{
    Traced("frmMain.CanvasRightClick", [&] { PopupAt(CanvasPopup(), window_.CanvasWidget(), window_.CanvasPress()); });
}

void PictureWindowPopups::CaptionRightClick()
{
    Traced("frmMain.CaptionRightClick", [&] {
        // Asking for the menu builds it if needed, still with the padded text, so the first change
        // finds its item.
        UpdateLayerText(CaptionPopup(), CaptionMenuLayerText, "Caption");
        PopupAt(CaptionPopup(), window_.CanvasWidget(), window_.ClickPress());
    });
}

void PictureWindowPopups::PictureRightClick()
{
    Traced("frmMain.PictureRightClick", [&] {
        UpdateLayerText(PicturePopup(), PictureMenuLayerText, "Picture");
        PopupAt(PicturePopup(), window_.CanvasWidget(), window_.ClickPress());
    });
}

void PictureWindowPopups::TabStripRightClick()
{
    Traced("frmMain.TabStripRightClick", [&] {
        // Always the page on the canvas, whichever tab was pressed.
        const std::string number = std::to_string(window_.CurrentPage()->Ordinal());
        // The same order as for the layer texts: change the menu, then store. On page 7 the label
        // with 3333 becomes the one with 7; a later click on page 8 looks for 7 and writes 8. The
        // first call also builds the menu, while all three texts still hold the placeholder.
        const auto renumber = [&](std::string& stored, const char* start) {
            const std::string text = TabItemText(start, number);
            TabStripPopup().ChangeItemText(stored, text);
            stored = text;
        };
        renumber(TabMenuBeforeText, kTabBefore);
        renumber(TabMenuAfterText, kTabAfter);
        renumber(TabMenuDeleteText, kTabDelete);
        PopupAt(TabStripPopup(), window_.TabStrip(), window_.TabPress());
    });
}

// ---- commands ----

bool PictureWindowPopups::AddOrSelectCommand(const std::string& text, QPoint press, bool& redraw)
{
    const auto selectNewCaption = [&] {
        clsPage& page = *window_.CurrentPage();
        page.UnSelectAll();
        // The highest z-order is the newest element, so after "Add 5 Captions" only the fifth is
        // selected.
        page.PageElementByZOrder(page.PageElementCount())->SelectIt();
        if (gUniqueInfo.AutoTab())
            GetToolWindow().toTab(ToolTab::Caption, false);
        redraw = true;
    };
    if (text == "Add Picture...") {
        // No redraw is asked for, since AddPicturesToPage renders the page itself once a picture
        // was added. The panel switch below happens even after Cancel.
        CommonDialogAddPictures(window_.Calls(), press.x(), press.y());
        if (gUniqueInfo.AutoTab())
            GetToolWindow().toTab(ToolTab::Picture, false);
    } else if (text == "Add Caption") {
        AddCaption(window_.Calls(), "New Caption", press.x(), press.y());
        selectNewCaption();
    } else if (text == "Add 5 Captions") {
        Add5Captions(window_.Calls(), press.x(), press.y());
        selectNewCaption();
    } else if (text == "Select All Items") {
        window_.PageSelectAll();
    } else {
        return false;
    }
    return true;
}

// The common end of the three element menus. The panels are refreshed even without a redraw,
// because an item such as "Select All Items" changes the selection only.
void PictureWindowPopups::FinishElementCommand(bool redraw)
{
    if (redraw)
        window_.RenderPage();
    if (clsPage* page = window_.CurrentPage()) {
        page->RefreshCaptionTab();
        page->RefreshPictureTab();
    }
}

void PictureWindowPopups::objCanvasPopup_ItemClick(const std::string& text)
{
    Traced("frmMain.objCanvasPopup_ItemClick", [&] {
        bool redraw = false;
        // The empty branch is intended: the shared command has already done its work, and the rest
        // of the chain is skipped.
        if (AddOrSelectCommand(text, window_.CanvasPress(), redraw)) {
        } else if (text == "Bring Captions To Top") {
            window_.CaptionsToTop();
            redraw = true;
        } else if (text == "Bring All Items To Foreground") {
            // Clears the background marks of the page's elements, so it affects more than the
            // selected ones.
            window_.CurrentPage()->ClearBackground();
            redraw = true;
        } else if (text == "Page Properties...") {
            PageProperties(window_.CurrentPage()->Ordinal());
        }
        FinishElementCommand(redraw);
    });
}

void PictureWindowPopups::objTabStripPopup_ItemClick(const std::string& text)
{
    Traced("frmMain.objTabStripPopup_ItemClick", [&] {
        // Read before any command runs, since inserting or deleting can change which page is
        // current. From page 3, "before" inserts at 3 and "after" at 4.
        const int32_t ordinal = window_.CurrentPage()->Ordinal();
        // Compared with the stored texts, not fixed ones, because the labels carry the page number
        // written at the last right click.
        if (text == TabMenuBeforeText)
            AddNewPages(window_.Calls(), ordinal, 1);
        else if (text == TabMenuAfterText)
            AddNewPages(window_.Calls(), ordinal + 1, 1);
        else if (text == TabMenuDeleteText)
            DeleteCurrentPage(window_.Calls());
        else if (text == "Delete Blank Pages")
            DeleteBlankPages(window_.Calls());
    });
}

void PictureWindowPopups::objCaptionPopup_ItemClick(const std::string& text)
{
    Traced("frmMain.objCaptionPopup_ItemClick", [&] {
        bool redraw = false;
        // Taken once at the start, so the whole command works on the element that was pressed.
        const int32_t index = window_.ClickIndexValue();
        if (AddOrSelectCommand(text, window_.ClickPress(), redraw)) {
        } else if (text == "Edit Caption") {
            GetToolWindow().toTab(ToolTab::Caption, true);
        } else if (text == "Duplicate Caption") {
            DuplicatePageElement(window_.Calls(), index);
            redraw = true;
        } else if (text == "Delete Caption") {
            DeleteRightClickedElement(window_.Calls(), index);
            redraw = true;
        } else if (text == LayerText("Caption", false) || text == LayerText("Caption", true)) {
            // Choosing "Put Caption In Background " makes the comparison true and sets the mark;
            // the foreground text makes it false and clears it.
            ClickedElement()->BackgroundFlag(text == LayerText("Caption", false));
            redraw = true;
        } else if (text == "Send To Bottom of Layer") {
            // Changes the order within the element's layer; the background mark is left to the
            // item above.
            window_.CurrentPage()->ElementToBotByClickerIndex(index);
            redraw = true;
        } else if (text == "Caption Properties...") {
            CaptionProperties(*ClickedElement());
        }
        FinishElementCommand(redraw);
    });
}

void PictureWindowPopups::objPicturePopup_ItemClick(const std::string& text)
{
    Traced("frmMain.objPicturePopup_ItemClick", [&] {
        bool redraw = false;
        const int32_t index = window_.ClickIndexValue();
        if (AddOrSelectCommand(text, window_.ClickPress(), redraw)) {
        } else if (text == "Edit Picture") {
            GetToolWindow().toTab(ToolTab::Picture, true);
        } else if (text == "Duplicate Picture") {
            DuplicatePageElement(window_.Calls(), index);
            redraw = true;
        } else if (text == "Delete Picture") {
            DeleteRightClickedElement(window_.Calls(), index);
            redraw = true;
        } else if (text == "Snip Picture") {
            // The panel crops the picture it holds: it is handed the right-clicked one first.
            GetToolPanels().setImageClip(ClickedElement()->ImageClip().get(), false);
            // Must follow the handover above, otherwise the crop would work on whatever picture
            // the panel held before.
            GetToolWindow().pictureCropToPrintable();
            redraw = true;
        } else if (text == "Change Picture Source...") {
            // The page is redrawn whatever the outcome of the dialog, as no result is looked at.
            CommonDialogChangeImage(window_.Calls(), index);
            redraw = true;
        } else if (text == LayerText("Picture", false) || text == LayerText("Picture", true)) {
            // Works as for captions: the text with the trailing space sets the mark, the other
            // clears it.
            ClickedElement()->BackgroundFlag(text == LayerText("Picture", false));
            redraw = true;
        } else if (text == "Send To Bottom of Layer") {
            window_.CurrentPage()->ElementToBotByClickerIndex(index);
            redraw = true;
        } else if (text == "Picture Properties...") {
            PictureProperties(*ClickedElement());
        }
        FinishElementCommand(redraw);
    });
}
