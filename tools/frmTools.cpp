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

std::unique_ptr<frmTools>& TheToolWindow()
{
    static std::unique_ptr<frmTools> window;
    return window;
}

// The services that held before the tool window registered its own.
ToolWindowServices& ServicesBeforeLoad()
{
    static ToolWindowServices saved;
    return saved;
}

PanelServices& PanelServicesBeforeLoad()
{
    static PanelServices saved;
    return saved;
}

}  // namespace

namespace vlpa {

frmTools::frmTools(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), album_(new ctlAlbumTool(this)),
      page_(new ctlPageTool(this)), picture_(new ctlPictureTool(this)), caption_(new ctlCaptionTool(this)),
      align_(new ctlAlignTool(this)), fx_(new ctlFXTool(this)), printing_(new ctlPrintTool(this)),
      panels_{album_, page_, picture_, caption_, align_, fx_, printing_}, help_(new ctlPushButton(this)),
      minimize_(new ctlPushButton(this)), close_(new ctlPushButton(this))
{
    setObjectName("frmTools");
    setWindowTitle("Velmora Tools");
    for (size_t k = 0; k < icons_.size(); ++k)
        icons_[k] = new ctlVLImage(this);
    qApp->installEventFilter(this);
}

frmTools::~frmTools()
{
    qApp->removeEventFilter(this);
}

void frmTools::Form_Load(const std::function<void(const std::string&)>& splashMessage)
{
    Traced("frmTools.Form_Load", [&] {
        resize(ToolPanel::kWidth, ToolPanel::kHeight);
        printing_->ResetWindowPositions();
        setAutoFillBackground(true);
        QPalette back = palette();
        back.setColor(QPalette::Window, QColor(0, 255, 255));
        setPalette(back);
        SetWindowPolygon();

        for (size_t k = 0; k < icons_.size(); ++k) {
            const TabRow& row = kTabs[k];
            icons_[k]->setObjectName(QString("vli") + row.name + "Icon");
            icons_[k]->setToolTip(row.toolTip);
            icons_[k]->CtlSetup(0, 9 + 55 * static_cast<int32_t>(k), row.icon);
            icons_[k]->raise();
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
        connect(help_, &ctlPushButton::Click, this, [this] { PostKeyDown(this, 112); });
        connect(minimize_, &ctlPushButton::Click, this, [] { GetWindowServices().pictureWindow.minimizeApp(); });
        connect(close_, &ctlPushButton::Click, this, [] {
            if (GetFrameServices().endProgram)
                GetFrameServices().endProgram();
            else
                EndProcessAtOnce(0);
        });

        for (ToolPanel* panel : panels_)
            panel->setGeometry(0, 0, ToolPanel::kWidth, ToolPanel::kHeight);
        for (size_t k = 0; k < panels_.size(); ++k) {
            if (splashMessage)
                splashMessage(kTabs[k].splash);
            panels_[k]->PseudoFormLoad();
        }
        for (ToolPanel* panel : panels_)
            panel->hide();

        align_->SetupUnits();
        caption_->SetupUnits();
        fx_->SetupUnits();
        picture_->SetupUnits();
        picture_->NotifySizeChange();

        currentTab_.clear();
        ToAlbumTab(true);
        printing_->ResetWindowPositions();
    });
}

void frmTools::Form_Unload()
{
    picture_->PseudoFormUnLoad();
}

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
    Traced("frmTools.SetWindowPolygon", [&] { setMask(QRegion(WindowPolygon(), Qt::OddEvenFill)); });
}

void frmTools::ShowWindow()
{
    show();
    raise();
}

void frmTools::ToTab(ToolTab tab, bool show)
{
    const TabRow& row = Row(tab);
    if (currentTab_ == row.name) {
        if (show)
            ShowWindow();
        return;
    }
    if (tab == ToolTab::Picture || tab == ToolTab::FX || tab == ToolTab::Caption) {
        if (clsPage* page = GetWindowServices().pictureWindow.currentPage()) {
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
    panel->lower();
    if (tab == ToolTab::Picture)
        picture_->RenderImage();
    panel->show();
    if (tab == ToolTab::Album && isVisible())
        album_->FocusToList();
    HideCurrentPanel();
    helpContext_ = row.helpContext;
    if (show)
        ShowWindow();
    currentTab_ = row.name;
}

void frmTools::HideCurrentPanel()
{
    for (size_t k = 0; k < panels_.size(); ++k)
        if (currentTab_ == kTabs[k].name)
            panels_[k]->hide();
}

void frmTools::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpContext(helpContext_);
        return;
    }
    QWidget::keyPressEvent(event);
}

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

frmTools* LoadToolWindow(const std::function<void(const std::string&)>& splashMessage)
{
    std::unique_ptr<frmTools>& window = TheToolWindow();
    window = std::make_unique<frmTools>();
    frmTools* tools = window.get();
    ToolWindowServices& s = GetWindowServices().toolWindow;
    ServicesBeforeLoad() = s;
    s.show = [tools] { tools->ShowWindow(); };
    s.hide = [tools] { tools->hide(); };
    s.setEnabled = [tools](bool enabled) { tools->setEnabled(enabled); };
    s.isVisible = [tools] { return tools->isVisible(); };
    s.frameGeometry = [tools] { return tools->frameGeometry(); };
    s.move = [tools](int32_t left, int32_t top) { tools->move(left, top); };
    s.toTab = [tools](ToolTab tab, bool show) { tools->ToTab(tab, show); };
    s.currentTab = [tools] { return tools->CurrentTab(); };
    s.albumFocusToList = [tools] { tools->psfrmAlbumTool()->FocusToList(); };
    s.albumNotifyChange = [tools] { tools->psfrmAlbumTool()->NotifyAlbumChange(); };
    s.pageSetPage = [tools] { tools->psfrmPageTool()->SetPage(); };
    s.pageShowLockUnlock = [tools] { tools->psfrmPageTool()->ShowLockUnlock(); };
    s.printingCurrentPageOnly = [tools] { tools->psfrmPrintingTool()->CurrentPageOnly(); };
    s.printingResetWindowPositions = [tools] { tools->psfrmPrintingTool()->ResetWindowPositions(); };
    s.pictureExternalSetWidth = [tools](double twips) { tools->psfrmPictureTool()->ExternalSetWidth(twips); };
    s.pictureCropToPrintable = [tools] { tools->psfrmPictureTool()->CropToPrintable(); };
    s.pictureShapePickComplete = [tools] { tools->psfrmPictureTool()->ShapePickComplete(); };
    PanelServices& panels = GetWindowServices().panels;
    PanelServicesBeforeLoad() = panels;
    panels.setImageClip = [tools](clsImageClip* clip, bool force) { tools->psfrmPictureTool()->SetImageClip(clip, force); };
    panels.clearImageClip = [tools] { tools->psfrmPictureTool()->ClearImageClip(); };
    s.captionToTop = [tools] { tools->psfrmCaptionTool()->ToTop(); };
    panels.setCaption = [tools](clsCaption* caption) { tools->psfrmCaptionTool()->SetCaption(caption); };
    panels.clearCaption = [tools] { tools->psfrmCaptionTool()->ClearCaption(); };
    tools->Form_Load(splashMessage);
    return tools;
}

void UnloadToolWindow()
{
    std::unique_ptr<frmTools>& window = TheToolWindow();
    if (!window)
        return;
    window->Form_Unload();
    window.reset();
    GetWindowServices().toolWindow = ServicesBeforeLoad();
    GetWindowServices().panels = PanelServicesBeforeLoad();
}

frmTools* LoadedToolWindow()
{
    return TheToolWindow().get();
}

void RegisterToolWindow()
{
    ToolWindowServices& s = GetWindowServices().toolWindow;
    s.load = [] { LoadToolWindow(); };
    s.unload = [] { UnloadToolWindow(); };
}
