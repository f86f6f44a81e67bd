/*
 * Asks for one length through a window whose prompt, position and limits change with the question.
 * Each Enter method pairs a fixed Question with the caller's numbers and passes both to Ask, which
 * fills the window and shows it modally. The answer tells only whether the user accepted; the
 * number stays as text in the box until DoubleEntered parses it, so it has to be read before the
 * window is unloaded.
 */
#include "dialogs/frmBigNumIn.h"

#include <QLabel>
#include <QLineEdit>

#include "controls/ClickCatcher.h"
#include "controls/StoredPictures.h"
#include "dialogs/NumericEntry.h"
#include "frame/modCallStack.h"
#include "model/clsImageSizer.h"
#include "model/clsUnit.h"
#include "platform/NumberText.h"

std::string UnitWord()
{
    // Centimetres are also the answer while no unit is set.
    return gCurrentUnit && gCurrentUnit->ID() == 1 ? "inches" : "cm.";
}

std::string FormatTwoDecimals(double value)
{
    return NumberText(value, 2, 2);
}

// One question: where the dialog stands by the tool window, the prompt's lines (the unit
// word goes between the first line's two parts), which limits the third line shows, and
// where the prompt stands.
struct frmBigNumIn::Question {
    // Passed to Traced as the name of the call, since the questions share one Ask.
    const char* trace;
    int32_t dx, dy;
    const char* line1;  // "How many " + unit word + line1
    const char* line2;
    bool showsMinimum;
    int32_t promptLeft, promptTop;
};

frmBigNumIn::frmBigNumIn() : SkinnedDialog(Sense::Cancelled)
{
    Traced("frmBigNumIn.Form_Load", [&] {
        setWindowTitle("Enter a Length");
        LoadBackground("Dialog220x160.jpg");
        QLineEdit* box = AddInputBox(StoredPicture("InputBox88x23"), 66, 79);
        box->setAlignment(Qt::AlignCenter);
        FilterNumericKeys(box, NumericKeys::DigitsAndFullStop);
        // Starts empty; Ask writes the text and moves the label for each question.
        prompt_ = AddLabel("", 35, 28, 180, 48);
        AddOKCancel(111, 18);
    });
}

bool frmBigNumIn::Ask(const Question& q, double current, double minimum, double maximum)
{
    return Traced(q.trace, [&] {
        PlaceByToolWindow(q.dx, q.dy);
        // A width in inches from 0.5 to 10 reads "How many inches wide do", "you want this picture
        // to be?", "(max. 10.00, min. 0.50)".
        std::string limits = "(max. " + FormatTwoDecimals(maximum);
        if (q.showsMinimum)
            limits += ", min. " + FormatTwoDecimals(minimum);
        limits += ")";
        const std::string text = "How many " + UnitWord() + q.line1 + "\r\n" + q.line2 + "\r\n" + limits;
        prompt_->setText(PlainLabelText(text));
        prompt_->move(q.promptLeft, q.promptTop);
        // Filled in before the window shows, because showing selects the text and the first key
        // then replaces it.
        InputBox()->setText(QString::fromStdString(FormatTwoDecimals(current)));
        return ShowModal();
    });
}

bool frmBigNumIn::EnterWidth(double current)
{
    static const Question q{"frmBigNumIn.EnterWidth", 11, 30, " wide do", "you want this picture to be?", true, 35, 28};
    // With no image sizer the limits read 0.00 and the question is still asked.
    return Ask(q, current, gImageSizer ? gImageSizer->MinWidthUnits() : 0.0,
               gImageSizer ? gImageSizer->MaxDimensionUnits() : 0.0);
}

bool frmBigNumIn::EnterHeight(double current)
{
    static const Question q{"frmBigNumIn.EnterHeight", 170, 30, " tall do", "you want this picture to be?", true, 35, 28};
    return Ask(q, current, gImageSizer ? gImageSizer->MinWidthUnits() : 0.0,
               gImageSizer ? gImageSizer->MaxDimensionUnits() : 0.0);
}

bool frmBigNumIn::EnterMargin(double current, double maximum)
{
    static const Question q{"frmBigNumIn.EnterMargin", 90, 309, " wide do", "you want the margin to be?", false, 35, 28};
    // The 0.0 is a filler: showsMinimum is false here, so Ask leaves it out of the prompt.
    return Ask(q, current, 0.0, maximum);
}

bool frmBigNumIn::EnterNudge(double current, double minimum, double maximum)
{
    static const Question q{"frmBigNumIn.EnterNudge", 42, 152, " do you", "want items to be nudged?", true, 40, 28};
    return Ask(q, current, minimum, maximum);
}

bool frmBigNumIn::EnterMatting(double current, double maximum)
{
    static const Question q{"frmBigNumIn.EnterMatting", 58, 52, " wide do", "you want the matting to be?", false, 34, 28};
    return Ask(q, current, 0.0, maximum);
}

double frmBigNumIn::DoubleEntered() const
{
    return LeadingNumber(InputBox()->text());
}
