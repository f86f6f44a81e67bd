#pragma once
// The whole-number entry dialog: nine fixed questions (pages to go to, move to and print
// from and to; the cropping step, brightness, contrast, blur and sharpen), each placed at its
// own spot beside the tool window with its two-line prompt and starting value. The dialog
// only lets digits be typed (brightness and contrast also one leading minus, since they ask
// for -100 to 100); the caller reads the answer with LongEntered, unloads the dialog and
// clamps to its own bounds.

#include <cstdint>
#include <optional>

#include "dialogs/FormInstance.h"
#include "dialogs/SkinnedDialog.h"

class NumericKeyFilter;

class frmSmallNumIn : public SkinnedDialog {
    Q_OBJECT
public:
    frmSmallNumIn();

    // Each returns True when the user confirmed with OK or Enter, False after Cancel or Esc.
    bool EnterGoToPage();
    bool EnterMoveToPage();
    bool EnterFromPage(int32_t startValue);
    bool EnterToPage(int32_t startValue);
    bool EnterPixIncrement(int32_t startValue);
    bool EnterBrightness(int32_t startValue);
    bool EnterContrast(int32_t startValue);
    bool EnterBlur(int32_t startValue);
    bool EnterSharpen(int32_t startValue);

    // The box's leading number, made whole (halves to even); an empty box gives 0, a number
    // beyond 32 bits the nearest end of the range.
    int32_t LongEntered() const;

    QLabel* lblPrompt() const { return prompt_; }
    QLineEdit* txtInputBox() const { return InputBox(); }

    // One question: the method's trace name, the two prompt lines, the prompt's left, the
    // offset from the tool window's top-left and whether a leading minus may be typed.
    struct Question {
        const char* method;
        const char* line1;
        const char* line2;
        int32_t promptLeft;
        int32_t dx;
        int32_t dy;
        bool signedValue;
    };

private:
    bool Ask(const Question& question, std::optional<int32_t> startValue);

    QLabel* prompt_;
    NumericKeyFilter* filter_;
};

using SmallNumInForm = FormInstance<frmSmallNumIn>;
