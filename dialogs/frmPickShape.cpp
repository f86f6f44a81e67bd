/*
 * Runs one modeless shape pick at a time. PickShape copies the background, lays out the controls
 * and installs an application-wide key filter; a shape click or one of the cancel routes then ends
 * in FinishPick, which tears this down and notifies the tool window later. readyToPaint_ is true
 * exactly while a pick is running and guards both painting and the ending. The result stays in
 * shapeNumber_ and cancelPressed_ for the receiver to read.
 */
#include "dialogs/frmPickShape.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include "controls/ControlHosts.h"
#include "controls/ctlPushButton.h"
#include "frame/modCallStack.h"
#include "imaging/ImgX.h"
#include "imaging/clsByteArrayImage.h"
#include "output/WindowServices.h"
#include "output/modUtilities.h"

frmPickShape::frmPickShape() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
{
    for (ctlPushButtonShape*& b : buttons_) {
        b = new ctlPushButtonShape(this);
        // b is captured by value, so each handler keeps its own button's pointer after the loop
        // moves on.
        connect(b, &ctlButtonBase::Click, this, [this, b] {
            cancelPressed_ = false;
            shapeNumber_ = b->ShapeNumber();
            FinishPick();
        });
    }
    scroll_ = new QScrollBar(Qt::Vertical, this);
    connect(scroll_, &QScrollBar::valueChanged, this, [this] { VScrollShapes_Change(); });
    cancel_ = new ctlPushButtonText(this);
    connect(cancel_, &ctlButtonBase::Click, this, [this] { Cancel(); });
}

frmPickShape::~frmPickShape()
{
    qApp->removeEventFilter(this);
}

void frmPickShape::PickShape(const clsByteArrayImage& background, std::shared_ptr<clsButtonFace> face)
{
    readyToPaint_ = false;
    // A deep copy, so the picker can paint whatever later happens to the caller's image.
    background_ = background.Image()->f_GetBuffer().DIB().copy();
    face_ = std::move(face);
    SetSizesAndPositions();
    ShowShapeRows();
    readyToPaint_ = true;
    qApp->installEventFilter(this);
    show();
    raise();
    activateWindow();
}

void frmPickShape::SetSizesAndPositions()
{
    Traced("frmPickShape.SetSizesAndPositions", [&] {
        setFixedSize(background_.size());
        move(ToolWindowTopLeft() + QPoint(4, 183));
        // Rows and columns are 88 pixels apart, giving offsets 10, 98, 186 and 274.
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 4; ++c)
                pbusRow(r, c).ButtonSetup(10 + 88 * (r - 1), 10 + 88 * (c - 1), 10, face_);
        // Keeps the set-up of the bar from running VScrollShapes_Change; PickShape numbers the
        // buttons itself afterwards.
        const QSignalBlocker quiet(scroll_);
        scroll_->setGeometry(362, 10, 21, 349);
        // The value is the top row: 36 shapes make nine rows and four are visible, so 6 is the
        // last position and shows shapes 21 to 36.
        scroll_->setRange(1, 6);
        scroll_->setSingleStep(1);
        scroll_->setPageStep(3);
        scroll_->setValue(1);
        cancel_->ButtonSetup(362, 140, gButtonFace, "Cancel", 5);
    });
}

void frmPickShape::ShowShapeRows()
{
    // The count starts one below the first shape: value 3 gives 8, and the buttons get 9 to 24.
    int32_t n = (scroll_->value() - 1) * 4;
    for (ctlPushButtonShape* b : buttons_) {
        b->SetShapeNumber(++n);
        b->SetEnabled(true);
    }
}

void frmPickShape::VScrollShapes_Change()
{
    Traced("frmPickShape.VScrollShapes_Change", [&] {
        scroll_->setEnabled(false);
        ShowShapeRows();
        scroll_->setEnabled(true);
    });
}

void frmPickShape::paintEvent(QPaintEvent*)
{
    if (!readyToPaint_)
        return;
    QPainter p(this);
    p.drawImage(0, 0, background_);
}

void frmPickShape::Cancel()
{
    cancelPressed_ = true;
    FinishPick();
}

// The panel's call-back unloads the picker, so it runs once the click or key that ended the
// pick has been handled, never inside the handler of a control it deletes.
void frmPickShape::FinishPick()
{
    // Only the first ending counts, so the tool window is told once per pick.
    if (!readyToPaint_)
        return;
    readyToPaint_ = false;
    qApp->removeEventFilter(this);
    background_ = QImage();
    face_.reset();
    update();
    // The timer is tied to qApp, so it does not depend on the picker still existing.
    QTimer::singleShot(0, qApp, [] { GetToolWindow().pictureShapePickComplete(); });
}

// readyToPaint_ is tested before Cancel, which sets cancelPressed_ unconditionally: losing
// activation after a shape click would otherwise turn the pick into a cancel.
bool frmPickShape::event(QEvent* e)
{
    // Another window of the program becoming active cancels the pick.
    if (e->type() == QEvent::WindowDeactivate && readyToPaint_)
        Cancel();
    return QWidget::event(e);
}

void frmPickShape::closeEvent(QCloseEvent* event)
{
    if (readyToPaint_)
        Cancel();
    event->accept();
}

// Every key reaches the window before its controls: Esc cancels.
bool frmPickShape::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter sits on the application and sees keys for other windows too; those pass through
    // untouched.
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return false;
    if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
        return false;
    Traced("frmPickShape.Form_KeyPress", [&] { Cancel(); });
    return true;
}
