/*
 * Draws the frame the tool panels share and handles its events: the body picture, the title bar
 * that drags the window, the makers of class buttons and labels, and the grey cover. The makers
 * enter their buttons in classButtons_, and MakeCoverImage greys the shown ones from that list, so
 * a button has to exist before the snapshot to appear in it. noRefresh_ ties the two halves
 * together, since RefreshMe does nothing while it is set. Presses arrive by signal, while drag
 * moves, releases and focus changes come through eventFilter.
 */
#include "tools/ToolPanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWindow>
#include <algorithm>

#include "controls/ClickCatcher.h"
#include "controls/clsPushButton.h"
#include "controls/ctlMarkUnMark.h"
#include "controls/ctlPushButton.h"
#include "controls/ctlVLImage.h"
#include "frame/modCallStack.h"
#include "output/WindowServices.h"
#include "output/modUtilities.h"

ToolPanel::ToolPanel(std::string instanceName, std::string stem, std::string titleTip, QWidget* parent)
    : PaintHost(parent), instanceName_(std::move(instanceName)), stem_(std::move(stem)),
      titleTip_(std::move(titleTip)), titleBar_(new ctlVLImage(this))
{
    setObjectName(QString::fromStdString(instanceName_));
    resize(kWidth, kHeight);
    titleBar_->setObjectName("vliTitleBar");
    connect(titleBar_, &ctlVLImage::MouseDown, this, [this] { TitleBarMouseDown(); });
    // The MouseDown signal reports only the press; the moves and the release after it are read
    // from the catcher's own events in eventFilter.
    titleBar_->Catcher()->installEventFilter(this);
}

ToolPanel::~ToolPanel() = default;

// A call made while noRefresh_ is set is dropped, not kept for later, so whoever clears the flag
// has to refresh again, as MakeCoverImage does.
void ToolPanel::RefreshMe()
{
    if (!noRefresh_)
        PaintHost::RefreshMe();
}

void ToolPanel::LoadFrame()
{
    // Has to come first, or the RefreshMe below would be dropped.
    noRefresh_ = false;
    coverPending_ = true;
    PaintProgramGraphic(stem_ + "Body.jpg", 0, 54);
    RefreshMe();
    if (!titleTip_.empty())
        titleBar_->setToolTip(QString::fromStdString(titleTip_).toHtmlEscaped());
    titleBar_->CtlSetup(39, 0, stem_ + "Titlebar.png");
    // The title bar is made in the base constructor, so children that a derived constructor adds
    // lie above it until this raise.
    titleBar_->raise();
}

bool ToolPanel::Covered() const
{
    // isHidden tells whether the cover itself was hidden, so a covered panel counts as covered
    // even while its window is not on the screen.
    return imgCover_ && !imgCover_->isHidden();
}

void ToolPanel::CoverControls()
{
    // Relies on coverPending_ starting as true: the first cover creates imgCover_, which the lines
    // below use without a test.
    if (coverPending_) {
        MakeCoverImage();
        coverPending_ = false;
    }
    // Labels made or raised since the snapshot stay under the cover too.
    imgCover_->raise();
    for (QWidget* control : aboveCover_)
        control->raise();
    imgCover_->show();
    EnableSubjectControls(false);
}

void ToolPanel::RefreshCover()
{
    if (Covered())
        MakeCoverImage();
}

void ToolPanel::UncoverControls()
{
    if (imgCover_)
        imgCover_->hide();
    EnableSubjectControls(true);
}

void ToolPanel::MakeCoverImage()
{
    // A hidden button (one of two sharing a place) keeps its place's face: the cover shows the
    // buttons a user sees, greyed.
    std::vector<ClassButton*> shown;
    // Only a clsPushButton is asked whether it is visible; a button of another class is taken as
    // shown.
    for (ClassButton* button : classButtons_)
        if (const auto* push = dynamic_cast<const clsPushButton*>(button); !push || push->Visible())
            shown.push_back(button);
    // Greying the buttons one by one would flicker; held back, they reach the screen together in
    // the single RefreshMe below.
    noRefresh_ = true;
    for (ClassButton* button : shown)
        button->SetEnabled(false);
    noRefresh_ = false;
    RefreshMe();
    // copy makes an image of its own, so the labels painted into it next do not end up on the
    // panel's surface.
    QImage snapshot = Surface().copy(coverRect_);
    {
        // The labels lie on the panel's surface: their texts (the prompts and the text buttons'
        // values) belong in the snapshot too.
        QPainter painter(&snapshot);
        // Positions are shifted into the snapshot: with a cover rectangle at (16, 60), a label at
        // (20, 100) is painted at (4, 40). The old cover is left out, or a retaken snapshot would
        // contain the previous one.
        for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label != imgCover_ && !label->isHidden() && label->geometry().intersects(coverRect_))
                label->render(&painter, label->pos() - coverRect_.topLeft(), QRegion(), QWidget::DrawChildren);
    }
    if (!imgCover_) {
        imgCover_ = new QLabel(this);
        imgCover_->setObjectName("ImgCover");
        // Without an explicit hide, Qt would show the new label along with its parent.
        imgCover_->hide();
    }
    imgCover_->setPixmap(QPixmap::fromImage(snapshot));
    imgCover_->setGeometry(coverRect_);
    imgCover_->raise();
    for (QWidget* control : aboveCover_)
        control->raise();
    noRefresh_ = true;
    for (ClassButton* button : shown)
        button->SetEnabled(true);
    noRefresh_ = false;
    RefreshMe();
}

void ToolPanel::FocusToTitleBar()
{
    titleBar_->setFocusPolicy(Qt::StrongFocus);
    titleBar_->setFocus(Qt::OtherFocusReason);
}

ClickCatcher* ToolPanel::NewCatcher(const std::string& face, const std::string& toolTip)
{
    auto* catcher = new ClickCatcher(this);
    catcher->setObjectName(QString::fromStdString(face));
    if (!toolTip.empty())
        catcher->setToolTip(QString::fromStdString(toolTip).toHtmlEscaped());
    return catcher;
}

template <class Button>
std::unique_ptr<Button> ToolPanel::MakeClassButton(int top, int left, const std::string& face,
                                                   const std::string& toolTip)
{
    auto button = std::make_unique<Button>();
    button->SetControls(NewCatcher(face, toolTip), this);
    button->ButtonSetup(top, left, face, "png");
    // The caller owns the button and this list only points to it, so the button has to live as
    // long as the panel may still make a cover.
    classButtons_.push_back(button.get());
    return button;
}

std::unique_ptr<clsPushButton> ToolPanel::MakePushButton(int top, int left, const std::string& face,
                                                         const std::string& toolTip)
{
    return MakeClassButton<clsPushButton>(top, left, face, toolTip);
}

std::unique_ptr<clsPushButtonText> ToolPanel::MakeTextButton(int top, int left, const std::string& face,
                                                             const std::string& text, const std::string& toolTip)
{
    auto* catcher = NewCatcher(face, toolTip);
    // Being a direct child of the panel, the label is found by MakeCoverImage, which paints its
    // text into the snapshot.
    auto* label = new QLabel(this);
    PrepareTextLabel(*label);
    auto button = std::make_unique<clsPushButtonText>();
    button->SetControls(catcher, label, this);
    button->ButtonSetup(top, left, face, "png", text, 5);
    classButtons_.push_back(button.get());
    return button;
}

std::unique_ptr<clsPushButtonRadio> ToolPanel::MakeRadioButton(int top, int left, const std::string& face,
                                                               const std::string& toolTip)
{
    return MakeClassButton<clsPushButtonRadio>(top, left, face, toolTip);
}

std::unique_ptr<clsPushButtonBiState> ToolPanel::MakeBiStateButton(int top, int left, const std::string& face,
                                                                   const std::string& toolTip)
{
    return MakeClassButton<clsPushButtonBiState>(top, left, face, toolTip);
}

void ToolPanel::RedrawPage()
{
    // Three requests inside nested commands set the same flag and give one redraw when the
    // outermost Command ends.
    if (commandDepth_ > 0)
        redrawWanted_ = true;
    else
        RedrawPageNow();
}

void ToolPanel::RedrawPageNow()
{
    GetPictureWindow().renderPage();
}

void ToolPanel::HandFocusToTitleBar(QWidget* control)
{
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(this);
    handOff_.push_back(control);
}

QLabel* ToolPanel::MakeLabel(const std::string& text, int left, int top)
{
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setFont(QFont("Liberation Sans", 9));
    label->setText(QString::fromStdString(text));
    // The size fits this text only; a caller that sets a longer text later has to resize the
    // label.
    label->adjustSize();
    label->move(left, top);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

std::vector<std::pair<std::string, QRect>> ToolPanel::ShownControls() const
{
    std::vector<std::pair<std::string, QRect>> shown;
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isHidden())
            continue;
        const bool counted = dynamic_cast<ClickCatcher*>(w) || dynamic_cast<ctlButtonBase*>(w) ||
                             dynamic_cast<ctlVLImage*>(w) || dynamic_cast<ctlMarkUnMark*>(w) ||
                             dynamic_cast<QAbstractButton*>(w) || dynamic_cast<QAbstractItemView*>(w) ||
                             dynamic_cast<QPlainTextEdit*>(w) || dynamic_cast<QTextEdit*>(w) ||
                             dynamic_cast<QComboBox*>(w);
        if (counted)
            shown.emplace_back(w->objectName().toStdString(), w->geometry());
    }
    return shown;
}

// As on the picture window, the window follows the pointer by our own moves once it travels
// past the drag distance with the button held; a quick click leaves it where it is.
void ToolPanel::TitleBarMouseDown()
{
    pressed_ = true;
    dragging_ = false;
    dragFrom_ = QCursor::pos();
    windowFrom_ = window()->pos();
}

bool ToolPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && std::find(handOff_.begin(), handOff_.end(), watched) != handOff_.end())
        FocusToTitleBar();
    if (watched == titleBar_->Catcher() && pressed_) {
        if (event->type() == QEvent::MouseMove) {
            // Screen coordinates are used because local ones shift as the window moves. Pressed at
            // (100, 100) with the window at (300, 200), a pointer at (130, 110) has travelled 40,
            // and past the drag distance the window goes to (330, 210).
            const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            if (!dragging_ && (at - dragFrom_).manhattanLength() >= QApplication::startDragDistance())
                dragging_ = true;
            if (dragging_)
                window()->move(windowFrom_ + (at - dragFrom_));
        } else if (event->type() == QEvent::MouseButtonRelease) {
            pressed_ = false;
            dragging_ = false;
        }
    }
    return PaintHost::eventFilter(watched, event);
}

clsPage& CurrentPage()
{
    // There has to be a current page; the pointer is used without a test.
    return *GetPictureWindow().currentPage();
}

int32_t ColourValue(int32_t red, int32_t green, int32_t blue)
{
    // White (255, 255, 255) gives 16777215. A part above 255 would spill into the next colour.
    return red + 256 * green + 65536 * blue;
}
