#pragma once
// The album summary: the current album as plain text in a read-only console (its name,
// notes, page count and default background, then a line per page and one per element),
// with one button, "Done". F1 opens its help topic. Calling order: DoRecap, ShowModal,
// FormInstance<frmRecap>::Unload(), so that every summary starts from a fresh load and an empty console.

#include <string>

#include "dialogs/FormInstance.h"
#include "dialogs/SkinnedDialog.h"

class QPlainTextEdit;

class frmRecap : public SkinnedDialog {
    Q_OBJECT
public:
    frmRecap();

    // Fills the console from the current album.
    void DoRecap();

    // The console's text, its lines joined by carriage return and line feed; it begins
    // with an empty line.
    const std::string& ConsoleText() const { return text_; }
    QPlainTextEdit* Console() const { return console_; }

protected:
    // F1 anywhere in the window opens the summary's help topic.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Append(const std::string& line);
    void AppendCaption(const std::string& text);
    QPlainTextEdit* console_;
    std::string text_;
};

inline constexpr int32_t kRecapHelpContext = 701;
