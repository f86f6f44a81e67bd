#pragma once
// The fatal-error dialog: the last window of a run that met an error it cannot recover from.
// It apologises, says the program must shut down, links to the support page and has one
// button, "Exit". It shows nothing of the error itself (the report is in the error log),
// has no keys (Esc and Enter do nothing) and closes only through Exit, which unloads it;
// the fatal path then ends the program.
//
// Its load reads only its background and button face, and sets no trap: it is shown from
// inside the central error handler.

#include "dialogs/FormInstance.h"
#include "dialogs/SkinnedDialog.h"

class LinkLabel;

class frmFatalErrorMsg : public SkinnedDialog {
    Q_OBJECT
public:
    frmFatalErrorMsg();

    QLabel* lblPrompt() const { return prompt_; }
    LinkLabel* lblSupportPageLink() const { return link_; }

    // Exit: the dialog hides, and whoever showed it unloads it.
    void pbutOK_Click();
    // The link: opens the support page each time; the dialog stays.
    void lblSupportPageLink_Click();

private:
    QLabel* prompt_;
    LinkLabel* link_;
};

using FatalErrorMsgForm = FormInstance<frmFatalErrorMsg>;

// The fatal path's dialog: loads it, shows it modally and unloads it once Exit has closed
// it. Where no one can see a window (the offscreen platform, no application object) the
// dialog's text goes to standard error instead and nothing waits.
void ShowFatalErrorDialog();

// Makes ShowFatalErrorDialog the frame's fatal-error dialog (FrameServices).
void RegisterFatalErrorDialog();
