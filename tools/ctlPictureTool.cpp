/*
 * Binds the panel to one picture and changes that picture's size on the page and its cut-out
 * shape. SetImageClip takes the picture, passes it to the effects panel, places the sizer, reads
 * the crop and covers or uncovers the controls; ClearImageClip undoes this. The size fields, steps
 * and ExternalSetWidth end in SetWidth, which works in the current unit, while the picture stores
 * twips. A shape change stores the number, applies the crop and then refreshes the shape buttons.
 * imageClip_ and sourceImage_ are the shared state: a null imageClip_ means no picture is bound,
 * and sourceImage_ may be set only while imageClip_ is.
 */
#include "tools/ctlPictureTool.h"

#include <QLabel>

#include "controls/clsPushButton.h"
#include "controls/ctlMarkUnMark.h"
#include "controls/ctlPushButton.h"
#include "dialogs/frmBigNumIn.h"
#include "dialogs/frmPickShape.h"
#include "frame/modCallStack.h"
#include "imaging/clsByteArrayImage.h"
#include "model/clsImageClip.h"
#include "model/clsImageSizer.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"
#include "model/clsUniqueInfo.h"
#include "model/clsUnit.h"
#include "output/ProgramGlobals.h"
#include "output/WindowServices.h"
#include "output/clsButtonFace.h"
#include "output/clsWindowSize.h"
#include "tools/PanelButtonRow.h"
#include "tools/ToolDialogs.h"
#include "tools/ctlFXTool.h"
#include "tools/ctlPageTool.h"
#include "tools/frmTools.h"

namespace {

// Panel pixels of the controls above the thumbnail box (the box starts at y 186).
constexpr int kCoverLeft = 10, kCoverTop = 54, kCoverWidth = 380, kCoverHeight = 506;
constexpr int kMarkLeft = 322, kMarkTop = 69;
// The information line ends just before the mark control, so its width is worked out from
// kMarkLeft.
constexpr int kInfoLeft = 14, kInfoTop = 90, kInfoHeight = 14;
constexpr int kSizePromptTop = 104;
constexpr int kSizeRowTop = 117;
// The two blocks have the same inner layout: big steps at the left edge, the text box at +20, the
// little steps at +92 and the unit label at +113. The width block's unit label therefore starts at
// 127, short of the height block at 164.
constexpr int kWidthBlockLeft = 14, kHeightBlockLeft = 164;
// Shape button k stands at 14 + 44 * k, so button 6 is at 278.
constexpr int kShapeRowTop = 145, kShapeRowLeft = 14, kShapeSpacing = 44, kShapeInset = 5;
constexpr int kMoreShapesTop = 55, kMoreShapesLeft = 14;

using PictureRow = PanelButtonRow<ctlPictureTool>;

// The size steps, the one up above the one down; the text buttons show the size.
constexpr int kStepUp = kSizeRowTop, kStepDown = kSizeRowTop + 13;
// These faces are used again for the height steps. A face name therefore does not identify one
// button, and the step buttons are kept in a list instead of a map by face.
const PictureRow kWidthSteps[] = {
    {"OtherLittleBigUp", kStepUp, kWidthBlockLeft, "Make this picture a lot wider",
     &ctlPictureTool::pbuWidthUpBig_Click},
    {"OtherLittleBigDown", kStepDown, kWidthBlockLeft, "Make this picture a lot narrower",
     &ctlPictureTool::pbuWidthDownBig_Click},
    {"OtherLittleLittleUp", kStepUp, kWidthBlockLeft + 92, "Make this picture a little wider",
     &ctlPictureTool::pbuWidthUpLittle_Click},
    {"OtherLittleLittleDown", kStepDown, kWidthBlockLeft + 92, "Make this picture a little narrower",
     &ctlPictureTool::pbuWidthDownLittle_Click},
};
const PictureRow kWidthBox = {"PictureWidth", kSizeRowTop, kWidthBlockLeft + 20, "Type in a width for this picture",
                              &ctlPictureTool::pbutWidth_Click};
const PictureRow kHeightSteps[] = {
    {"OtherLittleBigUp", kStepUp, kHeightBlockLeft, "Make this picture a lot taller",
     &ctlPictureTool::pbuHeightUpBig_Click},
    {"OtherLittleBigDown", kStepDown, kHeightBlockLeft, "Make this picture a lot shorter",
     &ctlPictureTool::pbuHeightDownBig_Click},
    {"OtherLittleLittleUp", kStepUp, kHeightBlockLeft + 92, "Make this picture a little taller",
     &ctlPictureTool::pbuHeightUpLittle_Click},
    {"OtherLittleLittleDown", kStepDown, kHeightBlockLeft + 92, "Make this picture a little shorter",
     &ctlPictureTool::pbuHeightDownLittle_Click},
};
const PictureRow kHeightBox = {"PictureHeight", kSizeRowTop, kHeightBlockLeft + 20,
                               "Type in a height for this picture", &ctlPictureTool::pbutHeight_Click};
// The last entry is the caption, broken into two lines.
const PictureRow kMoreShapes = {"ShapesMore", kMoreShapesTop, kMoreShapesLeft,
                                "Choose a shape that is not recently used.", &ctlPictureTool::pbutMoreShapes_Click,
                                "More\r\nshapes..."};

// Counts from 1. An index outside 1 to 5 gives the sixth entry, so a wrong index is not noticed
// here.
int32_t MRUShape(int index)
{
    switch (index) {
    case 1: return gUniqueInfo.MRUShape01();
    case 2: return gUniqueInfo.MRUShape02();
    case 3: return gUniqueInfo.MRUShape03();
    case 4: return gUniqueInfo.MRUShape04();
    case 5: return gUniqueInfo.MRUShape05();
    default: return gUniqueInfo.MRUShape06();
    }
}

// The page element's own reference to the picture, so the panel keeps it alive while bound
// even if the element goes first; a picture outside any page is referred to as it is.
std::shared_ptr<clsImageClip> SharedClip(clsImageClip* clip)
{
    if (clsPage* page = clip->ParentPage()) {
        // Z-orders count from 1 to the element count, inclusive.
        for (int32_t z = 1; z <= page->PageElementCount(); ++z) {
            const auto& element = page->PageElementByZOrder(z);
            if (element && element->ImageClip().get() == clip)
                return element->ImageClip();
        }
    }
    // The aliasing constructor with an empty owner gives a pointer that compares and dereferences
    // as usual but owns nothing. Such a picture must outlive its binding, because holding this
    // pointer does not keep it alive.
    return std::shared_ptr<clsImageClip>(std::shared_ptr<void>(), clip);
}

}  // namespace

// Makes the controls that exist before PseudoFormLoad. Shape button 0 is the fixed rectangle and
// the rest are the recently used shapes, named from pbusMRUShape01, so the array index equals the
// number in the name.
ctlPictureTool::ctlPictureTool(QWidget* parent)
    : ToolPanel("psfrmPictureTool", "Picture", "Picture Tab", parent), cMuM_(new ctlMarkUnMark(this)),
      cpbuAdd_(new ctlPushButton(this))
{
    cMuM_->setObjectName("cMuM");
    cpbuAdd_->setObjectName("cpbuAdd");
    for (size_t k = 0; k < shapeButtons_.size(); ++k) {
        shapeButtons_[k] = new ctlPushButtonShape(this);
        shapeButtons_[k]->setObjectName(k == 0 ? QString("pbusShapeRect") : QString("pbusMRUShape0%1").arg(k));
    }
}

ctlPictureTool::~ctlPictureTool() = default;

// ---- frame ----

void ctlPictureTool::PseudoFormLoad()
{
    Traced("psfrmPictureTool.PseudoFormLoad", [&] {
        LoadFrame();
        SetCoverRect(QRect(kCoverLeft, kCoverTop, kCoverWidth, kCoverHeight));
        PrepareCropWidget();

        cMuM_->move(kMarkLeft, kMarkTop);
        cMuM_->PseudoFormLoad();
        HandFocusToTitleBar(cMuM_);
        // Marking works without a picture on the panel, so this control must stay reachable while
        // the rest is covered.
        KeepAboveCover(cMuM_);
        lblSelectPrompt_ = MakeLabel("Select...", kMarkLeft + 14, kMarkTop - 15);
        KeepAboveCover(lblSelectPrompt_);  // it names a control that works in every state

        cpbuAdd_->setToolTip("Add pictures to this page");
        cpbuAdd_->ButtonSetup(59, 156, "PictureAdd", "png");
        connect(cpbuAdd_, &ctlButtonBase::Click, this, [this] { cpbuAdd_Click(); });
        KeepAboveCover(cpbuAdd_);

        lblPictureInfo_ = MakeLabel("", kInfoLeft, kInfoTop);
        lblPictureInfo_->setObjectName("lblPictureInfo");
        // A fixed width of 322 - 3 - 14 = 305 pixels, because the text changes with the picture
        // and must not run under the mark control.
        lblPictureInfo_->setGeometry(kInfoLeft, kInfoTop, kMarkLeft - 3 - kInfoLeft, kInfoHeight);

        SetUpSizeControls();
        SetUpShapeControls();
        SetUpCropControls();

        // Nothing is bound yet, and ClearImageClip would return at once. The flag makes it run all
        // the same, so that the panel starts covered with empty fields, and keeps it from asking
        // for the effects panel meanwhile.
        initialising_ = true;
        ClearImageClip();
        initialising_ = false;
    });
}

// Builds the width and height blocks. The unit labels start with the caption SetupUnits last
// chose; their pointers are kept so that a later change of unit can rewrite them.
void ctlPictureTool::SetUpSizeControls()
{
    const int w = kWidthBlockLeft, h = kHeightBlockLeft;
    lblWidthPrompt_ = MakeLabel("Width:", w, kSizePromptTop);
    lblWidthUnit_ = MakeLabel(unitCaption_, w + 113, kSizeRowTop + 6);
    for (const PictureRow& row : kWidthSteps)
        sizeSteps_.push_back(RowButton(this, &ctlPictureTool::MakePushButton, row));
    pbutWidth_ = RowButton(this, &ctlPictureTool::MakeTextButton, kWidthBox);
    pbutWidth_->SetAlignment(2);

    lblHeightPrompt_ = MakeLabel("Height:", h, kSizePromptTop);
    lblHeightUnit_ = MakeLabel(unitCaption_, h + 113, kSizeRowTop + 6);
    // The height steps are appended after the width steps, so the list holds the four width
    // buttons first.
    for (const PictureRow& row : kHeightSteps)
        sizeSteps_.push_back(RowButton(this, &ctlPictureTool::MakePushButton, row));
    pbutHeight_ = RowButton(this, &ctlPictureTool::MakeTextButton, kHeightBox);
    pbutHeight_->SetAlignment(2);

    lblWidthUnit_->setObjectName("lblWidthUnit");
    lblHeightUnit_->setObjectName("lblHeightUnit");
}

// Loads the pictures the shape controls need before the buttons that use them are set up. The
// small face is shared by the whole row; the large face and the dialog background are kept for the
// shape picker.
void ctlPictureTool::SetUpShapeControls()
{
    shapesDialogBackground_ = std::make_unique<clsByteArrayImage>();
    shapesDialogBackground_->Load("ShapesDialog.jpg");
    shapeFaceSmall_ = std::make_shared<clsButtonFace>();
    shapeFaceSmall_->Load("ShapeSmall");
    shapeFaceLarge_ = std::make_shared<clsButtonFace>();
    shapeFaceLarge_->Load("ShapeLarge");
    for (size_t k = 0; k < shapeButtons_.size(); ++k) {
        ctlPushButtonShape* button = shapeButtons_[k];
        button->ButtonSetup(kShapeRowTop, kShapeRowLeft + kShapeSpacing * int(k), kShapeInset, shapeFaceSmall_);
        // These buttons stay visible above the cover, so the cover does not block them;
        // EnableSubjectControls has to switch them on and off.
        KeepAboveCover(button);
        if (k == 0)
            connect(button, &ctlButtonBase::Click, this, [this] { pbusShapeRect_Click(); });
        else
            connect(button, &ctlButtonBase::Click, this, [this, k] { pbusMRUShape_Click(int(k)); });
    }
    // Set once: ShowShapeButtons renumbers buttons 1 to 6 but not this one.
    shapeButtons_[0]->SetShapeNumber(0);
    ShowShapeButtons();
    pbutMoreShapes_ = RowButton(this, &ctlPictureTool::MakeTextButton, kMoreShapes);
    pbutMoreShapes_->SetAlignment(2);
}

// Gives up the panel's hold on the shape pictures. With the background gone, pbutMoreShapes_Click
// does nothing until the shape controls are set up again.
void ctlPictureTool::PseudoFormUnLoad()
{
    shapeFaceSmall_.reset();
    shapeFaceLarge_.reset();
    shapesDialogBackground_.reset();
}

// Chooses the steps and the caption. The steps are in the unit itself, so with inches the big step
// of 0.5 is 720 twips and the little one of 0.1 is 144.
void ctlPictureTool::SetupUnits()
{
    if (gUniqueInfo.UnitID() == 1) {
        bigStep_ = 0.5;
        littleStep_ = 0.1;
        unitCaption_ = "inches";
    } else {
        bigStep_ = 1.0;
        littleStep_ = 0.2;
        unitCaption_ = "cm.";
    }
    for (QLabel* label : {lblWidthUnit_, lblHeightUnit_}) {
        // The labels may not have been made yet; they then take the caption from unitCaption_ when
        // SetUpSizeControls makes them.
        if (label) {
            label->setText(QString::fromStdString(unitCaption_));
            label->adjustSize();
        }
    }
}

void ctlPictureTool::EnableSubjectControls(bool enabled)
{
    for (ctlPushButtonShape* button : shapeButtons_)
        button->SetEnabled(enabled);
}

// ---- binding and information ----

void ctlPictureTool::SetImageClip(clsImageClip* clip, bool force)
{
    // A null picture clears the panel. For any other, the order matters: the reference is taken
    // first, and the values are shown only after the crop and source image have been set.
    Traced("psfrmPictureTool.SetImageClip", [&] {
        if (!clip) {
            ClearImageClip();
            return;
        }
        PictureWindowInterface& pw = GetPictureWindow();
        // The picture already bound just gets its sizer placed again. A caller that has changed
        // this picture must pass force, or the panel goes on showing the old crop and values.
        if (clip == imageClip_.get() && !force) {
            pw.setSizerToImage(clip->ClickerIndex());
            return;
        }
        // Set before the calls below, since the shape buttons, the crop and the shown values all
        // read imageClip_.
        imageClip_ = SharedClip(clip);
        // Null when the panel does not sit in the tool window; the effects panel and the selection
        // notice are then left out.
        auto* tools = qobject_cast<frmTools*>(window());
        if (tools)
            tools->psfrmFXTool()->SetImageClip(imageClip_.get());
        if (tools)
            tools->SelectionChanged();
        ShowShapeButtons();
        pw.setSizerToImage(clip->ClickerIndex());
        ReadCropFromPicture();
        if (clip->SourceImageUsable()) {
            sourceImage_ = &clip->SourceImage();
            UncoverControls();
        } else {
            // The picture stays bound although the controls are covered, and the null pointer
            // makes ShowPictureInfo say that there is no source image.
            sourceImage_ = nullptr;
            CoverControls();
        }
        ShowAllValues();
        RefreshCover();
        // A hidden panel skips the work of drawing the thumbnail.
        if (!isHidden())
            RenderImage();
    });
}

// Unbinds the picture and covers the controls. With nothing bound it does nothing, so repeated
// calls cost little; the first call during set-up is the exception.
void ctlPictureTool::ClearImageClip()
{
    Traced("psfrmPictureTool.ClearImageClip", [&] {
        if (!imageClip_ && !initialising_)
            return;
        CoverControls();
        // An effects panel not yet made shows no picture when it is set up.
        auto* tools = qobject_cast<frmTools*>(window());
        // IfMade finds the effects panel without creating it, and during set-up it is not even
        // asked for.
        if (ctlFXTool* fx = tools && !initialising_ ? tools->IfMade<ctlFXTool>(ToolTab::FX) : nullptr)
            fx->ClearImageClip();
        if (tools)
            tools->SelectionChanged();
        ShowShapeButtons();
        GetPictureWindow().removeSizer();
        // Both pointers go together, so that sourceImage_ does not outlast the picture it came
        // from, and before ShowAllValues, which then reports that no picture is selected.
        imageClip_.reset();
        sourceImage_ = nullptr;
        ShowAllValues();
        RefreshCover();
        RenderImage();
    });
}

// Turns position and size into inclusive edges: top 10 with height 200 gives rows 10 to 209. Needs
// a bound picture.
void ctlPictureTool::ReadCropFromPicture()
{
    cropRowTop_ = imageClip_->CropTop();
    cropRowBottom_ = imageClip_->CropTop() + imageClip_->CropHeight() - 1;
    cropColLeft_ = imageClip_->CropLeft();
    cropColRight_ = imageClip_->CropLeft() + imageClip_->CropWidth() - 1;
}

void ctlPictureTool::NotifySizeChange()
{
    ShowImageSize();
}

void ctlPictureTool::ShowAllValues()
{
    ShowPictureInfo();
    ShowImageSize();
}

// The order of the tests matters: both pointers are checked before the source image is asked
// anything. A usable image gives its name and pixel size, such as "beach.jpg (3000 X 2000)".
void ctlPictureTool::ShowPictureInfo()
{
    std::string text;
    if (!imageClip_)
        text = "No Picture Selected";
    else if (!sourceImage_)
        text = "No Source Image available";
    else if (sourceImage_->SourceImageMissing())
        text = "Original Photo File is missing.";
    else if (sourceImage_->SourceImageUnLoadable())
        text = "Original Photo File cannot be loaded.";
    else
        text = sourceImage_->FileName() + " (" + std::to_string(sourceImage_->PixelsWide()) + " X " +
               std::to_string(sourceImage_->PixelsHigh()) + ")";
    lblPictureInfo_->setText(QString::fromStdString(text));
}

void ctlPictureTool::ShowImageSize()
{
    Traced("psfrmPictureTool.ShowImageSize", [&] {
        // Without a picture whose size can be shown the fields say nothing rather than the
        // size of a picture no longer bound.
        if (!imageClip_ || !sourceImage_ || sourceImage_->SourceImageMissing() || sourceImage_->SourceImageUnLoadable()) {
            pbutWidth_->SetTextContent("");
            pbutHeight_->SetTextContent("");
            return;
        }
        // The picture holds twips and the fields show the current unit: with inches, 2880 twips
        // are shown as 2.
        const double t = TwipsPerUnit();
        pbutWidth_->SetTextContent(FormatTwoDecimals(imageClip_->RenderWidth() / t));
        pbutHeight_->SetTextContent(FormatTwoDecimals(imageClip_->RenderHeight() / t));
    });
}

// Works without a bound picture, which is why the button is kept above the cover. Without a
// current window size there are no default positions to pass on, and nothing happens.
void ctlPictureTool::cpbuAdd_Click()
{
    Command("cpbuAdd_Click", [&] {
        PictureWindowInterface& pw = GetPictureWindow();
        if (const clsWindowSize* size = pw.currentSize())
            pw.commonDialogAddPictures(size->DefImageLeft(), size->DefImageTop());
    });
}

// ---- size on the page ----

double ctlPictureTool::TwipsPerUnit() const
{
    return gCurrentUnit->TwipsPerThis();
}

// The one place where the panel's own size commands write a size. The viewing image is rebuilt
// before the page is redrawn, so that the page shows the new size; the fields and the crop are
// then read again. The picture must be bound: this is not tested here, so callers check it first.
void ctlPictureTool::SetWidth(double units)
{
    imageClip_->RenderWidth(units * TwipsPerUnit());
    imageClip_->CreateViewingImage();
    RedrawPage();
    ShowImageSize();
    ReadCropFromPicture();
    ShowCroppingWidget();
}

// Turns a height into the width that keeps the proportions and leaves the rest to SetWidth. A
// picture 4 wide and 3 high that is to be 6 high gets the width 6 / 3 * 4 = 8.
void ctlPictureTool::SetHeight(double units)
{
    const double t = TwipsPerUnit();
    const double width = imageClip_->RenderWidth() / t;
    const double height = imageClip_->RenderHeight() / t;
    // A picture without height has no proportions to keep.
    if (height <= 0)
        return;
    SetWidth(units / height * width);
}

// Takes twips, unlike SetWidth, and divides them by the same factor that SetWidth multiplies by.
// Needs a bound picture.
void ctlPictureTool::ExternalSetWidth(double twips)
{
    SetWidth(twips / TwipsPerUnit());
}

void ctlPictureTool::pbutWidth_Click()
{
    Command("pbutWidth_Click", [&] {
        if (!imageClip_)
            return;
        // The dialog is offered the present width in the current unit and answers in the same
        // unit; without an answer the picture keeps its size.
        if (const auto typed = GetToolDialogs().pictureWidth(imageClip_->RenderWidth() / TwipsPerUnit()))
            SetWidth(*typed);
    });
}

void ctlPictureTool::pbutHeight_Click()
{
    Command("pbutHeight_Click", [&] {
        if (!imageClip_)
            return;
        if (const auto typed = GetToolDialogs().pictureHeight(imageClip_->RenderHeight() / TwipsPerUnit()))
            SetHeight(*typed);
    });
}

// Makes one step handler: the present size in the current unit plus the step, given to the setter.
// The handler's name is also the name passed to Command. A picture 5 inches wide goes to 5.5 with
// one big step up.
#define VL_SIZE_STEP(handler, setter, getter, step)                          \
    void ctlPictureTool::handler()                                           \
    {                                                                        \
        Command(#handler, [&] {                                              \
            if (imageClip_)                                                  \
                setter(imageClip_->getter() / TwipsPerUnit() + (step));      \
        });                                                                  \
    }

// The steps are members read at the time of the click, so a change of unit takes effect without
// connecting anything again. The height handlers go through SetHeight and so change the width as
// well.
VL_SIZE_STEP(pbuWidthUpBig_Click, SetWidth, RenderWidth, bigStep_)
VL_SIZE_STEP(pbuWidthDownBig_Click, SetWidth, RenderWidth, -bigStep_)
VL_SIZE_STEP(pbuWidthUpLittle_Click, SetWidth, RenderWidth, littleStep_)
VL_SIZE_STEP(pbuWidthDownLittle_Click, SetWidth, RenderWidth, -littleStep_)
VL_SIZE_STEP(pbuHeightUpBig_Click, SetHeight, RenderHeight, bigStep_)
VL_SIZE_STEP(pbuHeightDownBig_Click, SetHeight, RenderHeight, -bigStep_)
VL_SIZE_STEP(pbuHeightUpLittle_Click, SetHeight, RenderHeight, littleStep_)
VL_SIZE_STEP(pbuHeightDownLittle_Click, SetHeight, RenderHeight, -littleStep_)

#undef VL_SIZE_STEP

// ---- size matching ----

void ctlPictureTool::SynWidest()
{
    Command("SynWidest", [&] { SynchroniseSizes(Match::Widest); });
}

void ctlPictureTool::SynThinnest()
{
    Command("SynThinnest", [&] { SynchroniseSizes(Match::Thinnest); });
}

void ctlPictureTool::SynTallest()
{
    Command("SynTallest", [&] { SynchroniseSizes(Match::Tallest); });
}

void ctlPictureTool::SynShortest()
{
    Command("SynShortest", [&] { SynchroniseSizes(Match::Shortest); });
}

// Brings the selected pictures to a common width or height. Widest and Tallest enlarge the smaller
// ones, Thinnest and Shortest reduce the larger ones. With fewer than two pictures selected there
// is nothing to match.
void ctlPictureTool::SynchroniseSizes(Match match)
{
    clsPage& page = CurrentPage();
    if (page.CountPicturesSelected() < 2)
        return;
    // Taken once before the loop, so that all pictures are measured against the same value
    // although their sizes change on the way.
    double target = 0;
    switch (match) {
    case Match::Widest: target = page.MaxWidth(); break;
    case Match::Thinnest: target = page.MinWidth(); break;
    case Match::Tallest: target = page.MaxHeight(); break;
    case Match::Shortest: target = page.MinHeight(); break;
    }
    const int32_t count = page.PageElementCount();
    for (int32_t z = 1; z <= count; ++z) {
        const auto element = page.PageElementByZOrder(z);
        if (!element->IsPicture() || !element->IsSelected())
            continue;
        clsImageClip& clip = *element->ImageClip();
        bool change = false;
        double width = target;
        // The comparisons are strict, so a picture already at the target is left alone and its
        // viewing image is not rebuilt.
        switch (match) {
        case Match::Widest: change = clip.RenderWidth() < target; break;
        case Match::Thinnest: change = clip.RenderWidth() > target; break;
        case Match::Tallest: change = clip.RenderHeight() < target; break;
        case Match::Shortest: change = clip.RenderHeight() > target; break;
        }
        if (!change)
            continue;
        // A size is set through the width, so a target height is converted with the picture's own
        // proportions: for a target of 3000, a picture 4000 wide and 2000 high gets the width
        // 6000.
        if (match == Match::Tallest || match == Match::Shortest)
            width = target * (clip.RenderWidth() / clip.RenderHeight());
        clip.RenderWidth(width);
        clip.CreateViewingImage();
        // The panel's picture may be among those changed; its size fields would otherwise keep the
        // old numbers.
        if (&clip == imageClip_.get())
            ShowImageSize();
    }
    // One redraw after the loop serves all the changed pictures.
    RedrawPage();
}

// ---- cut-out shapes ----

void ctlPictureTool::ShowShapeButtons()
{
    // Marks the bound picture's shape in black and the others in grey. A shape that is neither the
    // rectangle nor among the recent six leaves the whole row grey, and so does having no picture.
    const bool bound = imageClip_ != nullptr;
    const int32_t shape = bound ? imageClip_->ShapeNumber() : -1;
    shapeButtons_[0]->SetShapeColor(bound && shape == 0 ? gColorBlack : gColorGrey);
    for (int k = 1; k <= 6; ++k) {
        ctlPushButtonShape* button = shapeButtons_[size_t(k)];
        // Read from the stored list each time, so the number behind a button can change after a
        // shape is picked. The comparison below needs the new number.
        button->SetShapeNumber(MRUShape(k));
        button->SetShapeColor(bound && shape == button->ShapeNumber() ? gColorBlack : gColorGrey);
    }
}

void ctlPictureTool::pbusShapeRect_Click()
{
    Command("pbusShapeRect_Click", [&] {
        if (!imageClip_)
            return;
        imageClip_->ShapeNumber(0);
        ApplyCropRect(true);
        ShowShapeButtons();
    });
}

// The index is the button's place in the row, from 1. The shape is taken from the button before
// the recent list is updated, because the refresh at the end may give that button another number.
void ctlPictureTool::pbusMRUShape_Click(int index)
{
    Command("pbusMRUShape0" + std::to_string(index) + "_Click", [&] {
        if (!imageClip_)
            return;
        imageClip_->ShapeNumber(shapeButtons_.at(size_t(index))->ShapeNumber());
        gUniqueInfo.SetMRUShape(imageClip_->ShapeNumber());
        ApplyCropRect(true);
        ShowShapeButtons();
    });
}

// Opens the picker and stops there; the choice is taken up in ShapePickComplete. The large face
// and the background must still be loaded.
void ctlPictureTool::pbutMoreShapes_Click()
{
    Command("pbutMoreShapes_Click", [&] {
        if (!imageClip_ || !shapesDialogBackground_)
            return;
        PickShapeForm::Get().PickShape(*shapesDialogBackground_, shapeFaceLarge_);
    });
}

// The second half of pbutMoreShapes_Click, for when the picker has finished. It does nothing if no
// picker is loaded, and otherwise unloads it on both ways out.
void ctlPictureTool::ShapePickComplete()
{
    Traced("psfrmPictureTool.ShapePickComplete", [&] {
        if (!PickShapeForm::Loaded())
            return;
        frmPickShape& picker = PickShapeForm::Get();
        // The picture is tested again because it may have been unbound since the picker was
        // opened; the choice is then dropped as if cancelled.
        if (picker.CancelPressed() || !imageClip_) {
            PickShapeForm::Unload();
            return;
        }
        // The number is copied into the picture before Unload, after which the picker must not be
        // used.
        imageClip_->ShapeNumber(picker.ShapeNumber());
        PickShapeForm::Unload();
        gUniqueInfo.SetMRUShape(imageClip_->ShapeNumber());
        ApplyCropRect(true);
        ShowShapeButtons();
    });
}

// Makes a new outline shape on the thumbnail box in the slot after the last one made. The counter
// is raised first, so with 2 made the new shape goes into slot 3. The list owns the shape; the
// caller gets a plain pointer, valid until that slot is filled again.
SizerShape* ctlPictureTool::NextShape()
{
    ++outlineShapesMade_;
    const size_t index = size_t(outlineShapesMade_);
    // The list grows but does not shrink here; index + 1 entries are needed to reach the slot.
    if (shpUtility_.size() <= index)
        shpUtility_.resize(index + 1);
    // Assigning to a slot that is already filled deletes the shape it held.
    shpUtility_[index] = std::make_unique<SizerShape>(pbxImage_);
    return shpUtility_[index].get();
}

// Shapes count from 1, so 0 and below give null, as does an index past the end or an empty slot.
// Callers must expect null.
SizerShape* ctlPictureTool::shpUtility(int index) const
{
    if (index < 1 || size_t(index) >= shpUtility_.size())
        return nullptr;
    return shpUtility_[size_t(index)].get();
}
