#include "dialogs/frmProgress.h"

#include <QLabel>

#include "controls/ClickCatcher.h"
#include "controls/StoredPictures.h"
#include "frame/FrameServices.h"
#include "frame/modCallStack.h"
#include "output/WindowServices.h"
#include "output/modUtilities.h"
#include "platform/Rounding.h"

namespace {

void EnableWindows(bool enabled)
{
    WindowServices& services = GetWindowServices();
    if (services.toolWindow.setEnabled)
        services.toolWindow.setEnabled(enabled);
    if (services.pictureWindow.setEnabled)
        services.pictureWindow.setEnabled(enabled);
}

} // namespace

frmProgress::frmProgress() : SkinnedDialog(Sense::NoKeys)
{
    Traced("frmProgress.Form_Load", [&] {
        setModal(false);
        setWindowFlag(Qt::WindowStaysOnTopHint);
        // The window goes when its operation ends, not before.
        IgnoreCloseRequests();
        setWindowTitle("Operation in Progress");
        SetBackground(StoredPicture("Progress"));
        CenterOnScreen();
        label_ = AddLabel("", 13, 36, 270, 196);
        QFont font("Arial");
        font.setPointSizeF(14.25);
        label_->setFont(font);
        label_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        const auto left = static_cast<int32_t>(RoundHalfEven((width() - 88) / 2.0));
        connect(&AddButton(250, left, "Cancel"), &ClassButton::Click, this, &frmProgress::pbutCancel_Click);
        Button(0).SetVisible(false);
    });
}

void frmProgress::StartOperation()
{
    EnableWindows(false);
    Delay(20);
    gCancelRequested = false;
    SetMessage("");
    Button(0).SetVisible(false);
    MakeTopmost(this);
    show();
}

void frmProgress::EndOperation()
{
    Delay(20);
    hide();
    EnableWindows(true);
}

void frmProgress::SetMessage(const std::string& text)
{
    message_ = text;
    label_->setText(PlainLabelText(text));
    repaint();
}

void frmProgress::AllowCancel()
{
    Button(0).SetVisible(true);
}

bool frmProgress::CancelShown() const
{
    return Button(0).Visible();
}

void frmProgress::pbutCancel_Click()
{
    gCancelRequested = true;
}

void RegisterProgressWindow()
{
    // The window is built when an operation first shows it.
    ProgressServices& progress = GetWindowServices().progress;
    progress.startOperation = [] { ProgressForm::Get().StartOperation(); };
    progress.setMessage = [](const std::string& text) { ProgressForm::Get().SetMessage(text); };
    progress.getMessage = [] { return ProgressForm::Get().GetMessage(); };
    progress.allowCancel = [] { ProgressForm::Get().AllowCancel(); };
    progress.endOperation = [] { ProgressForm::Get().EndOperation(); };
    progress.hide = [] {
        if (ProgressForm::Loaded())
            ProgressForm::Get().hide();
    };
    progress.visible = [] { return ProgressForm::Loaded() && ProgressForm::Get().isVisible(); };
    FrameServices& frame = GetFrameServices();
    frame.progressVisible = [] { return ProgressForm::Loaded() && ProgressForm::Get().isVisible(); };
    frame.hideProgress = [] {
        if (ProgressForm::Loaded())
            ProgressForm::Get().hide();
    };
}
