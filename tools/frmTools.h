#pragma once
// The tool window: a borderless window of 400 x 570 pixels cut into a row of seven tab tops
// above a body with bevelled corners. It holds the seven panels stacked at one place, one
// visible at a time; the tab icons and the Help, Minimize and Close buttons lie in front of
// them. It sees every key before the control that has the focus (the hot keys), and F1
// opens the help at the visible tab's context.
//
// A panel is made and set up when it is first shown or first used: the album panel, shown at
// start, with the window's load, each other one at its first switch or call. Until then what
// others ask of it is answered as its set-up would answer it (a panel set up later shows the
// state it finds), so a panel nobody opens costs neither start-up time nor memory.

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

    // The load: size, place, outline, icons and buttons, each tab's name told on the splash in
    // tab order, the album panel set up, the album tab shown, the place again.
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

    // The panels, each made and set up at its first use.
    ctlAlbumTool* psfrmAlbumTool();
    ctlPageTool* psfrmPageTool();
    ctlPictureTool* psfrmPictureTool();
    ctlCaptionTool* psfrmCaptionTool();
    ctlAlignTool* psfrmAlignTool();
    ctlFXTool* psfrmFXTool();
    ctlPrintTool* psfrmPrintingTool();
    ToolPanel* Panel(ToolTab tab);
    // The panel if it has been made, else null: for calls that only bring its display up to
    // date, which its set-up does anyway.
    template <class PanelType>
    PanelType* IfMade(ToolTab tab) const
    {
        return static_cast<PanelType*>(panels_[static_cast<size_t>(tab)]);
    }
    // The page's selection changed: the page panel's buttons that act on it follow.
    void SelectionChanged();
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

    // Makes the panel of the tab, hidden, and sets it up as the load would have.
    void MakePanel(ToolTab tab);

    // Null until made.
    std::array<ToolPanel*, 7> panels_{};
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
