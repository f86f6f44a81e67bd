/*
 * Holds the tool window with its seven tab panels and connects it to the rest of the program.
 * LoadToolWindow creates the window, registers it and runs Form_Load; UnloadToolWindow takes it
 * down again. Only the album panel is made at load, and Panel makes the others when they are first
 * needed. ToTab swaps the visible panel, using currentTab_ to know which one to hide. Other
 * windows reach it through ToolWindowCalls and ToolPanelsCalls, whose calls either make a missing
 * panel or pass it by, depending on whether the panel can catch up later.
 */
#include "tools/frmTools.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegion>
#include <QTextEdit>
#include <memory>
#include <optional>

#include "controls/ctlPushButton.h"
#include "controls/ctlVLImage.h"
#include "frame/FrameServices.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "model/clsPage.h"
#include "output/modKeyboard.h"
#include "output/modUtilities.h"
#include "tools/ctlAlbumTool.h"
#include "tools/ctlAlignTool.h"
#include "tools/ctlCaptionTool.h"
#include "tools/ctlFXTool.h"
#include "tools/ctlPageTool.h"
#include "tools/ctlPictureTool.h"
#include "tools/ctlPrintTool.h"

namespace {

// The name doubles as the value of currentTab_, so names must be unique. Rows are found by the
// numeric value of ToolTab, so the table and the enum must keep the same order.
struct TabRow {
    const char* name;
    int32_t helpContext;
    const char* icon;
    const char* toolTip;
    const char* splash;
};

// The tabs in tab order.
constexpr TabRow kTabs[] = {
    {"Album", 201, "AlbumIcon.png", "Album Tab", "Album Tab"},
    {"Page", 702, "PageIcon.png", "Page Tab", "Page Tab"},
    {"Picture", 401, "PictureIcon.png", "Picture Tab", "Picture Tab"},
    {"Caption", 301, "CaptionIcon.png", "Caption Tab", "Caption Tab"},
    {"Align", 951, "AlignIcon.png", "Align Tab", "Align Tab"},
    {"FX", 501, "FXIcon.png", "Special Effects Tab", "FX Tab"},
    {"Printing", 601, "PrintingIcon.png", "Printing and Options Tab", "Printing Tab"},
};

const TabRow& Row(ToolTab tab)
{
    return kTabs[static_cast<size_t>(tab)];
}

// The single owner of the tool window; null means that none is loaded.
std::unique_ptr<frmTools>& TheToolWindow()
{
    static std::unique_ptr<frmTools> window;
    return window;
}

}  // namespace

namespace vlpa {

// Makes the child widgets but no panels; Form_Load gives them faces and positions.
frmTools::frmTools(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), help_(new ctlPushButton(this)),
      minimize_(new ctlPushButton(this)), close_(new ctlPushButton(this))
{
    setObjectName("frmTools");
    setWindowTitle("Velmora Tools");
    for (size_t k = 0; k < icons_.size(); ++k)
        icons_[k] = new ctlVLImage(this);
    // Installed on the application, so key presses are seen before the control they are meant for,
    // whichever child has the focus.
    qApp->installEventFilter(this);
}

frmTools::~frmTools()
{
    // The application outlives this window, so the filter is taken off here.
    qApp->removeEventFilter(this);
}

// Dresses the window, connects the icons and buttons, and ends on the album tab. It expects the
// window to be registered already, as LoadToolWindow arranges, because the panels' set-up may call
// back through the interfaces.
void frmTools::Form_Load(const std::function<void(const std::string&)>& splashMessage)
{
    Traced("frmTools.Form_Load", [&] {
        resize(ToolPanel::kWidth, ToolPanel::kHeight);
        PlaceToolAndPictureWindows(*this);
        setAutoFillBackground(true);
        QPalette back = palette();
        back.setColor(QPalette::Window, QColor(0, 255, 255));
        setPalette(back);
        SetWindowPolygon();

        for (size_t k = 0; k < icons_.size(); ++k) {
            const TabRow& row = kTabs[k];
            icons_[k]->setObjectName(QString("vli") + row.name + "Icon");
            icons_[k]->setToolTip(row.toolTip);
            // Icons stand 55 pixels apart from 9, so the third is at 9 + 110 = 119. WindowPolygon
            // uses the same figures for the tab outlines, and the two must be changed together.
            icons_[k]->CtlSetup(0, 9 + 55 * static_cast<int32_t>(k), row.icon);
            icons_[k]->raise();
            // Copied into the handler by value, so each icon keeps its own tab after the loop
            // moves on.
            const auto tab = static_cast<ToolTab>(k);
            connect(icons_[k], &ctlVLImage::Click, this, [this, tab] { ToTab(tab, true); });
        }
        const struct {
            ctlPushButton* button;
            int32_t left;
            const char* face;
            const char* toolTip;
        } buttons[] = {{help_, 351, "OtherHelp", "Help"},
                       {minimize_, 365, "OtherMinimize", "Minimize"},
                       {close_, 379, "OtherClose", "Exit"}};
        for (const auto& b : buttons) {
            b.button->setObjectName(b.face);
            b.button->setToolTip(b.toolTip);
            b.button->ButtonSetup(41, b.left, b.face, "png");
            b.button->raise();
        }
        // Posts a key press to this window instead of opening help directly, so the button follows
        // the same path as the keyboard.
        connect(help_, &ctlPushButton::Click, this, [this] { PostKeyDown(this, 112); });
        connect(minimize_, &ctlPushButton::Click, this, [] { GetPictureWindow().minimizeApp(); });
        // Uses the program's own ending when one has been supplied, and otherwise ends the process
        // at once.
        connect(close_, &ctlPushButton::Click, this, [] {
            if (GetFrameServices().endProgram)
                GetFrameServices().endProgram();
            else
                EndProcessAtOnce(0);
        });

        // The album panel shows first; every other panel is set up when first shown or used.
        for (size_t k = 0; k < std::size(kTabs); ++k) {
            if (splashMessage)
                splashMessage(kTabs[k].splash);
            if (static_cast<ToolTab>(k) == ToolTab::Album)
                MakePanel(ToolTab::Album);
        }
        // With no current tab, the switch below cannot be mistaken for one to the tab already
        // showing.
        currentTab_.clear();
        ToAlbumTab(true);
        PlaceToolAndPictureWindows(*this);
    });
}

void frmTools::Form_Unload()
{
    // Only a picture panel that was really made has anything to unload; asking through Panel would
    // build one just to close it.
    if (ctlPictureTool* picture = IfMade<ctlPictureTool>(ToolTab::Picture))
        picture->PseudoFormUnLoad();
}

// Makes the panel if need be, as do the six accessors below, so none of them is a plain read. The
// cast holds because MakePanel puts exactly this type in this slot.
ctlAlbumTool* frmTools::psfrmAlbumTool()
{
    return static_cast<ctlAlbumTool*>(Panel(ToolTab::Album));
}

ctlPageTool* frmTools::psfrmPageTool()
{
    return static_cast<ctlPageTool*>(Panel(ToolTab::Page));
}

ctlPictureTool* frmTools::psfrmPictureTool()
{
    return static_cast<ctlPictureTool*>(Panel(ToolTab::Picture));
}

ctlCaptionTool* frmTools::psfrmCaptionTool()
{
    return static_cast<ctlCaptionTool*>(Panel(ToolTab::Caption));
}

ctlAlignTool* frmTools::psfrmAlignTool()
{
    return static_cast<ctlAlignTool*>(Panel(ToolTab::Align));
}

ctlFXTool* frmTools::psfrmFXTool()
{
    return static_cast<ctlFXTool*>(Panel(ToolTab::FX));
}

ctlPrintTool* frmTools::psfrmPrintingTool()
{
    return static_cast<ctlPrintTool*>(Panel(ToolTab::Printing));
}

// Makes the panel on first request and returns the same one afterwards. Code that must not create
// a panel uses IfMade instead.
ToolPanel* frmTools::Panel(ToolTab tab)
{
    if (!panels_[static_cast<size_t>(tab)])
        MakePanel(tab);
    return panels_[static_cast<size_t>(tab)];
}

// A page panel not made yet misses nothing, because MakePanel checks the selection when it builds
// one.
void frmTools::SelectionChanged()
{
    if (ctlPageTool* page = IfMade<ctlPageTool>(ToolTab::Page))
        page->CheckSelected();
}

// Creates a panel and brings it up to date with what happened before it existed. The window is its
// Qt parent and deletes it, so panels_ holds plain pointers.
void frmTools::MakePanel(ToolTab tab)
{
    ToolPanel* panel = nullptr;
    switch (tab) {
    case ToolTab::Album: panel = new ctlAlbumTool(this); break;
    case ToolTab::Page: panel = new ctlPageTool(this); break;
    case ToolTab::Picture: panel = new ctlPictureTool(this); break;
    case ToolTab::Caption: panel = new ctlCaptionTool(this); break;
    case ToolTab::Align: panel = new ctlAlignTool(this); break;
    case ToolTab::FX: panel = new ctlFXTool(this); break;
    case ToolTab::Printing: panel = new ctlPrintTool(this); break;
    }
    // Known before its set-up, which may ask the other panels about it.
    panels_[static_cast<size_t>(tab)] = panel;
    panel->setGeometry(0, 0, ToolPanel::kWidth, ToolPanel::kHeight);
    // Set up out of sight: it shows when its tab is switched to.
    panel->hide();
    panel->PseudoFormLoad();
    // Units come after PseudoFormLoad, which builds the controls, and before the picture sizes are
    // announced.
    panel->SetupUnits();
    if (tab == ToolTab::Picture)
        static_cast<ctlPictureTool*>(panel)->NotifySizeChange();
    // The selection may have changed since the start: the buttons that act on it say so.
    if (tab == ToolTab::Page)
        static_cast<ctlPageTool*>(panel)->CheckSelected();
}

// The window's outline: a body 400 pixels wide with seven rounded tabs on top. Each tab spans 51
// pixels in steps of 55, so the first runs from 9 to 60 and the last from 339 to 390.
QPolygon frmTools::WindowPolygon()
{
    QPolygon p;
    p << QPoint(0, 42) << QPoint(3, 39);
    for (int k = 0; k < 7; ++k) {
        const int x = 9 + 55 * k;
        p << QPoint(x, 39) << QPoint(x, 4) << QPoint(x + 1, 2) << QPoint(x + 2, 1) << QPoint(x + 4, 0)
          << QPoint(x + 47, 0) << QPoint(x + 49, 1) << QPoint(x + 50, 2) << QPoint(x + 51, 4) << QPoint(x + 51, 39);
    }
    p << QPoint(396, 39) << QPoint(400, 42) << QPoint(400, 566) << QPoint(396, 570) << QPoint(3, 570)
      << QPoint(0, 566);
    return p;
}

void frmTools::SetWindowPolygon()
{
    // The mask cuts the frameless window to this outline; pixels outside it are neither drawn nor
    // clickable.
    Traced("frmTools.SetWindowPolygon", [&] { setMask(QRegion(WindowPolygon(), Qt::OddEvenFill)); });
}

void frmTools::ShowWindow()
{
    show();
    raise();
}

// Switches panels in a fixed order: select a lone object, show the new panel, hide the old one,
// then record the new name. With show false the tab changes without bringing the window forward.
void frmTools::ToTab(ToolTab tab, bool show)
{
    const TabRow& row = Row(tab);
    // Already on this tab: at most the window is raised, and the automatic selection below does
    // not run again.
    if (currentTab_ == row.name) {
        if (show)
            ShowWindow();
        return;
    }
    // These tabs work on a selection. If the page holds exactly one fitting object and none is
    // selected, it is selected for the user; with two or more the choice is left open.
    if (tab == ToolTab::Picture || tab == ToolTab::FX || tab == ToolTab::Caption) {
        if (clsPage* page = GetPictureWindow().currentPage()) {
            if (tab == ToolTab::Caption) {
                if (page->CountCaptions() == 1 && page->CountCaptionsSelected() == 0) {
                    page->SelectCaptions();
                    page->RefreshCaptionTab();
                }
            } else if (page->CountPictures() == 1 && page->CountPicturesSelected() == 0) {
                page->SelectPictures();
                page->RefreshPictureTab();
            }
        }
    }
    ToolPanel* panel = Panel(tab);
    // At the bottom of the stack the new panel lies under the icons, the window buttons and the
    // old panel, so it comes into view only when the old one is hidden.
    panel->lower();
    // Rendered before the panel is shown, so it does not first appear with an outdated image.
    if (tab == ToolTab::Picture)
        psfrmPictureTool()->RenderImage();
    panel->show();
    if (tab == ToolTab::Album && isVisible())
        psfrmAlbumTool()->FocusToList();
    // Must come before currentTab_ changes, because the old panel is found by that name;
    // afterwards this would hide the panel just shown.
    HideCurrentPanel();
    helpContext_ = row.helpContext;
    if (show)
        ShowWindow();
    currentTab_ = row.name;
}

// An empty currentTab_ matches no row, so the first switch hides nothing.
void frmTools::HideCurrentPanel()
{
    for (size_t k = 0; k < panels_.size(); ++k)
        if (currentTab_ == kTabs[k].name && panels_[k])
            panels_[k]->hide();
}

// Opens help for the tab last switched to; other keys go on to Qt's usual handling.
void frmTools::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpContext(helpContext_);
        return;
    }
    QWidget::keyPressEvent(event);
}

// Looks at key presses for this window without consuming them here. Qt offers an unaccepted key to
// the parents in turn and each offer passes this filter, so with the focus in an edit field only
// the edit's own turn counts, not those of its panel or the window.
bool frmTools::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->window() == this) {
            // Each key once: at the control that has the focus, or at the window when the
            // focus is elsewhere.
            const QWidget* focus = QApplication::focusWidget();
            const bool first = (focus && focus->window() == this) ? w == focus : w == this;
            if (first)
                PreviewKey(static_cast<QKeyEvent*>(event));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmTools::PreviewKey(QKeyEvent* event)
{
    modKeyboard::HandleHotKey(*event);
}

}  // namespace vlpa

namespace {

// The tool window as the picture window, the start-up and the dialogs see it: the loaded
// window's members, nothing while none is loaded.
class ToolWindowCalls final : public ToolWindowInterface {
public:
    // No report (a null pointer) makes an empty function: the load then tells no splash.
    void load(SplashReport splash) override { LoadToolWindow(splash); }
    void unload() override { UnloadToolWindow(); }
    void show() override { Each([](frmTools& t) { t.ShowWindow(); }); }
    void hide() override { Each([](frmTools& t) { t.hide(); }); }
    void setEnabled(bool enabled) override { Each([&](frmTools& t) { t.setEnabled(enabled); }); }
    // Like the other questions here, it has an answer with no window loaded: not visible, an empty
    // rectangle or an empty name.
    bool isVisible() override { return LoadedToolWindow() && LoadedToolWindow()->isVisible(); }
    QRect frameGeometry() override { return LoadedToolWindow() ? LoadedToolWindow()->frameGeometry() : QRect(); }
    void move(int32_t left, int32_t top) override { Each([&](frmTools& t) { t.move(left, top); }); }
    void toTab(ToolTab tab, bool show) override { Each([&](frmTools& t) { t.ToTab(tab, show); }); }
    std::string currentTab() override { return LoadedToolWindow() ? LoadedToolWindow()->CurrentTab() : std::string(); }
    // Goes through the accessor, so a missing panel would be made. The album panel exists from
    // Form_Load on.
    void albumFocusToList() override { Each([](frmTools& t) { t.psfrmAlbumTool()->FocusToList(); }); }
    void albumNotifyChange() override { Each([](frmTools& t) { t.psfrmAlbumTool()->NotifyAlbumChange(); }); }
    // The page panel's display: a panel set up later reads the page afresh.
    void pageSetPage() override { IfPanelMade<ctlPageTool>(ToolTab::Page, &ctlPageTool::SetPage); }
    void pageShowLockUnlock() override { IfPanelMade<ctlPageTool>(ToolTab::Page, &ctlPageTool::ShowLockUnlock); }
    void pictureExternalSetWidth(double twips) override
    {
        // Makes the picture panel if needed, since the new width must not be lost; the other
        // picture and caption calls here do the same.
        Each([&](frmTools& t) { t.psfrmPictureTool()->ExternalSetWidth(twips); });
    }
    void pictureCropToPrintable() override { Each([](frmTools& t) { t.psfrmPictureTool()->CropToPrintable(); }); }
    void pictureShapePickComplete() override
    {
        Each([](frmTools& t) { t.psfrmPictureTool()->ShapePickComplete(); });
    }
    void captionToTop() override { Each([](frmTools& t) { t.psfrmCaptionTool()->ToTop(); }); }
    // The print range: a panel set up later starts at the page on the canvas.
    void printingCurrentPageOnly() override
    {
        IfPanelMade<ctlPrintTool>(ToolTab::Printing, &ctlPrintTool::CurrentPageOnly);
    }
    void printingResetWindowPositions() override { Each([](frmTools& t) { PlaceToolAndPictureWindows(t); }); }

private:
    // Runs the call on the loaded window and quietly does nothing when there is none, so callers
    // need not check first.
    template <class Call>
    static void Each(Call call)
    {
        if (frmTools* tools = LoadedToolWindow())
            call(*tools);
    }
    // Stricter than Each: the panel must exist as well, and it is not created. Suited to refreshes
    // that a later set-up does anyway.
    template <class PanelType>
    static void IfPanelMade(ToolTab tab, void (PanelType::*member)())
    {
        if (frmTools* tools = LoadedToolWindow())
            if (PanelType* panel = tools->IfMade<PanelType>(tab))
                (panel->*member)();
    }
};

// The subjects of the loaded tool window's picture and caption panels.
class ToolPanelsCalls final : public ToolPanelsInterface {
public:
    // Keeps a reference to the window, so one of these belongs to one loaded window and is made
    // anew with each load.
    explicit ToolPanelsCalls(frmTools& tools) : tools_(tools) {}
    // Setting a subject makes the panel when it is missing, unlike clearing one, because the new
    // panel has to show it.
    void setImageClip(clsImageClip* clip, bool force) override { tools_.psfrmPictureTool()->SetImageClip(clip, force); }
    // A panel not yet made has no subject to forget.
    void clearImageClip() override
    {
        if (ctlPictureTool* picture = tools_.IfMade<ctlPictureTool>(ToolTab::Picture))
            picture->ClearImageClip();
    }
    void setCaption(clsCaption* caption) override { tools_.psfrmCaptionTool()->SetCaption(caption); }
    void clearCaption() override
    {
        if (ctlCaptionTool* caption = tools_.IfMade<ctlCaptionTool>(ToolTab::Caption))
            caption->ClearCaption();
    }

private:
    frmTools& tools_;
};

// One stateless object serves every load, as it looks up the loaded window on each call.
ToolWindowCalls& TheToolWindowCalls()
{
    static ToolWindowCalls calls;
    return calls;
}

// While the window is loaded it is the registered tool window and its panels; unloading
// puts back what was registered before.
struct LoadedRegistrations {
    explicit LoadedRegistrations(frmTools& tools) : panels(tools) {}
    // Declared before the registration that takes its address. Members are destroyed in reverse
    // order, so the registration ends before this object goes.
    ToolPanelsCalls panels;
    WindowRegistration<ToolWindowInterface> toolWindow{&TheToolWindowCalls()};
    WindowRegistration<ToolPanelsInterface> panelsRegistration{&panels};
};

// Kept behind a pointer so that the registrations can start and end with the window instead of
// with the program.
std::unique_ptr<LoadedRegistrations>& Registrations()
{
    static std::unique_ptr<LoadedRegistrations> registrations;
    return registrations;
}

}  // namespace

// Loads a window, replacing one that is already there. The old registrations go first, because
// their panel object refers to the old window. The returned pointer is not the caller's to delete.
frmTools* LoadToolWindow(const std::function<void(const std::string&)>& splashMessage)
{
    std::unique_ptr<frmTools>& window = TheToolWindow();
    Registrations().reset();
    window = std::make_unique<frmTools>();
    frmTools* tools = window.get();
    // Registered before Form_Load, so that panels calling the tool window during their set-up
    // reach this one.
    Registrations() = std::make_unique<LoadedRegistrations>(*tools);
    tools->Form_Load(splashMessage);
    return tools;
}

// Does nothing when no window is loaded, so it can be called twice. Form_Unload runs while the
// window and its panels still exist.
void UnloadToolWindow()
{
    std::unique_ptr<frmTools>& window = TheToolWindow();
    if (!window)
        return;
    window->Form_Unload();
    window.reset();
    Registrations().reset();
}

// Null before loading and after unloading, so callers test it first. During Form_Load it already
// returns the window, though not all of it is set up yet.
frmTools* LoadedToolWindow()
{
    return TheToolWindow().get();
}

// Registers the calls without loading a window; until one is loaded they do nothing or give empty
// answers.
void RegisterToolWindow()
{
    RegisterWindow<ToolWindowInterface>(&TheToolWindowCalls());
}
