/*
 * Builds two text windows whose closing button only hides them. Hiding lets ShowModal return
 * inside ShowModalAndUnload, which then unloads the window, so the button is not destroyed while
 * its own click is being handled. The link's click goes to the shared support page opener and
 * leaves the about box open.
 */
#include "dialogs/frmAbout.h"

#include <QCloseEvent>
#include <QLabel>

#include "controls/ClickCatcher.h"
#include "controls/PaintHost.h"
#include "controls/StoredPictures.h"
#include "dialogs/SupportPage.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "frame/modError.h"

namespace {

const char* const kCredits[] = {
    "Design, program and pictures: the Velmora team.",
    "Button faces and backgrounds are drawn by its own build.",
    "With thanks to all who made albums with the test versions.",
};

} // namespace

std::string AboutCreditText(size_t index)
{
    // The index is not checked and must be below 3, the number of texts in the table.
    return kCredits[index];
}

std::string AboutLinkText()
{
    return "Questions? Visit the Velmora Support Page";
}

std::string TermsText()
{
    return "Velmora is free: you may use it at home or at work and give copies of it to others, "
           "as long as each copy is whole and unchanged and nobody is charged for it. It is "
           "given as it is, without a warranty of any kind: the makers are not liable for any "
           "loss or damage that comes from using it. Your albums and pictures stay yours; the "
           "program sends nothing anywhere. Keep copies of the pictures you care about.";
}

frmAbout::frmAbout() : SkinnedDialog(Sense::NoKeys)
{
    Traced("frmAbout.Form_Load", [&] {
        setWindowTitle("About");
        // The background goes first because the window takes its size from it, and the centring
        // and the path label's width below use that size.
        SetBackground(StoredPicture("About"));
        CenterOnScreen();
        title_ = AddLabel("Velmora", 169, 26);
        QFont titleFont("Arial", 14);
        titleFont.setBold(true);
        title_->setFont(titleFont);
        // AddLabel sized the label for a smaller font, so it is measured again.
        title_->adjustSize();
        version_ = AddLabel(gVersionText, 170, 67);
        installPath_ = AddLabel("Installed in\r\n" + ProgramFolder(), 20, 92);
        installPath_->setMaximumWidth(width() - 40);
        installPath_->adjustSize();
        // From here each item hangs below the one before, so a taller path label pushes the
        // credits and the link down. A path label at 92 that is 30 high puts the first credit at
        // 130.
        int32_t top = installPath_->y() + installPath_->height() + 8;
        for (size_t i = 0; i < credits_.size(); ++i) {
            credits_[i] = AddLabel(AboutCreditText(i), 20, top);
            top = credits_[i]->y() + credits_[i]->height() + 2;
        }
        link_ = new LinkLabel(QString::fromStdString(AboutLinkText()), &ButtonSurface());
        link_->move(20, credits_.back()->y() + credits_.back()->height() + 8);
        connect(link_, &LinkLabel::Clicked, this, &frmAbout::lblURLContact_Click);
        connect(&AddButton(224, 126, "OK"), &ClassButton::Click, this, &frmAbout::pbutOK_Click);
        notice_ = AddLabel(gNoticeText, 72, 254);
    });
}

void frmAbout::ShowModalAndUnload()
{
    AboutForm::Get().ShowModal();
    AboutForm::Unload();
}

void frmAbout::pbutOK_Click()
{
    hide();
}

void frmAbout::lblURLContact_Click()
{
    Traced("frmAbout.lblURLContact_Click", [] { OpenSupportPage(); });
}

frmLicence::frmLicence() : SkinnedDialog(Sense::NoKeys)
{
    setWindowTitle("Terms of Use");
    LoadBackground("Dialog300x240.jpg");
    prompt_ = AddLabel(TermsText(), 12, 12, 276, 200);
    connect(&AddButton(206, 106, "Exit"), &ClassButton::Click, this, &frmLicence::pbutOK_Click);
}

void frmLicence::ShowModalAndUnload()
{
    // The answer is ignored: a NoKeys window reports True however it closes.
    LicenceForm::Get().ShowModal();
    LicenceForm::Unload();
}

void frmLicence::pbutOK_Click()
{
    hide();
}
