/*
 * Provides the frameless modal window that the dialogs build on: a picture on a surface, controls
 * placed over it, and one answer kept in resultFlag_. Showing the dialog resets the flag to the
 * quiet answer, and Accept or Refuse sets it and hides the window, which ends exec. ShowModal then
 * reads the flag according to sense_, so the same flag value means opposite things in the
 * Cancelled and Accepted senses. While shown, the dialog filters key presses for the whole
 * application to catch Esc and Enter ahead of its own controls.
 */
#include "dialogs/SkinnedDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "controls/ClickCatcher.h"
#include "controls/ControlHosts.h"
#include "controls/FaceBytes.h"
#include "controls/PaintHost.h"
#include "dialogs/TwipLayout.h"
#include "frame/MessageBox.h"
#include "output/modUtilities.h"

SkinnedDialog::SkinnedDialog(Sense sense, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), sense_(sense), resultFlag_(QuietFlag()),
      surface_(new PaintHost(this))
{
    setModal(true);
    surface_->move(0, 0);
}

SkinnedDialog::~SkinnedDialog()
{
    // Covers a dialog destroyed while still shown; when hideEvent has already removed the filter,
    // Qt ignores this second removal.
    qApp->removeEventFilter(this);
}

void SkinnedDialog::LoadBackground(const std::string& fileName)
{
    // The surface keeps what is drawn: the picture is not kept beside it.
    const QImage picture = ReadProgramGraphicImage(fileName);
    // The surface takes the picture's size first, so that a picture wider than the least
    // surface is drawn whole.
    setFixedSize(picture.size());
    surface_->resize(picture.size());
    DrawFace(surface_->Get_hDC(), picture, 0, 0);
    surface_->RefreshMe();
}

void SkinnedDialog::SetBackground(const QImage& picture)
{
    setFixedSize(picture.size());
    surface_->resize(picture.size());
    surface_->PaintPicture(picture, 0, 0);
}

clsPushButtonTextModal& SkinnedDialog::AddButton(int32_t top, int32_t left, const std::string& caption)
{
    DialogButton b{new ClickCatcher(surface_), new QLabel(surface_), std::make_unique<clsPushButtonTextModal>()};
    b.button->SetControls(b.catcher, b.text, *this);
    b.button->ButtonSetup(top, left, "FXSetMattingWidth", "png", caption, 5);
    // The button lives on the heap, so the reference returned stays valid when buttons_ grows and
    // moves its entries.
    buttons_.push_back(std::move(b));
    return *buttons_.back().button;
}

void SkinnedDialog::AddOKCancel(int32_t top, int32_t left)
{
    connect(&AddButton(top, left, "OK"), &ClassButton::Click, this, &SkinnedDialog::Accept);
    connect(&AddButton(top, left + 97, "Cancel"), &ClassButton::Click, this, &SkinnedDialog::Refuse);
}

QLineEdit* SkinnedDialog::AddInputBox(const QImage& frame, int32_t left, int32_t top)
{
    surface_->PaintPicture(frame, left, top);
    // Only the latest box is remembered, and showEvent gives the focus to that one.
    input_ = new QLineEdit(surface_);
    input_->setFrame(false);
    input_->setFont(QFont("Arial", 9));
    // The field sits 3 pixels inside the frame on each side: a 276 by 23 frame leaves 270 by 17.
    input_->setGeometry(left + 3, top + 3, frame.width() - 6, frame.height() - 6);
    input_->setText(QString());
    input_->raise();
    return input_;
}

QLabel* SkinnedDialog::AddLabel(const std::string& text, int32_t left, int32_t top, int32_t width, int32_t height)
{
    auto* label = new QLabel(surface_);
    label->setTextFormat(Qt::PlainText);
    label->setFont(QFont("Arial", 9));
    label->setText(PlainLabelText(text));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without both a width and a height the label sizes itself to its text and does not wrap.
    if (width > 0 && height > 0) {
        label->setWordWrap(true);
        label->setGeometry(left, top, width, height);
    } else {
        label->move(left, top);
        label->adjustSize();
    }
    return label;
}

void SkinnedDialog::PlaceByToolWindow(int32_t dx, int32_t dy)
{
    move(ToolWindowTopLeft() + QPoint(dx, dy));
}

void SkinnedDialog::CenterOnScreen()
{
    CenterOnPrimaryScreen(this);
}

bool SkinnedDialog::ShowModal()
{
    LieAboveProgramWindows(*this);
    exec();
    switch (sense_) {
    case Sense::Cancelled: return !resultFlag_;
    case Sense::Accepted: return resultFlag_;
    case Sense::NoKeys: break;
    }
    return true;
}

void SkinnedDialog::Accept()
{
    // In the Cancelled sense this stores false, which ShowModal negates to True. The window is
    // hidden directly because QDialog's accept goes through done, which would overwrite the flag
    // with the quiet answer.
    resultFlag_ = sense_ == Sense::Accepted;
    hide();
}

void SkinnedDialog::Refuse()
{
    resultFlag_ = QuietFlag();
    hide();
}

// QDialog's own accept and reject end here, so a dialog closed by either of them gives the quiet
// answer.
void SkinnedDialog::done(int code)
{
    resultFlag_ = QuietFlag();
    QDialog::done(code);
}

// Refuse runs only while the window is visible, so closing a dialog already hidden by Accept does
// not overwrite its answer.
void SkinnedDialog::closeEvent(QCloseEvent* event)
{
    if (closeIgnored_) {
        event->ignore();
        return;
    }
    // The quiet answer, as Cancel gives it: a closed question never goes on as if accepted.
    if (isVisible())
        Refuse();
    event->accept();
}

bool SkinnedDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    // The filter sees events of the whole application, including those sent to objects that are
    // not widgets, so anything outside this dialog is passed on. isAncestorOf is false for the
    // dialog itself, hence the separate test.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool esc = key == Qt::Key_Escape, enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!esc && !enter)
        return QDialog::eventFilter(watched, event);
    // Taken before the focused control, whatever the dialog does with it.
    if (sense_ != Sense::NoKeys) {
        if (esc)
            Refuse();
        else
            Accept();
    }
    // Swallowed in the NoKeys sense too, where the two keys give no answer at all.
    return true;
}

void SkinnedDialog::showEvent(QShowEvent* event)
{
    // A new showing asks afresh (a window brought back from the task bar is no new showing).
    if (!event->spontaneous())
        resultFlag_ = QuietFlag();
    // Installing the filter again, as when the window is restored, moves it to the front instead
    // of adding a second one.
    qApp->installEventFilter(this);
    QDialog::showEvent(event);
    if (input_) {
        input_->setFocus();
        // With the text selected, the first typed character replaces the proposal.
        input_->selectAll();
    }
}

void SkinnedDialog::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}
