#include "model/clsImageClip.h"

#include "database/tblImageClip.h"
#include "database/tblImageFrame.h"
#include "database/tblSourceImage.h"
#include "frame/modCommon.h"
#include "model/WriteThrough.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"

namespace {

// A field of the current clip row; a Null one gets the fallback, written back at once.
template <class T, class Get, class Put>
T ReadOrFill(Get get, Put put, T fallback)
{
    bool isNull = false;
    const T value = get(isNull);
    if (!isNull)
        return value;
    put(fallback);
    return fallback;
}

}  // namespace

clsImageClip::clsImageClip() = default;
clsImageClip::~clsImageClip() = default;

void clsImageClip::GoToMe()
{
    Traced("clsImageClip.GoToMe", [&] { tblImageClipGoToID(id_); });
}

void clsImageClip::Load(int32_t id, clsPage* page)
{
    Traced("clsImageClip.Load", [&] {
        page_ = page;
        id_ = id;
        GoToMe();
        bool isNull = false;
        pageElementID_ = tblImageClipGetPageElementID(isNull);
        if (isNull)
            NullFieldFatal("PageElementID", id);
        sourceImageID_ = tblImageClipGetSourceImageID(isNull);
        if (isNull)
            NullFieldFatal("SourceImageID", id);
        cropTop_ = ReadOrFill(tblImageClipGetCropTop, tblImageClipPutCropTop, 0);
        cropLeft_ = ReadOrFill(tblImageClipGetCropLeft, tblImageClipPutCropLeft, 0);
        cropHeight_ = ReadOrFill(tblImageClipGetCropHeight, tblImageClipPutCropHeight, 100);
        cropWidth_ = ReadOrFill(tblImageClipGetCropWidth, tblImageClipPutCropWidth, 100);
        renderTop_ = ReadOrFill(tblImageClipGetRenderTop, tblImageClipPutRenderTop, 0.0);
        renderLeft_ = ReadOrFill(tblImageClipGetRenderLeft, tblImageClipPutRenderLeft, 0.0);
        renderWidth_ = ReadOrFill(tblImageClipGetRenderWidth, tblImageClipPutRenderWidth, 3000.0);
        bsEffect_ = ReadOrFill(tblImageClipGetBSEffect, tblImageClipPutBSEffect, 0);
        bsMagnitude_ = ReadOrFill(tblImageClipGetBSMagnitude, tblImageClipPutBSMagnitude, 0.0);
        brightness_ = ReadOrFill(tblImageClipGetBrightness, tblImageClipPutBrightness, 0.0);
        contrast_ = ReadOrFill(tblImageClipGetContrast, tblImageClipPutContrast, 0.0);
        rotation_ = ReadOrFill(tblImageClipGetRotate, tblImageClipPutRotate, 0);
        flipH_ = ReadOrFill(tblImageClipGetFlipH, tblImageClipPutFlipH, false);
        flipV_ = ReadOrFill(tblImageClipGetFlipV, tblImageClipPutFlipV, false);
        makeGray_ = ReadOrFill(tblImageClipGetMakeGray, tblImageClipPutMakeGray, false);
        shapeNumber_ = ReadOrFill(tblImageClipGetShapeNumber, tblImageClipPutShapeNumber, 0);

        sourceImage_ = std::make_unique<clsSourceImage>();
        sourceImage_->Load(sourceImageID_);
        loaded_ = false;
        missing_ = true;
        unloadable_ = true;
        UpdateRenderHeight();
        LoadFrame();
    });
}

void clsImageClip::LoadFrame()
{
    Traced("clsImageClip.LoadFrame", [&] {
        if (!tblImageFrameFindByImageClipID(id_))
            tblImageFrameCreate(id_);
        bool isNull = false;
        frame_ = std::make_unique<clsImageFrame>();
        frame_->Load(tblImageFrameGetID(isNull));
    });
}

void clsImageClip::UpdateRenderHeight()
{
    renderHeight_ = double(cropHeight_) / double(cropWidth_) * renderWidth_;
}

void clsImageClip::Delete()
{
    Traced("clsImageClip.Delete", [&] {
        if (frame_) {
            frame_->Delete();
            frame_.reset();
        }
        tblImageClipDeleteByID(id_);
    });
}

void clsImageClip::PageElementID(int32_t v)
{
    LetField("clsImageClip.Let PageElementID", pageElementID_, v, [&] {
        GoToMe();
        tblImageClipPutPageElementID(pageElementID_);
    });
}

void clsImageClip::SourceImageID(int32_t v)
{
    LetField("clsImageClip.Let SourceImageID", sourceImageID_, v, [&] {
        GoToMe();
        tblImageClipPutSourceImageID(sourceImageID_);
    });
}

void clsImageClip::RenderTop(double v)
{
    LetField("clsImageClip.Let RenderTop", renderTop_, v, [&] {
        GoToMe();
        tblImageClipPutRenderTop(renderTop_);
    });
}

void clsImageClip::RenderLeft(double v)
{
    LetField("clsImageClip.Let RenderLeft", renderLeft_, v, [&] {
        GoToMe();
        tblImageClipPutRenderLeft(renderLeft_);
    });
}

void clsImageClip::RenderWidth(double v)
{
    LetField("clsImageClip.Let RenderWidth", renderWidth_, v, [&] {
        UpdateRenderHeight();
        GoToMe();
        tblImageClipPutRenderWidth(renderWidth_);
    });
}

void clsImageClip::ShapeNumber(int32_t v)
{
    LetField("clsImageClip.Let ShapeNumber", shapeNumber_, v, [&] {
        GoToMe();
        tblImageClipPutShapeNumber(shapeNumber_);
    });
}

void clsImageClip::FrameRed(int32_t v) { frame_->Red(static_cast<int16_t>(v)); }
void clsImageClip::FrameGreen(int32_t v) { frame_->Green(static_cast<int16_t>(v)); }
void clsImageClip::FrameBlue(int32_t v) { frame_->Blue(static_cast<int16_t>(v)); }

std::string clsImageClip::Name() const
{
    const std::string& name = sourceImage_->FileName();
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

int32_t clsImageClip::ClickerIndex() const
{
    return page_->PageElementByID(pageElementID_)->ClickerIndex();
}

std::string StringFullDetails(const clsImageClip& clip)
{
    return Traced("modUtilities.StringFullDetails", [&] {
        const clsSourceImage& source = clip.SourceImage();
        std::string text = source.Path() + "/" + source.FileName();
        if (!FileExists(source.FullPath()))
            text += "\t**MISSING";
        return text;
    });
}
