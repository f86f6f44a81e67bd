#pragma once
// The shared common dialog: file open (one or many files), file save, colour and font, each
// shown with the properties set before and answering through the same properties. With
// CancelError set, Cancel raises error 32755 ("Cancel was selected.") as the dialog control
// does; otherwise Cancel returns with the properties unchanged.
//
// A multi-selection comes back in FileName as the folder followed by each file name, every
// part ended by a NUL but the last (CDlgParseNames splits it); one file comes back as its
// full path. The dialogs are Qt's; a script installed with SetCommonDialogScript answers
// in their place (tests).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;

class clsCommonDialog {
public:
    enum class Kind { Open, Save, Color, Font };

    // Flags of the file dialogs (OFN_*) and of the font dialog (CF_*), as the callers set them.
    static constexpr int32_t cdlOFNAllowMultiselect = 0x200;

    std::string DialogTitle;
    std::string Filter;  // "Description|*.jpg;*.png|Other|*.*"
    // The file dialogs' filter entry, from 1: the one shown first, and the one chosen.
    int32_t FilterIndex = 1;
    std::string InitDir;
    std::string FileName;
    int32_t Flags = 0;
    bool CancelError = false;
    int32_t Color = 0;  // 0x00BBGGRR
    std::string FontName;
    double FontSize = 0.0;
    bool FontBold = false;
    bool FontItalic = false;

    void ShowOpen();
    void ShowSave();
    void ShowColor();
    void ShowFont();

    // Shows the dialog of that kind with CancelError set and tells whether the user chose OK:
    // Cancel is the quiet end of the command that asked.
    bool Accepted(Kind kind);

    // The window the dialogs belong to.
    void SetOwner(QWidget* owner) { owner_ = owner; }

private:
    void Show(Kind kind);
    bool Answered(Kind kind);
    bool ShowQtDialog(Kind kind);

    QWidget* owner_ = nullptr;
};

// Answers a dialog in place of the user: it sets the dialog's properties and returns true
// (OK), or returns false (Cancel).
using CommonDialogScript = std::function<bool(clsCommonDialog::Kind, clsCommonDialog&)>;
// Installs a script (empty: Qt's dialogs again); returns the previous one.
CommonDialogScript SetCommonDialogScript(CommonDialogScript script);

// The program's one common dialog.
extern std::shared_ptr<clsCommonDialog> gCommonDialog;

// The number the dialog raises for Cancel.
inline constexpr int32_t kCommonDialogCancelError = 32755;
