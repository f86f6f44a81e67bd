#pragma once
// The about box and the terms window, opened from the printing panel. Both are borderless
// skinned windows with one button that closes them; neither has keys of its own. Each is
// loaded afresh every time it is shown and unloaded when it closes.

#include <array>
#include <string>

#include "dialogs/FormInstance.h"
#include "dialogs/SkinnedDialog.h"

class LinkLabel;

class frmAbout : public SkinnedDialog {
    Q_OBJECT
public:
    frmAbout();

    // Loads the about box, shows it modally and unloads it when OK has closed it.
    static void ShowModalAndUnload();

    QLabel* lblTitle() const { return title_; }
    QLabel* lblVersion() const { return version_; }
    QLabel* lblInstallPath() const { return installPath_; }
    const std::array<QLabel*, 3>& Credits() const { return credits_; }
    LinkLabel* lblURLContact() const { return link_; }
    QLabel* lblNotice() const { return notice_; }

    void pbutOK_Click();
    void lblURLContact_Click();

private:
    QLabel* title_;
    QLabel* version_;
    QLabel* installPath_;
    std::array<QLabel*, 3> credits_{};
    LinkLabel* link_;
    QLabel* notice_;
};

class frmLicence : public SkinnedDialog {
    Q_OBJECT
public:
    frmLicence();

    // Loads the terms window, shows it modally and unloads it when Exit has closed it.
    static void ShowModalAndUnload();

    QLabel* lblPrompt() const { return prompt_; }
    void pbutOK_Click();

private:
    QLabel* prompt_;
};

using AboutForm = FormInstance<frmAbout>;
using LicenceForm = FormInstance<frmLicence>;

// The texts of the two windows.
std::string AboutCreditText(size_t index);
std::string AboutLinkText();
std::string TermsText();
