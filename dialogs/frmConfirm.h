#pragma once
// The confirmation window: one question before what cannot be undone (or the tutorial
// offer), a prompt of one or two paragraphs, the confirming button on the left and the
// refusing one on the right. Each question loads the window afresh, shows it modally in the
// middle of the screen with the pointer on the confirming button, unloads it and answers
// True when the user confirmed (the confirming button or Enter), False after the refusing
// button or Esc.
//
// Like the frame's questions (frame/MessageBox.h), a question is answered by the question
// sink when one is set (given the title "Velmora" and the prompt's text), and No where no one
// can see a window, so an unattended run never waits on it.

#include <QFont>
#include <cstdint>
#include <string>

#include "dialogs/SkinnedDialog.h"

class QLabel;

class frmConfirm : public SkinnedDialog {
    Q_OBJECT
public:
    frmConfirm();

    static bool ConfirmDeleteAlbum(const std::string& albumName);
    static bool ConfirmDeletePage();
    static bool ConfirmDeleteFormat();
    static bool ConfirmMultiDelete();
    static bool ConfirmMoveItems(int32_t pageNumber);
    static bool ConfirmShowTutorial();

    // The album name as the delete question shows it: no wider than 202 pixels in the
    // prompt's font; a longer name loses its last word (or, without a space, its last four
    // characters) and takes "..." until it fits.
    static std::string FittedAlbumName(const std::string& name, const QFont& font);

    QLabel* lblPrompt1() const { return prompt1_; }
    QLabel* lblPrompt2() const { return prompt2_; }
    clsPushButtonTextModal& pbutOK() const { return Button(0); }
    clsPushButtonTextModal& pbutCancel() const { return Button(1); }

    // One question: where its prompts go, its texts, the buttons' top and captions.
    struct Question {
        const char* method;
        int32_t prompt1Top, prompt1Height;
        std::string prompt1;
        int32_t buttonsTop;
        const char* okCaption;
        const char* cancelCaption;
        int32_t prompt2Top, prompt2Height;   // prompt 2 hidden when its text is empty
        std::string prompt2;
    };

protected:
    bool event(QEvent* e) override;

private:
    static bool Confirm(const Question& question);
    bool Ask(const Question& question);

    QLabel* prompt1_;
    QLabel* prompt2_;
    bool pointerPlaced_ = false;
};
