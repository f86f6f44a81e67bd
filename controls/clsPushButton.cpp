/*
 * Runs picture buttons whose faces are painted straight onto a host surface, with a
 * transparent-style catcher widget receiving the mouse. Mouse signals do no work themselves: each
 * sets a pending flag and hands an action to the click host, and the DoMouseDown, DoMouseUp and
 * DoClick methods later paint the face, clear the flags and raise Click. Controls must be bound
 * before a button is set up, because setup captures the background and paints through the host.
 * The text variants add a label that moves and hides with the button, while the radio and
 * two-state variants keep a pressed state between clicks.
 */
#include "controls/clsPushButton.h"

#include <QLabel>

#include "controls/ClickCatcher.h"
#include "controls/ControlHosts.h"
#include "controls/PaintHost.h"
#include "frame/modCallStack.h"

// ---------------------------------------------------------------- ClassButton

ClassButton::ClassButton(bool handlesMouseUp, QObject* parent) : QObject(parent), handlesMouseUp_(handlesMouseUp) {}

ClassButton::~ClassButton()
{
    // The click host was given a pointer to this button in HandOff and has to be told before the
    // button is gone.
    if (clickHost_)
        clickHost_->Forget(this);
}

void ClassButton::BindControls(ClickCatcher* catcher, PaintHost* host, ClickHost* clickHost)
{
    catcher_ = catcher;
    host_ = host;
    clickHost_ = clickHost;
    // The catcher must lie above its sibling widgets, or a text label over the button would be
    // first in line for the mouse.
    catcher_->raise();
    catcher_->show();
    connect(catcher_, &ClickCatcher::MouseDown, this, &ClassButton::OnMouseDown);
    // Buttons built without mouse-up handling never set mouseUpPending_, so their click follows
    // directly on the press.
    if (handlesMouseUp_)
        connect(catcher_, &ClickCatcher::MouseUp, this, &ClassButton::OnMouseUp);
    connect(catcher_, &ClickCatcher::Click, this, &ClassButton::OnClick);
}

void ClassButton::SetUpFaces(int32_t top, int32_t left, const std::string& baseName, const std::string& extension)
{
    top_ = top;
    left_ = left;
    // Loaded first, because the size of the faces decides the area captured and the catcher's
    // size. The background is captured before any face is painted there, so that PaintBackground
    // can later erase the button.
    faces_.Load(baseName, extension);
    background_.Capture(host_->Get_hDC(QRect(left, top, faces_.Width(), faces_.Height())), left, top, faces_.Width(),
                        faces_.Height());
    catcher_->setGeometry(left, top, faces_.Width(), faces_.Height());
}

void ClassButton::SetEnabled(bool value)
{
    // An unchanged value paints nothing. The setup methods therefore set enabled_ to false before
    // calling this with true, which forces the first painting.
    if (value == enabled_)
        return;
    enabled_ = value;
    catcher_->setEnabled(value);
    PaintFace(value ? EnabledFace() : FaceState::Grey);
}

void ClassButton::PaintFace(FaceState state)
{
    faces_.Of(state).Render(host_->Get_hDC(QRect(left_, top_, faces_.Width(), faces_.Height())), left_, top_);
    host_->RefreshMe();
}

void ClassButton::PaintBackground()
{
    background_.Render(host_->Get_hDC(QRect(left_, top_, background_.width, background_.height)), left_, top_);
    host_->RefreshMe();
}

void ClassButton::RaiseClick()
{
    // The owner's handler may release this button (a dialog that unloads itself).
    QPointer<ClassButton> self(this);
    // clickPending_ stays set while the handler runs, so mouse signals arriving meanwhile, for
    // instance during a dialog it opens, are ignored. Afterwards the flag is touched only if the
    // button still exists.
    Q_EMIT Click();
    if (self)
        clickPending_ = false;
}

void ClassButton::HandOff(int32_t action)
{
    // The action and button are stored before the timer starts, so both are in place when it
    // fires.
    clickHost_->SetAction(action);
    clickHost_->SetPushButton(this);
    clickHost_->TimerPbu().start();
}

void ClassButton::OnMouseDown()
{
    // The order is press, release, click. A signal is dropped when its own step or a later one is
    // still pending, but a release may follow a press not yet carried out.
    if (mouseDownPending_ || mouseUpPending_ || clickPending_)
        return;
    mouseDownPending_ = true;
    HandOff(kActionMouseDown);
}

void ClassButton::OnMouseUp()
{
    if (mouseUpPending_ || clickPending_)
        return;
    mouseUpPending_ = true;
    HandOff(kActionMouseUp);
}

void ClassButton::OnClick()
{
    if (clickPending_)
        return;
    clickPending_ = true;
    HandOff(kActionClick);
}

// ---------------------------------------------------------------- clsPushButton

void clsPushButton::SetControls(ClickCatcher* catcher, PaintHost* host)
{
    BindControls(catcher, host, &OwnerClickHost());
}

void clsPushButton::ButtonSetup(int32_t top, int32_t left, const std::string& baseName, const std::string& extension)
{
    Traced("clsPushButton.ButtonSetup", [&] {
        SetUpFaces(top, left, baseName, extension);
        // Both flags are turned to their opposite first, so that the setters do not return early
        // and the catcher and face are brought up to date.
        enabled_ = false;
        SetEnabled(true);
        visible_ = false;
        SetVisible(true);
    });
}

void clsPushButton::SetVisible(bool value)
{
    if (value == visible_)
        return;
    visible_ = value;
    if (value) {
        catcher_->show();
        catcher_->setEnabled(enabled_);
        PaintFace(enabled_ ? FaceState::Ready : FaceState::Grey);
    } else {
        catcher_->hide();
        // The face is part of the host's surface, so hiding the catcher does not remove it; the
        // saved background has to be painted over it.
        PaintBackground();
    }
}

void clsPushButton::DoMouseDown()
{
    PaintFace(FaceState::Depressed);
    mouseDownPending_ = false;
}

void clsPushButton::DoMouseUp()
{
    // A press still waiting is carried out now, so its flag is cleared and the depressed face
    // comes before the ready one.
    if (mouseDownPending_)
        DoMouseDown();
    PaintFace(FaceState::Ready);
    mouseUpPending_ = false;
}

void clsPushButton::DoClick()
{
    // Catches up on a waiting release, which in turn catches up on a waiting press. RaiseClick
    // comes last because its handler may destroy the button.
    if (mouseUpPending_)
        DoMouseUp();
    RaiseClick();
}

// ---------------------------------------------------------------- clsPushButtonText

void clsPushButtonText::BindText(QLabel* textLabel)
{
    text_ = textLabel;
    PrepareTextLabel(*text_);
}

void clsPushButtonText::SetControls(ClickCatcher* catcher, QLabel* textLabel, PaintHost* host)
{
    BindText(textLabel);
    BindControls(catcher, host, &OwnerClickHost());
}

void clsPushButtonText::SetUpText(const char* traceName, int32_t top, int32_t left, const std::string& baseName,
                                  const std::string& extension, const std::string& text, int32_t textTopOffset)
{
    Traced(traceName, [&] {
        SetUpFaces(top, left, baseName, extension);
        textLeft_ = 0;
        textTopOffset_ = textTopOffset;
        // The label begins below the button's top and still ends at its bottom: top 100, height 30
        // and offset 4 give a label from 104 with height 26.
        text_->setGeometry(left, top + textTopOffset, Width(), Height() - textTopOffset);
        SetFittedLabelText(*text_, text);
        enabled_ = false;
        SetEnabled(true);
        visible_ = false;
        SetVisible(true);
    });
}

void clsPushButtonText::ButtonSetup(int32_t top, int32_t left, const std::string& baseName,
                                    const std::string& extension, const std::string& text, int32_t textTopOffset)
{
    SetUpText("clsPushButtonText.ButtonSetup", top, left, baseName, extension, text, textTopOffset);
}

std::string clsPushButtonText::TextContent() const
{
    return text_->text().toStdString();
}

void clsPushButtonText::SetTextContent(const std::string& text)
{
    SetFittedLabelText(*text_, text);
}

int32_t clsPushButtonText::Alignment() const
{
    return LabelAlignment(*text_);
}

void clsPushButtonText::SetAlignment(int32_t value)
{
    SetLabelAlignment(*text_, value);
}

void clsPushButtonText::SetTextLeft(int32_t value)
{
    // Remembered as an offset from the button's left side, so that MoveTo can keep the text in the
    // same place relative to the button.
    textLeft_ = value;
    text_->move(catcher_->x() + value, text_->y());
}

void clsPushButtonText::MoveTo(int32_t top, int32_t left)
{
    // Hiding must come before the new position is stored, because the background is restored at
    // top_ and left_. The move ends with the button shown, even if it was hidden before.
    SetVisible(false);
    top_ = top;
    left_ = left;
    catcher_->move(left, top);
    text_->move(left + textLeft_, top + textTopOffset_);
    SetVisible(true);
}

void clsPushButtonText::SetTop(int32_t value)
{
    MoveTo(value, left_);
}

void clsPushButtonText::SetLeft(int32_t value)
{
    MoveTo(top_, value);
}

void clsPushButtonText::SetVisible(bool value)
{
    // Tested here too, before the label is touched. visible_ itself is left to the base method,
    // which would return early if it had already changed.
    if (value == visible_)
        return;
    text_->setVisible(value);
    clsPushButton::SetVisible(value);
}

// ---------------------------------------------------------------- clsPushButtonTextModal

void clsPushButtonTextModal::SetControls(ClickCatcher* catcher, QLabel* textLabel, DialogButtonHost& dialog)
{
    BindText(textLabel);
    // Painting and delayed clicks go through the dialog's own surface and click host instead of
    // the owner's.
    BindControls(catcher, &dialog.ButtonSurface(), &dialog.ButtonClickHost());
}

void clsPushButtonTextModal::ButtonSetup(int32_t top, int32_t left, const std::string& baseName,
                                         const std::string& extension, const std::string& text,
                                         int32_t textTopOffset)
{
    SetUpText("clsPushButtonTextModal.ButtonSetup", top, left, baseName, extension, text, textTopOffset);
}

// ---------------------------------------------------------------- radio and two-state

void PressableButton::SetControls(ClickCatcher* catcher, PaintHost* host)
{
    BindControls(catcher, host, &OwnerClickHost());
}

void PressableButton::ButtonSetup(int32_t top, int32_t left, const std::string& baseName,
                                  const std::string& extension)
{
    Traced(SetupTraceName(), [&] {
        SetUpFaces(top, left, baseName, extension);
        // Cleared first so that SetEnabled does not return early and the face is painted.
        enabled_ = false;
        SetEnabled(true);
    });
}

void PressableButton::SetPressed(bool value)
{
    pressed_ = value;
    PaintFace(value ? FaceState::Depressed : FaceState::Ready);
}

void PressableButton::DoMouseDown()
{
    PaintFace(FaceState::Depressed);
    mouseDownPending_ = false;
}

void clsPushButtonRadio::Refresh()
{
    // Disabled wins over pressed: a pressed button that is disabled shows grey.
    PaintFace(!enabled_ ? FaceState::Grey : pressed_ ? FaceState::Depressed : FaceState::Ready);
}

void clsPushButtonRadio::DoClick()
{
    // Clicking the pressed radio button raises no Click and does not release it. The flag is
    // cleared here because RaiseClick is not reached, and a flag left set would block later
    // clicks.
    if (pressed_) {
        clickPending_ = false;
        return;
    }
    if (mouseDownPending_)
        DoMouseDown();
    // The state changes before the signal, so the handler sees the button pressed, and nothing is
    // painted after a handler that may release it.
    SetPressed(true);
    RaiseClick();
}

void clsPushButtonBiState::DoClick()
{
    if (mouseDownPending_)
        DoMouseDown();
    // The press has drawn the depressed face in either state; this repaints for the new one, so a
    // pressed button returns to the ready face.
    SetPressed(!pressed_);
    RaiseClick();
}
