#pragma once
// The progress window: the one window of long operations. Borderless, modeless and above
// the other windows, it shows a message of one or more lines (CR LF between them) and, for an
// operation that can be stopped, a Cancel button, which sets the global cancel flag
// gCancelRequested. Starting an operation clears the flag and disables the tool and picture
// windows; ending it hides the window and enables them again. Operations do not nest: a
// routine inside another's operation saves the message with GetMessage, adds its own line
// and sets the saved text back.
//
// The window is loaded once at start-up (RegisterProgressWindow) and hidden between
// operations. Its Cancel acts on the tick of its own 10 ms click host, so a click arrives
// only while the running operation lets window events run.

#include <string>

#include "dialogs/FormInstance.h"
#include "dialogs/SkinnedDialog.h"

class QProgressBar;

class frmProgress : public SkinnedDialog {
    Q_OBJECT
public:
    frmProgress();

    void StartOperation();
    void EndOperation();
    // Replaces the message and repaints the window at once (no other event runs).
    void SetMessage(const std::string& text);
    void AllowCancel();
    // Shows "done of total" and a bar filled that far below the message; a new operation
    // starts without them.
    void SetCount(int32_t done, int32_t total);
    QLabel* lblCount() const { return count_; }
    QProgressBar* Bar() const { return bar_; }
    std::string GetMessage() const { return message_; }

    // Cancel's click: sets gCancelRequested; the window stays up.
    void pbutCancel_Click();

    QLabel* lblMessage() const { return label_; }
    bool CancelShown() const;

private:
    QLabel* label_;
    QLabel* count_;
    QProgressBar* bar_;
    std::string message_;
};

using ProgressForm = FormInstance<frmProgress>;

// Loads the progress window hidden and makes it the window of the page output's progress
// services and the one the central error handler hides.
void RegisterProgressWindow();
