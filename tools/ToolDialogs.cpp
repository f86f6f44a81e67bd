#include "tools/ToolDialogs.h"

#include <QApplication>
#include <QInputDialog>

#include "dialogs/frmAbout.h"
#include "dialogs/frmJpeg.h"
#include "dialogs/frmResolution.h"
#include "dialogs/frmSmallNumIn.h"
#include "frame/MessageBox.h"

namespace {

// Where the program's own dialog has not been built yet, the least dialog that answers the
// same question stands in for it.
std::optional<int32_t> AskWholeNumber(const QString& prompt, int32_t current, int32_t minimum, int32_t maximum)
{
    bool ok = false;
    const int value = QInputDialog::getInt(QApplication::activeWindow(), "Velmora", prompt, current, minimum,
                                           maximum, 1, &ok);
    return ok ? std::optional<int32_t>(value) : std::nullopt;
}

ToolDialogs ProgramDialogs()
{
    ToolDialogs d;
    d.pageNumber = [](PageQuestion question, int32_t current) -> std::optional<int32_t> {
        frmSmallNumIn& form = SmallNumInForm::Get();
        bool ok = false;
        switch (question) {
        case PageQuestion::GoToPage: ok = form.EnterGoToPage(); break;
        case PageQuestion::MoveToPage: ok = form.EnterMoveToPage(); break;
        case PageQuestion::FromPage: ok = form.EnterFromPage(current); break;
        case PageQuestion::ToPage: ok = form.EnterToPage(current); break;
        }
        const std::optional<int32_t> answer = ok ? std::optional<int32_t>(form.LongEntered()) : std::nullopt;
        SmallNumInForm::Unload();
        return answer;
    };
    d.nudge = [](double current, double minimum, double maximum) -> std::optional<double> {
        bool ok = false;
        const double value = QInputDialog::getDouble(QApplication::activeWindow(), "Velmora", "Nudge distance",
                                                     current, minimum, maximum, 2, &ok);
        return ok ? std::optional<double>(value) : std::nullopt;
    };
    d.addAlbum = []() -> std::optional<NewAlbumAnswer> {
        bool ok = false;
        const QString name =
            QInputDialog::getText(QApplication::activeWindow(), "Velmora", "Name of the new album", {}, {}, &ok);
        if (!ok || name.trimmed().isEmpty())
            return std::nullopt;
        const std::optional<int32_t> pages = AskWholeNumber("How many pages?", 1, 1, 128);
        if (!pages)
            return std::nullopt;
        return NewAlbumAnswer{name.left(128).toStdString(), *pages};
    };
    d.albumName = [](const std::string& oldName) -> std::optional<std::string> {
        bool ok = false;
        const QString name = QInputDialog::getText(QApplication::activeWindow(), "Velmora", "New name of the album",
                                                   {}, QString::fromStdString(oldName), &ok);
        if (!ok || name.trimmed().isEmpty() || name.toStdString() == oldName)
            return std::nullopt;
        return name.left(128).toStdString();
    };
    d.confirmDeleteAlbum = [](const std::string& name) {
        return AskOkCancel("Velmora Confirmation", "Delete the album \"" + name + "\"?");
    };
    d.recap = [] {};
    d.jpegQuality = [](int32_t remembered) -> std::optional<int32_t> {
        frmJpeg& form = JpegForm::Get();
        const std::optional<int32_t> answer =
            form.DoIt(remembered) ? std::optional<int32_t>(form.GetQuality()) : std::nullopt;
        JpegForm::Unload();
        return answer;
    };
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
    d.yesNo = [](const std::string& title, const std::string& text) { return AskOkCancel(title, text); };
    return d;
}

}  // namespace

ToolDialogs& GetToolDialogs()
{
    static ToolDialogs dialogs = ProgramDialogs();
    return dialogs;
}

void ResetToolDialogs()
{
    GetToolDialogs() = ProgramDialogs();
}
