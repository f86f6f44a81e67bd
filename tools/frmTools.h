#pragma once
// The tool window: a borderless window of 400 x 570 pixels cut into a row of seven tab tops
// above a body with bevelled corners. It holds the seven panels stacked at one place, one
// visible at a time; the tab icons and the Help, Minimize and Close buttons lie in front of
// them. It sees every key before the control that has the focus (the hot keys), and F1
// opens the help at the visible tab's context.

#include <QPolygon>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "output/WindowServices.h"

class ToolPanel;
class ctlAlbumTool;
class ctlPageTool;
class ctlPictureTool;
class ctlCaptionTool;
class ctlAlignTool;
class ctlFXTool;
class ctlPrintTool;
class ctlPushButton;
class ctlVLImage;

// In a namespace of its own: the utilities program has a window of the same name, and the
// test programs link both.
namespace vlpa {

class frmTools : public QWidget {
    Q_OBJECT
public:
    explicit frmTools(QWidget* parent = nullptr);
    ~frmTools() override;

    // The load: size, place, outline, icons and buttons, the panels set up in tab order (the
    // splash told each tab's name), their units, the album tab shown, the place again.
    void Form_Load(const std::function<void(const std::string&)>& splashMessage = {});
    void Form_Unload();

    void ToAlbumTab(bool show) { ToTab(ToolTab::Album, show); }
    void ToPageTab(bool show) { ToTab(ToolTab::Page, show); }
    void ToPictureTab(bool show) { ToTab(ToolTab::Picture, show); }
    void ToCaptionTab(bool show) { ToTab(ToolTab::Caption, show); }
    void ToAlignTab(bool show) { ToTab(ToolTab::Align, show); }
    void ToFXTab(bool show) { ToTab(ToolTab::FX, show); }
    void ToPrintingTab(bool show) { ToTab(ToolTab::Printing, show); }
    void ToTab(ToolTab tab, bool show);
    // "Album" ... "Printing"; "" until the first switch.
    const std::string& CurrentTab() const { return currentTab_; }
    // The help context of the visible tab.
    int32_t HelpContext() const { return helpContext_; }

    // The panel instances.
    ctlAlbumTool* psfrmAlbumTool() const { return album_; }
    ctlPageTool* psfrmPageTool() const { return page_; }
    ctlPictureTool* psfrmPictureTool() const { return picture_; }
    ctlCaptionTool* psfrmCaptionTool() const { return caption_; }
    ctlAlignTool* psfrmAlignTool() const { return align_; }
    ctlFXTool* psfrmFXTool() const { return fx_; }
    ctlPrintTool* psfrmPrintingTool() const { return printing_; }
    ToolPanel* Panel(ToolTab tab) const { return panels_[static_cast<size_t>(tab)]; }
    ctlVLImage* Icon(ToolTab tab) const { return icons_[static_cast<size_t>(tab)]; }
    ctlPushButton* HelpButton() const { return help_; }
    ctlPushButton* MinimizeButton() const { return minimize_; }
    ctlPushButton* CloseButton() const { return close_; }

    // The outline's 78 vertices, in pixels of the window.
    static QPolygon WindowPolygon();
    void SetWindowPolygon();

    // Shows the window and brings it to the front.
    void ShowWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void HideCurrentPanel();
    // The hot keys of a key that reaches the window's controls; the key goes on.
    void PreviewKey(QKeyEvent* event);

    ctlAlbumTool* album_;
    ctlPageTool* page_;
    ctlPictureTool* picture_;
    ctlCaptionTool* caption_;
    ctlAlignTool* align_;
    ctlFXTool* fx_;
    ctlPrintTool* printing_;
    std::array<ToolPanel*, 7> panels_;
    std::array<ctlVLImage*, 7> icons_{};
    ctlPushButton* help_;
    ctlPushButton* minimize_;
    ctlPushButton* close_;
    std::string currentTab_;
    int32_t helpContext_ = 0;
};

}  // namespace vlpa

using vlpa::frmTools;

// The program's one tool window: made and loaded once at start-up (after the picture window),
// which registers it and its panels (output/WindowServices.h); unloaded at the end, which puts
// back what was registered before.
frmTools* LoadToolWindow(const std::function<void(const std::string&)>& splashMessage = {});
void UnloadToolWindow();
// The loaded tool window, or null.
frmTools* LoadedToolWindow();
// Registers the tool window's interface before the window is loaded (its load and unload).
void RegisterToolWindow();
