#pragma once
// The picture window's four right-click menus: the empty canvas (the background menu), the
// page tab strip, a caption and a picture. They share one style, are each built when first
// popped up and live as long as the window. A right-button click pops the matching menu at the
// pointer; the chosen item's text is the command it runs. The tab strip's first three items
// carry the current page's number and the element menus' layer item says whether the
// right-clicked element goes to the background or back to the foreground: both are brought
// up to date before the menu shows.

#include <QPoint>
#include <cstdint>
#include <memory>
#include <string>

class QWidget;
class clsPageElement;
class clsPopupMenu;
class clsPopupStyle;
class frmMain;

class PictureWindowPopups {
public:
    explicit PictureWindowPopups(frmMain& window);
    ~PictureWindowPopups();

    // Names each menu on the splash and sets the texts their items start with; the menus are
    // built when first asked for.
    void SetPopups();

    // Pop the matching menu at the press that opened it.
    void CanvasRightClick();
    void CaptionRightClick();
    void PictureRightClick();
    void TabStripRightClick();

    // The menus' item handlers: text is the clicked item's text.
    void objCanvasPopup_ItemClick(const std::string& text);
    void objTabStripPopup_ItemClick(const std::string& text);
    void objCaptionPopup_ItemClick(const std::string& text);
    void objPicturePopup_ItemClick(const std::string& text);

    // The menus, each built at its first use.
    clsPopupMenu& CanvasPopup();
    clsPopupMenu& TabStripPopup();
    clsPopupMenu& CaptionPopup();
    clsPopupMenu& PicturePopup();

private:
    // A new top-level menu of the shared style with those items, laid out.
    std::unique_ptr<clsPopupMenu> BuildMenu(std::initializer_list<std::string> items);
    // The menu, built with those items and its click handler if it is not yet.
    clsPopupMenu& Made(std::unique_ptr<clsPopupMenu>& menu, std::initializer_list<std::string> items,
                       void (PictureWindowPopups::*onClick)(const std::string&));
    // The menu's top-left corner on the screen pixel under a press at `at` on `control`.
    static void PopupAt(clsPopupMenu& menu, const QWidget& control, QPoint at);
    // Brings the layer item up to the right-clicked element's background mark.
    void UpdateLayerText(clsPopupMenu& menu, std::string& stored, const char* noun);
    // The commands the background, caption and picture menus share: adding at a press
    // position and selecting everything. True when the text was one of them.
    bool AddOrSelectCommand(const std::string& text, QPoint press, bool& redraw);
    // The element whose hit label was right-clicked (a fatal error when it is gone).
    std::shared_ptr<clsPageElement> ClickedElement() const;
    // Redraws when asked and lets the caption and picture panels follow the selection.
    void FinishElementCommand(bool redraw);

    frmMain& window_;
    std::shared_ptr<clsPopupStyle> objPopupStyle;
    std::unique_ptr<clsPopupMenu> objCanvasPopup;
    std::unique_ptr<clsPopupMenu> objTabStripPopup;
    std::unique_ptr<clsPopupMenu> objCaptionPopup;
    std::unique_ptr<clsPopupMenu> objPicturePopup;
    std::string TabMenuBeforeText, TabMenuAfterText, TabMenuDeleteText;
    std::string CaptionMenuLayerText;
    std::string PictureMenuLayerText;
};
