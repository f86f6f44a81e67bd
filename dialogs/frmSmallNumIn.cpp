/*
 * Asks for one whole number at a time, using a single window that is refitted for each question.
 * The Enter methods differ only in the constant Question they pass to Ask, which places the
 * window, sets the prompt, the permitted keys and the starting text, and then runs it modally. The
 * answer stays in the input box, where LongEntered parses it on request.
 */
#include "dialogs/frmSmallNumIn.h"

#include <QLabel>
#include <QLineEdit>

#include "controls/StoredPictures.h"
#include "dialogs/NumericEntry.h"
#include "frame/modCallStack.h"

namespace {

using Q = frmSmallNumIn::Question;
// The numbers follow the field order of Question: this prompt starts at x 60, and the window is
// offset by 90 and 48 from the tool window.
const Q kGoToPage{"frmSmallNumIn.EnterGoToPage", "What page do you", "want to go to?", 60, 90, 48, false};
const Q kMoveToPage{"frmSmallNumIn.EnterMoveToPage", "What page do you want to", "move these items to?", 39,
                    90, 48, false};
const Q kFromPage{"frmSmallNumIn.EnterFromPage", "What page do you want to", "start printing from?", 48, 50, 116,
                  false};
const Q kToPage{"frmSmallNumIn.EnterToPage", "What page do you want to", "finish printing at?", 48, 150, 116, false};
const Q kPixIncrement{"frmSmallNumIn.EnterPixIncrement", "How many pixels per click do",
                      "you want the cropping to change?", 17, 163, 404, false};
const Q kBrightness{"frmSmallNumIn.EnterBrightness", "How bright? Type in a number", "between 100 and -100.", 29, 0,
                    200, true};
const Q kContrast{"frmSmallNumIn.EnterContrast", "How much contrast? Type in a", "number between 100 and -100.", 24,
                  0, 229, true};
const Q kBlur{"frmSmallNumIn.EnterBlur", "How blurry? Type in a number", "between 0 and 100 percent.", 29, 0, 274,
              false};
const Q kSharpen{"frmSmallNumIn.EnterSharpen", "How sharp? Type in a number", "between 0 and 100 percent.", 28, 0,
                 274, false};

} // namespace

frmSmallNumIn::frmSmallNumIn() : SkinnedDialog(Sense::Cancelled)
{
    Traced("frmSmallNumIn.Form_Load", [&] {
        LoadBackground("Dialog220x160.jpg");
        AddInputBox(StoredPicture("InputBox50x23"), 85, 69);
        filter_ = FilterNumericKeys(InputBox(), NumericKeys::Digits);
        prompt_ = AddLabel("", 0, 30);
        AddOKCancel(107, 18);
    });
}

bool frmSmallNumIn::Ask(const Question& question, std::optional<int32_t> startValue)
{
    return Traced(question.method, [&] {
        PlaceByToolWindow(question.dx, question.dy);
        prompt_->setText(QString::fromUtf8(question.line1) + "\n" + QString::fromUtf8(question.line2));
        prompt_->move(question.promptLeft, 30);
        // Comes after setText, because the label still has the size of the previous prompt, or of
        // the empty one it was made with.
        prompt_->adjustSize();
        // Set for every question, or a page number asked for after brightness would still accept a
        // minus.
        filter_->SetKeys(question.signedValue ? NumericKeys::DigitsAndLeadingMinus : NumericKeys::Digits);
        // No start value empties the box, so an earlier answer does not linger; a start value of 0
        // shows as "0".
        InputBox()->setText(startValue ? QString::number(*startValue) : QString());
        return ShowModal();
    });
}

bool frmSmallNumIn::EnterGoToPage() { return Ask(kGoToPage, std::nullopt); }
bool frmSmallNumIn::EnterMoveToPage() { return Ask(kMoveToPage, std::nullopt); }
bool frmSmallNumIn::EnterFromPage(int32_t startValue) { return Ask(kFromPage, startValue); }
bool frmSmallNumIn::EnterToPage(int32_t startValue) { return Ask(kToPage, startValue); }
bool frmSmallNumIn::EnterPixIncrement(int32_t startValue) { return Ask(kPixIncrement, startValue); }
bool frmSmallNumIn::EnterBrightness(int32_t startValue) { return Ask(kBrightness, startValue); }
bool frmSmallNumIn::EnterContrast(int32_t startValue) { return Ask(kContrast, startValue); }
bool frmSmallNumIn::EnterBlur(int32_t startValue) { return Ask(kBlur, startValue); }
bool frmSmallNumIn::EnterSharpen(int32_t startValue) { return Ask(kSharpen, startValue); }

// Reads the box as it stands, even after Cancel, so check the Enter method's result first. Nothing
// is clamped here: 250 typed for brightness returns 250.
int32_t frmSmallNumIn::LongEntered() const
{
    return LongFromText(InputBox()->text());
}
