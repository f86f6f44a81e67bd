#pragma once
// The decimal entry dialog: asks for one length with two decimals in the current unit (a
// picture's width or height, a caption's margin, a matting width, the nudge distance). It
// proposes the current value and shows the limits; it enforces nothing: callers read
// DoubleEntered after a True answer and clamp it themselves. Callers unload it after each
// question (FormInstance<frmBigNumIn>::Unload()), so that every question starts from a fresh load.

#include <string>

#include "dialogs/FormInstance.h"
#include "dialogs/SkinnedDialog.h"

class QLabel;

class frmBigNumIn : public SkinnedDialog {
    Q_OBJECT
public:
    frmBigNumIn();

    // The picture's width and height; the limits are the picture size limits of the moment.
    bool EnterWidth(double current);
    bool EnterHeight(double current);
    bool EnterMargin(double current, double maximum);
    bool EnterNudge(double current, double minimum, double maximum);
    bool EnterMatting(double current, double maximum);

    // The number the input box starts with (the full stop the decimal separator); 0 when
    // it starts with none.
    double DoubleEntered() const;

    QLabel* Prompt() const { return prompt_; }

private:
    struct Question;
    bool Ask(const Question& question, double current, double minimum, double maximum);
    QLabel* prompt_;
};

// "inches" for the unit with ID 1, "cm." for the other.
std::string UnitWord();
// A length as the dialogs write it: two decimals, a full stop ("0.00").
std::string FormatTwoDecimals(double value);
