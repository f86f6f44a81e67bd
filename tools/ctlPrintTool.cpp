/*
 * Runs the printing tab: it builds the panel's controls, keeps the print range and passes clicks
 * on to the printer, the settings and the other windows. PseudoFormLoad must run before anything
 * touches the buttons, because the constructor makes only the printer list and three of the push
 * buttons. The print range has no variables of its own: it lives as text on two buttons and is
 * read back from there. Handlers run inside Command, write the setting to gUniqueInfo first and
 * then refresh whatever depends on it. The flag filling_ stops the printer list and the option
 * boxes from acting while code fills them.
 */
#include "tools/ctlPrintTool.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <algorithm>

#include "controls/clsColorEdit.h"
#include "controls/clsPushButton.h"
#include "controls/ctlPushButton.h"
#include "dialogs/NumericEntry.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "model/clsAlbum.h"
#include "model/clsImageSizer.h"
#include "model/clsPage.h"
#include "model/clsUniqueInfo.h"
#include "model/clsUnit.h"
#include "model/modPrintJob.h"
#include "output/WindowServices.h"
#include "output/clsVLPrinter.h"
#include "output/modPrinting.h"
#include "output/modUtilities.h"
#include "platform/print/VLPrint.h"
#include "tools/PanelButtonRow.h"
#include "tools/ToolDialogs.h"
#include "tools/ctlAlignTool.h"
#include "tools/ctlCaptionTool.h"
#include "tools/ctlFXTool.h"
#include "tools/ctlPictureTool.h"
#include "tools/frmTools.h"
#include "platform/NumberText.h"

// Owns the buttons that PseudoFormLoad makes. The fromPage and toPage texts are the sole store of
// the print range, so changing what they show changes what is printed.
struct ctlPrintTool::Buttons {
    std::map<std::string, std::unique_ptr<clsPushButton>> push;
    std::map<std::string, std::unique_ptr<clsPushButtonRadio>> radio;
    std::unique_ptr<clsPushButtonText> fromPage, toPage, about;
};

namespace {

// The replaceable work area reader, empty until SetWorkAreaReader is given one. Being a
// function-local static, it exists by the time of its first use, whatever the start-up order.
ctlPrintTool::WorkAreaReader& Reader()
{
    static ctlPrintTool::WorkAreaReader reader;
    return reader;
}

// A reader that has been set takes the place of the desktop query.
QRect WorkArea()
{
    if (Reader())
        return Reader()();
    GetWorkArea();
    // QRect built from two points includes both corners, so the exclusive right and bottom edges
    // lose one pixel. With Left 0 and Right 1920 the rectangle ends at 1919 and is still 1920
    // wide.
    return QRect(QPoint(gWorkArea.Left, gWorkArea.Top), QPoint(gWorkArea.Right - 1, gWorkArea.Bottom - 1));
}

// The lambdas look up gVLPrinter when they are called, not when this set is built, so the set can
// be made before the printer object exists.
PrinterActions ProgramPrinterActions()
{
    PrinterActions a;
    a.showPrinterDialog = [] { return gVLPrinter->ShowPrinterDialog(); };
    a.defaultSettings = [] { gVLPrinter->DefaultSettings(); };
    a.readyAnyPrinter = [] { ReadyAnyPrinter(); };
    a.doPrint = [](int32_t first, int32_t last, int32_t copies) { DoPrint(first, last, copies); };
    return a;
}

using PushRow = PanelButtonRow<ctlPrintTool>;

// Keep the rows in the same order as kPushNames: PseudoFormLoad pairs the two by index, so a row
// added or moved in one table alone gives buttons the wrong names. The face cannot serve as the
// key, because the up and down faces each occur twice.
const PushRow kPushButtons[] = {
    {"PictureCroppingIncrementUp", 76, 140, "", &ctlPrintTool::pbuFromPageUp_Click},
    {"PictureCroppingIncrementDown", 89, 140, "", &ctlPrintTool::pbuFromPageDown_Click},
    {"PictureCroppingIncrementUp", 76, 238, "", &ctlPrintTool::pbuToPageUp_Click},
    {"PictureCroppingIncrementDown", 89, 238, "", &ctlPrintTool::pbuToPageDown_Click},
    {"PrintingStart", 62, 258, "", &ctlPrintTool::pbuDoIt_Click},
    {"PrintingWindowReset", 294, 220, "Move the viewing and tool windows back to their original places",
     &ctlPrintTool::pbuResetWinPos_Click},
    {"PrintingLicense", 529, 16, "", &ctlPrintTool::pbuLicence_Click},
    {"PrintingHotkeys", 529, 109, "Show a list of hotkeys used in Velmora", &ctlPrintTool::pbuHotKeys_Click},
    {"PrintingHelp", 529, 203, "View the Help File", &ctlPrintTool::pbuHelp_Click},
};
// The names the panel knows its push buttons by (two arrow pairs share their faces).
const char* const kPushNames[] = {"FromPageUp", "FromPageDown", "ToPageUp",  "ToPageDown", "DoIt",
                                  "ResetWinPos", "Licence",     "HotKeys",   "Help"};

const PushRow kFromPageButton = {"PictureCroppingSetIncrement", 76, 109, "Choose the page to start printing at",
                                 &ctlPrintTool::pbutFromPage_Click};
const PushRow kToPageButton = {"PictureCroppingSetIncrement", 76, 207, "Choose the page to stop printing at",
                               &ctlPrintTool::pbutToPage_Click};
const PushRow kAboutButton = {"FXSetMattingWidth", 529, 296, "About Velmora", &ctlPrintTool::pbutAbout_Click,
                              "About"};

// These buttons are looked up by face, the first column, so the faces must stay unique and match
// the strings passed to Radio.
const PushRow kRadioButtons[] = {
    {"PrintingInches", 215, 220, "Use American measurements", &ctlPrintTool::pburInches_Click},
    {"PrintingCm", 240, 220, "Use metric measurements", &ctlPrintTool::pburCm_Click},
    {"PrintingWindowBig", 282, 133, "Make the viewing window as big as possible", &ctlPrintTool::pburBig_Click},
    {"PrintingWindowSmall", 307, 133,
     "Make the viewing window as big as possible without blocking the tools window", &ctlPrintTool::pburSmall_Click},
};

// Ties one check box to one setting. The name is at once the widget's object name, its key in
// checks_ and the start of the command name; the two member pointers pick the reading and the
// writing overload of the same clsUniqueInfo method.
struct OptionRow {
    const char* name;
    const char* prompt;
    bool (clsUniqueInfo::*get)() const;
    void (clsUniqueInfo::*set)(bool);
};

// Adding a row gives a working option: PseudoFormLoad makes the box, ShowPrinterInfo fills it and
// OptionClick stores it. Only an option that needs an immediate effect has to be named in
// OptionClick too.
const OptionRow kOptions[] = {
    {"chkShowNames", "Show photo names", &clsUniqueInfo::ShowNames, &clsUniqueInfo::ShowNames},
    {"chkBlueLine", "Blue dotted line around printable area", &clsUniqueInfo::BlueLine, &clsUniqueInfo::BlueLine},
    {"chkConfirmMove", "Confirm move to page", &clsUniqueInfo::ConfirmElMove, &clsUniqueInfo::ConfirmElMove},
    {"chkConfirmDelete", "Confirm when deleting multiple objects", &clsUniqueInfo::ConfMultiDel,
     &clsUniqueInfo::ConfMultiDel},
    {"chkAutoSwitch", "Auto-tab switching", &clsUniqueInfo::AutoTab, &clsUniqueInfo::AutoTab},
    {"chkVirtualPrint", "Virtual Print Rendering", &clsUniqueInfo::VirtualPrintRender,
     &clsUniqueInfo::VirtualPrintRender},
    {"chkSaveSettings", "Remember Printer Settings", &clsUniqueInfo::SavePrnSettings,
     &clsUniqueInfo::SavePrnSettings},
};

// A whole number as the number buttons hold it: the text's value rounded as the number
// boxes round it; no number reads as 0.
int32_t NumberOf(const std::string& text)
{
    return RoundToLongSaturated(ParseNumber(QString::fromStdString(text)).value_or(0.0));
}

}  // namespace

// Hands out the one shared set by reference, so a member replaced through it stays replaced for
// later clicks until ResetPrinterActions.
PrinterActions& GetPrinterActions()
{
    static PrinterActions actions = ProgramPrinterActions();
    return actions;
}

void ResetPrinterActions()
{
    GetPrinterActions() = ProgramPrinterActions();
}

// Returns the reader that was in force, so a caller can put it back later. An empty reader brings
// back the desktop query.
ctlPrintTool::WorkAreaReader ctlPrintTool::SetWorkAreaReader(WorkAreaReader reader)
{
    WorkAreaReader previous = std::move(Reader());
    Reader() = std::move(reader);
    return previous;
}

// Object names are set here, while geometry, faces and connections wait for PseudoFormLoad. Until
// then fromPage and toPage are null, so the range must not be read.
ctlPrintTool::ctlPrintTool(QWidget* parent)
    : ToolPanel("psfrmPrintingTool", "Printing", "Printing and Options Tab", parent), b_(std::make_unique<Buttons>()),
      ddnPrinters_(new QComboBox(this)), cpbuPrinterSettings_(new ctlPushButton(this)),
      cpbuRestoreSettings_(new ctlPushButton(this)), cpbucSelectColor_(new ctlPushButtonColor(this))
{
    ddnPrinters_->setObjectName("ddnPrinters");
    cpbuPrinterSettings_->setObjectName("cpbuPrinterSettings");
    cpbuRestoreSettings_->setObjectName("cpbuRestoreSettings");
    cpbucSelectColor_->setObjectName("cpbucSelectColor");
}

// Defined here because Buttons is only declared in the header, and unique_ptr needs the complete
// type to delete it.
ctlPrintTool::~ctlPrintTool() = default;

// An unknown face throws std::out_of_range instead of making an empty entry; before PseudoFormLoad
// that goes for every face.
clsPushButtonRadio& ctlPrintTool::Radio(const std::string& face) const
{
    return *b_->radio.at(face);
}

clsPushButton& ctlPrintTool::Button(const std::string& name) const
{
    return *b_->push.at(name);
}

int32_t ctlPrintTool::FromPage() const
{
    return NumberOf(b_->fromPage->TextContent());
}

int32_t ctlPrintTool::ToPage() const
{
    return NumberOf(b_->toPage->TextContent());
}

// Builds the controls first and fills them last, because the three closing calls write to the
// buttons, the list and the check boxes made above. Running them earlier would reach null pointers
// or missing map entries.
void ctlPrintTool::PseudoFormLoad()
{
    Traced("psfrmPrintingTool.PseudoFormLoad", [&] {
        filling_ = false;
        LoadFrame();

        MakeLabel("Print from page", 20, 81);
        b_->fromPage = RowButton(this, &ctlPrintTool::MakeTextButton, kFromPageButton);
        MakeLabel("to page", 160, 81);
        b_->toPage = RowButton(this, &ctlPrintTool::MakeTextButton, kToPageButton);
        for (size_t i = 0; i < std::size(kPushButtons); ++i)
            b_->push[kPushNames[i]] = RowButton(this, &ctlPrintTool::MakePushButton, kPushButtons[i]);
        RowButtons(this, &ctlPrintTool::MakeRadioButton, kRadioButtons, b_->radio);
        b_->about = RowButton(this, &ctlPrintTool::MakeTextButton, kAboutButton);

        ddnPrinters_->setGeometry(75, 120, 251, ddnPrinters_->sizeHint().height());
        ddnPrinters_->setToolTip("Choose the printer to use");
        // This signal also fires when code changes the list, which is why FillPrinterList raises
        // filling_ around its work.
        connect(ddnPrinters_, &QComboBox::currentIndexChanged, this, [this] { ddnPrinters_Click(); });
        cpbuPrinterSettings_->setToolTip("Change the settings for this printer");
        cpbuPrinterSettings_->ButtonSetup(148, 124, "PrintingAdjust", "png");
        connect(cpbuPrinterSettings_, &ctlButtonBase::Click, this, [this] { cpbuPrinterSettings_Click(); });
        MakeLabel("Select Indicator:", 40, 232);
        // The red is just a starting colour; ShowPrinterInfo replaces it with the stored selection
        // colour at the end of this set-up.
        cpbucSelectColor_->ButtonSetup(222, 133, "PrintingSelectColor", "png", ColourValue(255, 0, 0), 8, 8, 34, 19,
                                       true);
        connect(cpbucSelectColor_, &ctlButtonBase::Click, this, [this] { cpbucSelectColor_Click(); });
        HandFocusToTitleBar(cpbucSelectColor_);
        MakeLabel("Viewing Window:", 37, 299);

        // The seven rows stand at 356, 370, 384 and so on to 440, which leaves top at 454 after
        // the loop.
        int top = 356;
        for (const OptionRow& row : kOptions) {
            auto* box = new QCheckBox(this);
            box->setObjectName(row.name);
            box->setGeometry(104, top, 14, 14);  // the rows stand 14 pixels apart
            MakeLabel(row.prompt, 120, top - 1);
            const std::string name = row.name;
            connect(box, &QCheckBox::clicked, this, [this, name] { OptionClick(name); });
            checks_[row.name] = box;
            top = top == 356 ? 370 : top + 14;
        }
        cpbuRestoreSettings_->setToolTip("Restore the default settings of this printer");
        // Taking 14 off gives the last option row again, so the button goes 18 pixels below it:
        // 454 - 14 + 18 = 458. It moves down by itself when options are added.
        cpbuRestoreSettings_->ButtonSetup(top - 14 + 18, 104, "PrintingRestore", "png");
        connect(cpbuRestoreSettings_, &ctlButtonBase::Click, this, [this] { cpbuRestoreSettings_Click(); });

        FillPrinterList();
        CurrentPageOnly();
        ShowPrinterInfo();
    });
}

// Rebuilds the list from the installed printers and selects the system's current one. Clearing,
// adding and selecting can each change the index, so filling_ stays up throughout to keep
// ddnPrinters_Click from switching printers.
void ctlPrintTool::FillPrinterList()
{
    Traced("psfrmPrintingTool.FillPrinterList", [&] {
        filling_ = true;
        ddnPrinters_->clear();
        const std::string current = vlprint::CurrentSystemPrinter().deviceName;
        const std::vector<vlprint::InstalledPrinter> printers = vlprint::InstalledPrinters();
        for (size_t i = 0; i < printers.size(); ++i) {
            ddnPrinters_->addItem(QString::fromStdString(printers[i].deviceName));
            // When no name matches, currentPrinterIndex_ keeps its earlier value, which is 0 at
            // first.
            if (printers[i].deviceName == current)
                currentPrinterIndex_ = static_cast<int32_t>(i);
        }
        ddnPrinters_->setCurrentIndex(currentPrinterIndex_);
        filling_ = false;
    });
}

// Makes the chosen printer current, stores its name and readies it. Choosing the printer already
// in use ends early and recalculates nothing.
void ctlPrintTool::ddnPrinters_Click()
{
    if (filling_)
        return;
    Command("ddnPrinters_Click", [&] {
        const std::string chosen = ddnPrinters_->currentText().toStdString();
        if (chosen == vlprint::CurrentSystemPrinter().deviceName)
            return;
        vlprint::SetCurrentSystemPrinter(chosen);
        gUniqueInfo.PrinterName(chosen);
        GetPrinterActions().readyAnyPrinter();
        // Readying may settle on another printer than the one chosen. The name is therefore read
        // back, and if it differs, the stored name and the list follow the printer really in use.
        const std::string readied = vlprint::CurrentSystemPrinter().deviceName;
        if (readied != gUniqueInfo.PrinterName()) {
            gUniqueInfo.PrinterName(readied);
            FillPrinterList();
        }
        PrinterChanged();
    });
}

// Shared last step of every printer change. The sizes are worked out from the printer first, since
// the image dimensions and the page are then set again on top of them; the page number passed is
// the current one, so the user stays on the same page.
void ctlPrintTool::PrinterChanged()
{
    PictureWindowInterface& pw = GetPictureWindow();
    pw.calcSizesFromPrinter();
    gImageSizer->SetImageDimensions();
    pw.setPagePlus(CurrentPage().Ordinal());
}

void ctlPrintTool::cpbuPrinterSettings_Click()
{
    Command("cpbuPrinterSettings_Click", [&] {
        // Every answer other than 2 counts as a change and brings the recalculation.
        if (GetPrinterActions().showPrinterDialog() != 2)
            PrinterChanged();
    });
}

// Also called by OptionClick when remembering printer settings is switched off, so it has to work
// without a click on its own button.
void ctlPrintTool::cpbuRestoreSettings_Click()
{
    Command("cpbuRestoreSettings_Click", [&] {
        ProgressInterface& progress = GetProgressWindow();
        progress.startOperation();
        progress.setMessage("Restoring Default Printer Settings.");
        GetPrinterActions().defaultSettings();
        PrinterChanged();
        progress.endOperation();
    });
}

// Keeps the first page between 1 and the last page. With a last page of 5, 0 becomes 1 and 7
// becomes 5. The upper limit is applied last and so wins if the two conflict.
void ctlPrintTool::SetFromPage(int32_t n)
{
    const int32_t upper = ToPage();
    if (n < 1)
        n = 1;
    if (n > upper)
        n = upper;
    b_->fromPage->SetTextContent(std::to_string(n));
}

// Keeps the last page between the first page and the album's page count. With 8 pages and a first
// page of 3, 9 becomes 8 and 2 becomes 3. The lower limit is applied last, so the range does not
// turn round even when the first page lies beyond the album.
void ctlPrintTool::SetToPage(int32_t n)
{
    const int32_t lower = FromPage();
    if (n > gCurrentAlbum->PageCount())
        n = gCurrentAlbum->PageCount();
    if (n < lower)
        n = lower;
    b_->toPage->SetTextContent(std::to_string(n));
}

void ctlPrintTool::pbuFromPageUp_Click()
{
    Command("pbuFromPageUp_Click", [&] { SetFromPage(FromPage() + 1); });
}

void ctlPrintTool::pbuFromPageDown_Click()
{
    Command("pbuFromPageDown_Click", [&] { SetFromPage(FromPage() - 1); });
}

void ctlPrintTool::pbuToPageUp_Click()
{
    Command("pbuToPageUp_Click", [&] { SetToPage(ToPage() + 1); });
}

void ctlPrintTool::pbuToPageDown_Click()
{
    Command("pbuToPageDown_Click", [&] { SetToPage(ToPage() - 1); });
}

void ctlPrintTool::pbutFromPage_Click()
{
    Command("pbutFromPage_Click", [&] {
        // No value means the question was not answered, and the range stays as it was. An answer
        // still passes through SetFromPage, so a number out of range is cut to fit.
        if (const std::optional<int32_t> n = GetToolDialogs().pageNumber(PageQuestion::FromPage, FromPage()))
            SetFromPage(*n);
    });
}

void ctlPrintTool::pbutToPage_Click()
{
    Command("pbutToPage_Click", [&] {
        if (const std::optional<int32_t> n = GetToolDialogs().pageNumber(PageQuestion::ToPage, ToPage()))
            SetToPage(*n);
    });
}

// Writes both texts directly instead of using SetFromPage and SetToPage, whose limits depend on
// each other. With a range of 2 to 3 and page 7 on the canvas, SetFromPage(7) would stop at 3.
void ctlPrintTool::CurrentPageOnly()
{
    const std::string ordinal = std::to_string(CurrentPage().Ordinal());
    b_->fromPage->SetTextContent(ordinal);
    b_->toPage->SetTextContent(ordinal);
}

// Prints one copy of the range, with the button disabled meanwhile so that a second click cannot
// start another print.
void ctlPrintTool::pbuDoIt_Click()
{
    Command("pbuDoIt_Click", [&] {
        clsPushButton& print = Button("DoIt");
        print.SetEnabled(false);
        // Pages deleted since the range was set leave numbers beyond the album.
        const int32_t count = std::max(1, gCurrentAlbum->PageCount());
        // These limits apply to this print only and leave the button texts alone. With 6 pages
        // left, a range of 4 to 9 prints 4 to 6.
        int32_t first = std::clamp(FromPage(), 1, count);
        int32_t last = std::clamp(ToPage(), 1, count);
        if (first > last)
            std::swap(first, last);
        GetPrinterActions().doPrint(first, last, 1);
        print.SetEnabled(true);
        GetToolWindow().show();
    });
}

// Copies the stored settings into the controls. It needs a radio button and a check box for every
// name used here, so it runs after they are made.
void ctlPrintTool::ShowPrinterInfo()
{
    Traced("psfrmPrintingTool.ShowPrinterInfo", [&] {
        filling_ = true;
        cpbucSelectColor_->SetSwatchVisible(true);
        cpbucSelectColor_->SetSwatchColor(
            ColourValue(gUniqueInfo.SelectRed(), gUniqueInfo.SelectGreen(), gUniqueInfo.SelectBlue()));
        // Unit 1 is inches, and any other number shows as centimetres, so exactly one of the pair
        // is pressed.
        const bool inches = gUniqueInfo.UnitID() == 1;
        Radio("PrintingInches").SetPressed(inches);
        Radio("PrintingCm").SetPressed(!inches);
        Radio("PrintingWindowBig").SetPressed(gUniqueInfo.WindowBig());
        Radio("PrintingWindowSmall").SetPressed(!gUniqueInfo.WindowBig());
        for (const OptionRow& row : kOptions)
            checks_.at(row.name)->setChecked((gUniqueInfo.*row.get)());
        filling_ = false;
    });
}

// One handler for all the option boxes. The name must come from kOptions, as the row found is used
// without a test for a missing one.
void ctlPrintTool::OptionClick(const std::string& name)
{
    if (filling_)
        return;
    Command(name + "_Click", [&] {
        const auto row = std::find_if(std::begin(kOptions), std::end(kOptions),
                                      [&](const OptionRow& r) { return name == r.name; });
        // The setting is stored before the follow-up below, because the page calls take no
        // argument and can learn the new state only from what is stored.
        const bool on = checks_.at(name)->isChecked();
        (gUniqueInfo.*row->set)(on);
        // Options not named here need nothing more than the stored value. Remember Printer
        // Settings acts only when it is switched off, and then puts the printer back to its
        // defaults.
        if (name == "chkShowNames")
            CurrentPage().ShowHidePictureNames();
        else if (name == "chkBlueLine")
            RedrawPage();
        else if (name == "chkSaveSettings" && !on)
            cpbuRestoreSettings_Click();
    });
}

// Loads the stored colour into the shared colour editor first, so editing starts from it. Leaving
// the editor without accepting returns before anything is stored.
void ctlPrintTool::cpbucSelectColor_Click()
{
    Command("cpbucSelectColor_Click", [&] {
        gColorEdit.SetRed(gUniqueInfo.SelectRed());
        gColorEdit.SetGreen(gUniqueInfo.SelectGreen());
        gColorEdit.SetBlue(gUniqueInfo.SelectBlue());
        if (!gColorEdit.Edit())
            return;
        gUniqueInfo.SelectRed(static_cast<int16_t>(gColorEdit.Red()));
        gUniqueInfo.SelectGreen(static_cast<int16_t>(gColorEdit.Green()));
        gUniqueInfo.SelectBlue(static_cast<int16_t>(gColorEdit.Blue()));
        cpbucSelectColor_->SetSwatchColor(
            ColourValue(gUniqueInfo.SelectRed(), gUniqueInfo.SelectGreen(), gUniqueInfo.SelectBlue()));
        GetPictureWindow().setSelectOption();
    });
}

// Stores the unit, loads it into gCurrentUnit and only then tells the panels, so that they set
// themselves up with the new unit. Only the opposite radio button is released here.
void ctlPrintTool::SwitchUnits(int32_t unitID)
{
    Radio(unitID == 1 ? "PrintingCm" : "PrintingInches").SetPressed(false);
    gUniqueInfo.UnitID(unitID);
    gCurrentUnit->Load(gUniqueInfo.UnitID());
    gImageSizer->SetImageDimensions();
    // A panel not yet made takes the units when it is set up.
    if (auto* tools = qobject_cast<frmTools*>(window())) {
        // IfMade gives null for a panel that does not exist yet, so changing units does not force
        // panels into being. If this panel's window is not a frmTools, the whole block is skipped.
        if (ctlAlignTool* align = tools->IfMade<ctlAlignTool>(ToolTab::Align))
            align->SetupUnits();
        if (ctlCaptionTool* caption = tools->IfMade<ctlCaptionTool>(ToolTab::Caption))
            caption->SetupUnits();
        if (ctlFXTool* fx = tools->IfMade<ctlFXTool>(ToolTab::FX))
            fx->SetupUnits();
        if (ctlPictureTool* picture = tools->IfMade<ctlPictureTool>(ToolTab::Picture)) {
            picture->SetupUnits();
            // The sizes are announced after the unit change, the same order as in MakePanel.
            picture->NotifySizeChange();
        }
    }
}

void ctlPrintTool::pburInches_Click()
{
    Command("pburInches_Click", [&] { SwitchUnits(1); });
}

void ctlPrintTool::pburCm_Click()
{
    Command("pburCm_Click", [&] { SwitchUnits(2); });
}

// The new size choice has to be stored before the page is set again, since the picture window is
// not told the size in the call. The windows are placed last, because their position depends on
// the picture window's resulting width.
void ctlPrintTool::SwitchWindowSize(bool big)
{
    Radio(big ? "PrintingWindowSmall" : "PrintingWindowBig").SetPressed(false);
    gUniqueInfo.WindowBig(big);
    GetProgressWindow().startOperation();
    GetProgressWindow().setMessage(big ? "Changing Picture Window from Small to Big."
                              : "Changing Picture Window from Big to Small.");
    GetPictureWindow().setPagePlus(CurrentPage().Ordinal());
    GetProgressWindow().endOperation();
    ResetWindowPositions();
    GetToolWindow().show();
}

void ctlPrintTool::pburBig_Click()
{
    Command("pburBig_Click", [&] { SwitchWindowSize(true); });
}

void ctlPrintTool::pburSmall_Click()
{
    Command("pburSmall_Click", [&] { SwitchWindowSize(false); });
}

void ctlPrintTool::ResetWindowPositions()
{
    PlaceToolAndPictureWindows(*window());
}

// Places the tool window first, then works out the picture window's left edge from both widths.
void PlaceToolAndPictureWindows(QWidget& tools)
{
    const QRect area = WorkArea();
    tools.move(area.left(), area.top());
    PictureWindowInterface& picture = GetPictureWindow();
    const QRect frame = picture.frameGeometry();
    // Right-aligned at first; the 1 is added because right() is the last pixel inside. With an
    // area 1920 wide and a picture window of 1000, this gives 920.
    int32_t left = area.right() + 1 - frame.width();
    const int32_t toolRight = area.left() + tools.frameGeometry().width();
    // The smaller left edge wins. A tool window 401 wide pulls a picture window from 920 to 401,
    // so they touch; a picture window 1600 wide starts at 320 and overlaps the tools, but stays
    // within the right edge.
    if (toolRight < left)
        left = toolRight;
    picture.move(left, area.top());
}

void ctlPrintTool::pbuResetWinPos_Click()
{
    Command("pbuResetWinPos_Click", [&] { ResetWindowPositions(); });
}

void ctlPrintTool::pbuHelp_Click()
{
    Command("pbuHelp_Click", [&] { ShowHelp(); });
}

void ctlPrintTool::pbuHotKeys_Click()
{
    Command("pbuHotKeys_Click", [&] { ShowHelpContext(703); });
}

void ctlPrintTool::pbuLicence_Click()
{
    Command("pbuLicence_Click", [&] { GetToolDialogs().licence(); });
}

void ctlPrintTool::pbutAbout_Click()
{
    Command("pbutAbout_Click", [&] { GetToolDialogs().about(); });
}

