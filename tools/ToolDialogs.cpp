#include "tools/ToolDialogs.h"

#include <QApplication>
#include <QInputDialog>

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
    d.pageNumber = [](PageQuestion question, int32_t current) {
        static const char* const prompts[] = {"Go to which page?", "Move the selected items to which page?",
                                              "Print from which page?", "Print to which page?"};
        return AskWholeNumber(prompts[static_cast<int32_t>(question)], current, 0, 9999);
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
    d.jpegQuality = [](int32_t remembered) { return AskWholeNumber("JPEG quality", remembered < 1 ? 75 : remembered, 1, 100); };
    d.outputWidth = [](int32_t remembered, double, double) {
        return AskWholeNumber("Width of the image in pixels", remembered < 32 ? 1024 : remembered, 32, 20000);
    };
    d.about = [] { ShowMessageBox("Velmora", "Velmora photo albums"); };
    d.licence = [] {};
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
