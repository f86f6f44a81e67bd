/*
 * Gathers the questions the tool panels ask the user into one table of functions, each backed by a
 * program dialog. Most entries fetch a form, run it, copy the answer out, unload the form and
 * return no value if the user cancelled. The table is a single shared object, filled on first use
 * and handed out by reference, so an entry replaced in it serves all later callers until the table
 * is reset.
 */
#include "tools/ToolDialogs.h"

#include <QApplication>

#include "dialogs/frmAbout.h"
#include "dialogs/frmAddAlbum.h"
#include "dialogs/frmAlbumName.h"
#include "dialogs/frmBigNumIn.h"
#include "dialogs/frmFormatLoad.h"
#include "dialogs/frmFormatSave.h"
#include "dialogs/frmConfirm.h"
#include "dialogs/frmRecap.h"
#include "dialogs/frmJpeg.h"
#include "dialogs/frmResolution.h"
#include "dialogs/frmSmallNumIn.h"
#include "frame/MessageBox.h"

namespace {

ToolDialogs ProgramDialogs()
{
    ToolDialogs d;
    // One form serves all four questions. Only the from and to questions pass the current page on
    // to it; the other two ignore that argument.
    d.pageNumber = [](PageQuestion question, int32_t current) -> std::optional<int32_t> {
        frmSmallNumIn& form = SmallNumInForm::Get();
        bool ok = false;
        switch (question) {
        case PageQuestion::GoToPage: ok = form.EnterGoToPage(); break;
        case PageQuestion::MoveToPage: ok = form.EnterMoveToPage(); break;
        case PageQuestion::FromPage: ok = form.EnterFromPage(current); break;
        case PageQuestion::ToPage: ok = form.EnterToPage(current); break;
        }
        // The number is copied out before the form is unloaded, as the form should not be used
        // after that. It is read only if the form was accepted.
        const std::optional<int32_t> answer = ok ? std::optional<int32_t>(form.LongEntered()) : std::nullopt;
        SmallNumInForm::Unload();
        return answer;
    };
    // The number is passed on as entered; the crop step command holds it between 1 and 20 itself.
    d.pixIncrement = [](int32_t current) -> std::optional<int32_t> {
        frmSmallNumIn& form = SmallNumInForm::Get();
        const std::optional<int32_t> answer =
            form.EnterPixIncrement(current) ? std::optional<int32_t>(form.LongEntered()) : std::nullopt;
        SmallNumInForm::Unload();
        return answer;
    };
    d.beep = [] { QApplication::beep(); };
    // The limits go to the form along with the current value, and nothing is checked again here.
    d.nudge = [](double current, double minimum, double maximum) -> std::optional<double> {
        frmBigNumIn& form = FormInstance<frmBigNumIn>::Get();
        const std::optional<double> answer =
            form.EnterNudge(current, minimum, maximum) ? std::optional<double>(form.DoubleEntered()) : std::nullopt;
        FormInstance<frmBigNumIn>::Unload();
        return answer;
    };
    d.pictureWidth = [](double current) -> std::optional<double> {
        frmBigNumIn& form = FormInstance<frmBigNumIn>::Get();
        const std::optional<double> answer =
            form.EnterWidth(current) ? std::optional<double>(form.DoubleEntered()) : std::nullopt;
        FormInstance<frmBigNumIn>::Unload();
        return answer;
    };
    d.pictureHeight = [](double current) -> std::optional<double> {
        frmBigNumIn& form = FormInstance<frmBigNumIn>::Get();
        const std::optional<double> answer =
            form.EnterHeight(current) ? std::optional<double>(form.DoubleEntered()) : std::nullopt;
        FormInstance<frmBigNumIn>::Unload();
        return answer;
    };
    d.margin = [](double current, double maximum) -> std::optional<double> {
        frmBigNumIn& form = FormInstance<frmBigNumIn>::Get();
        const std::optional<double> answer =
            form.EnterMargin(current, maximum) ? std::optional<double>(form.DoubleEntered()) : std::nullopt;
        FormInstance<frmBigNumIn>::Unload();
        return answer;
    };
    // These two forms are run by a single static call, so there is no instance to fetch or unload
    // here.
    d.formatLoad = [](clsCaption& caption) { return frmFormatLoad::DoIt(caption); };
    d.formatSave = [](const clsCaption& caption) { frmFormatSave::DoIt(caption); };
    d.addAlbum = []() -> std::optional<NewAlbumAnswer> {
        frmAddAlbum& form = FormInstance<frmAddAlbum>::Get();
        std::optional<NewAlbumAnswer> answer;
        // Name and page count are taken together while the form is still loaded, so the caller
        // gets both or nothing.
        if (form.EnterInfo())
            answer = NewAlbumAnswer{form.GetName(), form.GetNumPages()};
        FormInstance<frmAddAlbum>::Unload();
        return answer;
    };
    d.albumName = [](const std::string& oldName) -> std::optional<std::string> {
        frmAlbumName& form = FormInstance<frmAlbumName>::Get();
        std::optional<std::string> answer;
        if (form.EnterInfo(oldName))
            answer = form.GetName();
        FormInstance<frmAlbumName>::Unload();
        return answer;
    };
    d.confirmDeleteAlbum = [](const std::string& name) { return frmConfirm::ConfirmDeleteAlbum(name); };
    // Gives no answer, so there is nothing to copy out. DoRecap must come before the modal
    // display, which does not return until the form is closed.
    d.recap = [] {
        frmRecap& form = FormInstance<frmRecap>::Get();
        form.DoRecap();
        form.ShowModal();
        FormInstance<frmRecap>::Unload();
    };
    // The remembered quality is handed to the form and the accepted one returned; keeping it for
    // the next time is left to the caller.
    d.jpegQuality = [](int32_t remembered) -> std::optional<int32_t> {
        frmJpeg& form = JpegForm::Get();
        const std::optional<int32_t> answer =
            form.DoIt(remembered) ? std::optional<int32_t>(form.GetQuality()) : std::nullopt;
        JpegForm::Unload();
        return answer;
    };
    // Width and height are in inches, but the answer is the output width alone.
    d.outputWidth = [](int32_t remembered, double widthInches, double heightInches) -> std::optional<int32_t> {
        frmResolution& form = ResolutionForm::Get();
        const std::optional<int32_t> answer = form.DoIt(remembered, widthInches, heightInches)
                                                  ? std::optional<int32_t>(form.GetWidth())
                                                  : std::nullopt;
        ResolutionForm::Unload();
        return answer;
    };
    d.about = [] { frmAbout::ShowModalAndUnload(); };
    d.licence = [] { frmLicence::ShowModalAndUnload(); };
    d.yesNo = [](const std::string& title, const std::string& text) { return AskYesNo(title, text); };
    // Works like the page number question: ok starts as false, so a question that matches no case
    // counts as cancelled.
    d.effectNumber = [](EffectQuestion question, int32_t current) -> std::optional<int32_t> {
        frmSmallNumIn& form = SmallNumInForm::Get();
        bool ok = false;
        switch (question) {
        case EffectQuestion::Brightness: ok = form.EnterBrightness(current); break;
        case EffectQuestion::Contrast: ok = form.EnterContrast(current); break;
        case EffectQuestion::Blur: ok = form.EnterBlur(current); break;
        case EffectQuestion::Sharpen: ok = form.EnterSharpen(current); break;
        }
        const std::optional<int32_t> answer = ok ? std::optional<int32_t>(form.LongEntered()) : std::nullopt;
        SmallNumInForm::Unload();
        return answer;
    };
    d.matting = [](double current, double largest) -> std::optional<double> {
        frmBigNumIn& form = FormInstance<frmBigNumIn>::Get();
        const std::optional<double> answer =
            form.EnterMatting(current, largest) ? std::optional<double>(form.DoubleEntered()) : std::nullopt;
        FormInstance<frmBigNumIn>::Unload();
        return answer;
    };
    return d;
}

}  // namespace

// The table is made on the first call. Callers should fetch it through this function each time and
// not copy it, or they would miss entries replaced later.
ToolDialogs& GetToolDialogs()
{
    static ToolDialogs dialogs = ProgramDialogs();
    return dialogs;
}

void ResetToolDialogs()
{
    // Assigns into the existing object, so references already held stay valid and see the
    // program's dialogs again. Every entry is restored, not just those that were replaced.
    GetToolDialogs() = ProgramDialogs();
}
