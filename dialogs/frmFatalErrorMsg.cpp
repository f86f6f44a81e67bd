/*
 * Reports a fatal error in a window that its Exit button closes, or through ShowMessageBox where
 * windows cannot show. RegisterFatalErrorDialog stores the entry point in the frame's services, so
 * the frame can reach the dialog through that hook once registration has run.
 */
#include "dialogs/frmFatalErrorMsg.h"

#include <QLabel>

#include "controls/PaintHost.h"
#include "dialogs/SupportPage.h"
#include "frame/FrameServices.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"

frmFatalErrorMsg::frmFatalErrorMsg() : SkinnedDialog(Sense::NoKeys)
{
    setWindowTitle("Fatal Error");
    // Only Exit closes the dialog.
    IgnoreCloseRequests();
    LoadBackground("Dialog300x240.jpg");
    prompt_ = AddLabel(FatalErrorMessageText(), 12, 12, 276, 100);
    link_ = new LinkLabel("Velmora Support Page", &ButtonSurface());
    // With the prompt at 12 and 100 high, the link lands at 12 + 100 + 24 = 136.
    link_->move(64, prompt_->y() + prompt_->height() + 24);
    connect(link_, &LinkLabel::Clicked, this, &frmFatalErrorMsg::lblSupportPageLink_Click);
    connect(&AddButton(206, 106, "Exit"), &ClassButton::Click, this, &frmFatalErrorMsg::pbutOK_Click);
    CenterOnScreen();
}

void frmFatalErrorMsg::pbutOK_Click()
{
    hide();
}

void frmFatalErrorMsg::lblSupportPageLink_Click()
{
    Traced("frmFatalErrorMsg.lblSupportPageLink_Click", [] { OpenSupportPage(); });
}

void ShowFatalErrorDialog()
{
    if (!CanShowWindows()) {
        ShowMessageBox("Fatal Error", FatalErrorMessageText());
        return;
    }
    // Returns once Exit has hidden the window; only then may it be unloaded.
    FatalErrorMsgForm::Get().ShowModal();
    FatalErrorMsgForm::Unload();
}

void RegisterFatalErrorDialog()
{
    GetFrameServices().showFatalErrorDialog = ShowFatalErrorDialog;
}
