/*
 * Lays out the controls that act on the page as a whole and carries out their clicks.
 * PseudoFormLoad builds the controls, fills the two button maps and ends with SetPage, which
 * copies the current page's state into them; the maps must be filled first, since the lookups by
 * face name throw otherwise. A click handler fetches the current page or asks the picture window
 * to act, then redraws the page or brings the tool window forward again. The orientation of the
 * shown page and the orientation for new pages are two separate pairs of radio buttons, and the
 * handlers release the partner themselves.
 */
#include "tools/ctlPageTool.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <algorithm>
#include <map>
#include <vector>

#include "controls/clsColorEdit.h"
#include "controls/clsPushButton.h"
#include "controls/ctlMarkUnMark.h"
#include "controls/ctlPushButton.h"
#include "frame/modCallStack.h"
#include "model/clsAlbum.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"
#include "model/clsUniqueInfo.h"
#include "output/WindowServices.h"
#include "tools/PanelButtonRow.h"
#include "tools/ToolDialogs.h"

// The face name is the key and the map owns the button. Push and radio buttons are kept apart so
// that a lookup returns the right type without a cast.
struct ctlPageTool::Buttons {
    std::map<std::string, std::unique_ptr<clsPushButton>> push;
    std::map<std::string, std::unique_ptr<clsPushButtonRadio>> radio;
};

namespace {

using PushRow = PanelButtonRow<ctlPageTool>;

// The two numbers are the top and then the left, in panel pixels. PageLock and PageUnLock have the
// same place, so ShowLockUnlock must leave just one of them visible.
const PushRow kPushButtons[] = {
    {"PageGoTo", 65, 112, "Go to a different page", &ctlPageTool::pbuGoToPage_Click},
    {"PageMoveTo", 93, 112, "Move all selected items to a different page", &ctlPageTool::pbuMoveToPage_Click},
    {"PageBottom", 121, 112, "Put all selected items into the background layer", &ctlPageTool::pbuToBackground_Click},
    {"PageTop", 149, 112, "Put all selected items into the foreground layer", &ctlPageTool::pbuToForeground_Click},
    {"PageInsert1", 188, 51, "Add a fresh page after this one", &ctlPageTool::pbuInsert1_Click},
    {"PageInsert5", 188, 127, "Add five fresh pages after this one", &ctlPageTool::pbuInsert5_Click},
    {"PageDelete", 188, 203, "Delete this page from the album", &ctlPageTool::pbuDelete_Click},
    {"PageLock", 188, 279, "Lock this page so it can't be modified", &ctlPageTool::pbuLock_Click},
    {"PageUnLock", 188, 279, "Unlock this page so it can be modified again", &ctlPageTool::pbuUnlock_Click},
};
// Kept apart from the table above so that it is made after the colour controls. The save button
// stands in the same row, at top 460, but is a ctlPushButton and is set up by hand.
const PushRow kPreviewButton[] = {
    {"PagePreview", 460, 127, "See what this page will look like when printed", &ctlPageTool::pbuPreview_Click},
};

// Two independent pairs: the first two belong to the current page, the last two to the setting for
// new pages. The last two have no tip; labels beside them, made in PseudoFormLoad, say what they
// stand for.
const PushRow kRadioButtons[] = {
    {"PagePortrait", 262, 124, "Switch this page to Portrait format", &ctlPageTool::pburPortrait_Click},
    {"PageLandscape", 262, 200, "Switch this page to Landscape format", &ctlPageTool::pburLandscape_Click},
    {"PageRadioTop", 363, 115, "", &ctlPageTool::pburDefPortrait_Click},
    {"PageRadioBottom", 381, 115, "", &ctlPageTool::pburDefLandscape_Click},
};

}  // namespace

// Makes the child controls and names them, but places and connects nothing. The button maps stay
// empty until PseudoFormLoad, so SetPage, ShowLockUnlock and CheckSelected must not run before it.
ctlPageTool::ctlPageTool(QWidget* parent)
    : ToolPanel("psfrmPageTool", "Page", "Page Tab", parent), b_(std::make_unique<Buttons>()),
      cMuM_(new ctlMarkUnMark(this)), chkGoToNewPage_(new QCheckBox(this)), chkUseAlbumBg_(new QCheckBox(this)),
      cpbucBackGround_(new ctlPushButtonColor(this)), cpbuSaveToFile_(new ctlPushButton(this))
{
    cMuM_->setObjectName("cMuM");
    chkGoToNewPage_->setObjectName("chkGoToNewPage");
    chkUseAlbumBg_->setObjectName("chkUseAlbumBg");
    cpbucBackGround_->setObjectName("cpbucBackGround");
    cpbuSaveToFile_->setObjectName("cpbuSaveToFile");
}

// Defaulted here rather than in the header because the unique_ptr to Buttons needs the complete
// type to delete it.
ctlPageTool::~ctlPageTool() = default;

// An unknown face name throws std::out_of_range, and so does a known one asked for before
// PseudoFormLoad has filled the map.
clsPushButton& ctlPageTool::Button(const std::string& face) const
{
    return *b_->push.at(face);
}

clsPushButtonRadio& ctlPageTool::Radio(const std::string& face) const
{
    return *b_->radio.at(face);
}

void ctlPageTool::PseudoFormLoad()
{
    Traced("psfrmPageTool.PseudoFormLoad", [&] {
        LoadFrame();
        cMuM_->move(318, 76);
        MakeLabel("Select...", 318 + 14, 76 - 15);
        cMuM_->PseudoFormLoad();
        HandFocusToTitleBar(cMuM_);

        RowButtons(this, &ctlPageTool::MakePushButton, kPushButtons, b_->push);

        chkGoToNewPage_->adjustSize();
        chkGoToNewPage_->move(115, 238);
        MakeLabel("Go to newly inserted pages", 134, 237);
        connect(chkGoToNewPage_, &QCheckBox::clicked, this, [this] { chkGoToNewPage_Click(); });
        // The flag stops the handler from writing back the setting that is being shown. Qt does
        // not emit clicked for setChecked, so the flag would start to matter if the connection
        // were moved to toggled.
        suppress_ = true;
        chkGoToNewPage_->setChecked(gUniqueInfo.GoToNewPage());
        suppress_ = false;

        RowButtons(this, &ctlPageTool::MakeRadioButton, kRadioButtons, b_->radio);
        // Both buttons come from one stored flag, so exactly one of the pair starts pressed.
        Radio("PageRadioTop").SetPressed(gUniqueInfo.DefPortrait());
        Radio("PageRadioBottom").SetPressed(!gUniqueInfo.DefPortrait());

        MakeLabel("New pages in Portrait format", 130, 361);
        MakeLabel("New pages in Landscape format", 130, 379);
        MakeLabel("Page Background Color:", 63, 414);
        cpbucBackGround_->ButtonSetup(404, 202, "AlbumBGColor", "png", ColourValue(255, 255, 255), 8, 8, 34, 19, true);
        connect(cpbucBackGround_, &ctlButtonBase::Click, this, [this] { cpbucBackGround_Click(); });
        HandFocusToTitleBar(cpbucBackGround_);
        chkUseAlbumBg_->adjustSize();
        chkUseAlbumBg_->move(260, 416);
        MakeLabel("Use Album Default", 278, 414);
        connect(chkUseAlbumBg_, &QCheckBox::clicked, this, [this] { chkUseAlbumBg_Click(); });

        RowButtons(this, &ctlPageTool::MakePushButton, kPreviewButton, b_->push);
        cpbuSaveToFile_->setToolTip("Save this page to disk as a graphic file");
        cpbuSaveToFile_->ButtonSetup(460, 203, "PageSaveAs", "png");
        connect(cpbuSaveToFile_, &ctlButtonBase::Click, this, [this] { cpbuSaveToFile_Click(); });
        // Setting the panel up forgets the quality and width remembered from before.
        jpegQuality_ = -1;
        outputWidth_ = -1;
        // Must come last: it looks up the lock and orientation buttons and sets the colour
        // controls made above.
        SetPage();
    });
}

// Reads from the page into the controls, with suppress_ set so that the check box handlers take no
// change for the user's. It has to be called again when another page becomes current, since the
// panel keeps no copy to compare with.
void ctlPageTool::SetPage()
{
    Traced("psfrmPageTool.SetPage", [&] {
        suppress_ = true;
        clsPage& page = CurrentPage();
        ShowLockUnlock();
        Radio("PagePortrait").SetPressed(page.IsPortrait());
        Radio("PageLandscape").SetPressed(!page.IsPortrait());
        cpbucBackGround_->SetSwatchColor(ColourValue(page.BgRed(), page.BgGreen(), page.BgBlue()));
        chkUseAlbumBg_->setChecked(page.UseAlbumBackground());
        // The page's own colour cannot be edited while the album's background is in use;
        // chkUseAlbumBg_Click keeps the same rule.
        cpbucBackGround_->SetEnabled(!page.UseAlbumBackground());
        suppress_ = false;
    });
}

// Hides both buttons before showing one, so that the two never lie visible on top of each other at
// their shared place.
void ctlPageTool::ShowLockUnlock()
{
    Button("PageUnLock").SetVisible(false);
    Button("PageLock").SetVisible(false);
    if (CurrentPage().Locked())
        Button("PageUnLock").SetVisible(true);
    else
        Button("PageLock").SetVisible(true);
}

void ctlPageTool::CheckSelected()
{
    const bool any = CurrentPage().CountSelected() >= 1;
    for (const char* face : {"PageMoveTo", "PageBottom", "PageTop"})
        Button(face).SetEnabled(any);
}

// Asks for a page number and opens that page, taking the selection along when asked to. No answer,
// or the number of the current page, changes nothing.
void ctlPageTool::JumpTo(bool moveSelection)
{
    const PageQuestion question = moveSelection ? PageQuestion::MoveToPage : PageQuestion::GoToPage;
    const std::optional<int32_t> answer = GetToolDialogs().pageNumber(question, 0);
    if (!answer)
        return;
    // A number out of range goes to the nearest page: in an album of 12 pages, 40 becomes 12 and 0
    // becomes 1. The inner max keeps the upper bound at 1 or more for an album without pages,
    // because std::clamp requires that the bounds are not reversed.
    const int32_t n = std::clamp(*answer, 1, std::max(1, gCurrentAlbum->PageCount()));
    if (n == CurrentPage().Ordinal())
        return;
    // The selection belongs to the page that is still current, so it is moved before the other
    // page is opened.
    if (moveSelection)
        GetPictureWindow().moveSelectedToPage(n);
    GetProgressWindow().startOperation();
    GetProgressWindow().setMessage("Opening Page " + std::to_string(n));
    GetPictureWindow().setPagePlus(n);
    GetProgressWindow().endOperation();
    GetToolWindow().show();
}

void ctlPageTool::pbuGoToPage_Click()
{
    Command("pbuGoToPage_Click", [&] { JumpTo(false); });
}

void ctlPageTool::pbuMoveToPage_Click()
{
    Command("pbuMoveToPage_Click", [&] { JumpTo(true); });
}

// The first argument is the position after the current page: on page 4 it is 5.
void ctlPageTool::pbuInsert1_Click()
{
    Command("pbuInsert1_Click",
           [&] { GetPictureWindow().addNewPages(CurrentPage().Ordinal() + 1, 1); });
}

void ctlPageTool::pbuInsert5_Click()
{
    Command("pbuInsert5_Click",
           [&] { GetPictureWindow().addNewPages(CurrentPage().Ordinal() + 1, 5); });
}

void ctlPageTool::pbuDelete_Click()
{
    GetPictureWindow().deleteCurrentPage();
    GetToolWindow().show();
}

void ctlPageTool::pbuLock_Click()
{
    Command("pbuLock_Click", [&] {
        GetPictureWindow().lockPage();
        GetToolWindow().show();
    });
}

void ctlPageTool::pbuUnlock_Click()
{
    Command("pbuUnlock_Click", [&] {
        GetPictureWindow().unlockPage();
        GetToolWindow().show();
    });
}

void ctlPageTool::pbuToBackground_Click()
{
    Command("pbuToBackground_Click", [&] {
        clsPage& page = CurrentPage();
        std::vector<int32_t> ids;
        // The ids are filled from index 1 and the count is returned, which is why the loop runs
        // from 1 to n inclusive.
        const int32_t n = page.SelectedIDArray(ids);
        for (int32_t i = 1; i <= n; ++i)
            page.PageElementByID(ids[size_t(i)])->BackgroundFlag(true);
        RedrawPage();
    });
}

void ctlPageTool::pbuToForeground_Click()
{
    Command("pbuToForeground_Click", [&] {
        clsPage& page = CurrentPage();
        std::vector<int32_t> ids;
        const int32_t n = page.SelectedIDArray(ids);
        // The ids are collected before any element is raised, so the loop does not walk an order
        // that it is changing itself. The clicker index is asked for at the moment of the raise,
        // not stored beforehand.
        for (int32_t i = 1; i <= n; ++i) {
            const auto element = page.PageElementByID(ids[size_t(i)]);
            element->BackgroundFlag(false);
            page.ElementToTopByClickerIndex(element->ClickerIndex());
        }
        RedrawPage();
    });
}

// Shared by both orientation buttons. The other radio button has to be released here, as the two
// do not know of each other.
void ctlPageTool::Reorient(bool portrait)
{
    Radio(portrait ? "PageLandscape" : "PagePortrait").SetPressed(false);
    clsPage& page = CurrentPage();
    page.IsPortrait(portrait);
    GetProgressWindow().startOperation();
    GetProgressWindow().setMessage(portrait ? "Changing Page from Landscape to Portrait."
                                   : "Changing Page from Portrait to Landscape.");
    // Opens the page under its own number again, so that the window takes up the new orientation.
    GetPictureWindow().setPagePlus(page.Ordinal());
    GetProgressWindow().endOperation();
    GetToolWindow().show();
}

void ctlPageTool::pburPortrait_Click()
{
    Command("pburPortrait_Click", [&] { Reorient(true); });
}

void ctlPageTool::pburLandscape_Click()
{
    Command("pburLandscape_Click", [&] { Reorient(false); });
}

// Changes the setting for pages still to be made; the current page keeps its orientation.
void ctlPageTool::pburDefPortrait_Click()
{
    Command("pburDefPortrait_Click", [&] {
        Radio("PageRadioBottom").SetPressed(false);
        gUniqueInfo.DefPortrait(true);
    });
}

void ctlPageTool::pburDefLandscape_Click()
{
    Command("pburDefLandscape_Click", [&] {
        Radio("PageRadioTop").SetPressed(false);
        gUniqueInfo.DefPortrait(false);
    });
}

void ctlPageTool::chkGoToNewPage_Click()
{
    Command("chkGoToNewPage_Click", [&] {
        if (!suppress_)
            gUniqueInfo.GoToNewPage(chkGoToNewPage_->isChecked());
    });
}

void ctlPageTool::chkUseAlbumBg_Click()
{
    Command("chkUseAlbumBg_Click", [&] {
        if (suppress_)
            return;
        clsPage& page = CurrentPage();
        const bool useAlbum = chkUseAlbumBg_->isChecked();
        page.UseAlbumBackground(useAlbum);
        cpbucBackGround_->SetEnabled(!useAlbum);
        RedrawPage();
    });
}

// The colour editor is a shared object, so it is loaded with the page's colour before each use. If
// Edit returns false, the page and the swatch stay as they were.
void ctlPageTool::cpbucBackGround_Click()
{
    Command("cpbucBackGround_Click", [&] {
        clsPage& page = CurrentPage();
        gColorEdit.SetRed(page.BgRed());
        gColorEdit.SetGreen(page.BgGreen());
        gColorEdit.SetBlue(page.BgBlue());
        if (!gColorEdit.Edit())
            return;
        page.BgRed(static_cast<int16_t>(gColorEdit.Red()));
        page.BgGreen(static_cast<int16_t>(gColorEdit.Green()));
        page.BgBlue(static_cast<int16_t>(gColorEdit.Blue()));
        // The swatch is built from the values read back from the page, so it shows what was
        // stored.
        cpbucBackGround_->SetSwatchColor(ColourValue(page.BgRed(), page.BgGreen(), page.BgBlue()));
        RedrawPage();
    });
}

void ctlPageTool::pbuPreview_Click()
{
    GetPreview().doIt();
}

