/*
 * Holds the steps the effects share around their pixel work. An effect checks its image and
 * arguments, takes a result buffer from here, fills it in a loop that reports through LoopProgress
 * or in a library step, and ends with handOver. Errors leave through raise, which goes through the
 * image first. The image's current buffer is the shared state, so pointers into it last only as
 * long as that buffer does.
 */
#include "imaging/ImgX_EffectsFrame.h"

#include "imaging/ImgX_Support.h"
#include "platform/Rounding.h"
#include "platform/VLError.h"

void EffectFrame::requireImage()
{
    if (current().IsEmpty())
        badArgument("No Image Data");
}

void EffectFrame::badArgument(const std::string& message)
{
    raise(IMGX_ERR_BAD_ARGUMENT, source, message);
}

void EffectFrame::raise(int32_t number, const std::string& errorSource, const std::string& description)
{
    img.ErrRaise(number, errorSource, description);
    // The image raises nothing for the library's "no error"; a step that failed without
    // a code has still failed, and its result must not be handed over.
    const int32_t internal = IMGX_ERR_BASE + islib::IS_ERR_INTERNAL;
    img.ErrRaise(internal, errorSource, ErrorMessage(internal));
    // Reached only when the image let the internal code pass as well; this direct raise keeps the
    // promise that raise does not return.
    RaiseError(internal, ErrorMessage(internal), errorSource);
}

void EffectFrame::raise(int32_t number, const std::string& errorSource)
{
    raise(number, errorSource, ErrorMessage(number));
}

void EffectFrame::outOfMemory(const std::string& errorSource)
{
    raise(IMGX_ERR_OUT_OF_MEMORY, errorSource);
}

std::unique_ptr<ImgX_Buffer> EffectFrame::allocate(int32_t w, int32_t h, int32_t bits, const std::string& errorSource)
{
    auto buffer = std::make_unique<ImgX_Buffer>();
    if (!buffer->Allocate(w, h, bits))
        outOfMemory(errorSource);
    return buffer;
}

std::unique_ptr<ImgX_Buffer> EffectFrame::blankCopy(int32_t bits, const std::string& errorSource)
{
    std::unique_ptr<ImgX_Buffer> buffer = current().Copy(false, bits);
    if (!buffer || buffer->IsEmpty())
        outOfMemory(errorSource);
    return buffer;
}

std::unique_ptr<ImgX_Buffer> EffectFrame::fullCopy(const std::string& errorSource)
{
    int32_t bits = 24;
    std::unique_ptr<ImgX_Buffer> buffer = current().Copy(true, bits);
    if (!buffer || buffer->IsEmpty())
        outOfMemory(errorSource);
    return buffer;
}

EffectFrame::MapTarget EffectFrame::mapTarget(const std::string& errorSource)
{
    if (current().ColorDepth() == 24) {
        std::unique_ptr<ImgX_Buffer> result = blankCopy(24, errorSource);
        // The source pointer borrows the current buffer's pixels, so it must not be used after a
        // hand-over.
        return {std::move(result), current().Pointer()};
    }
    std::unique_ptr<ImgX_Buffer> result = fullCopy(errorSource);
    // Moving the unique_ptr changes the owner and not the address, so this pointer into the result
    // stays good in the returned pair.
    const uint8_t* source = result->Pointer();
    return {std::move(result), source};
}

ImgX_Buffer& EffectFrame::current24()
{
    current().ChangeColorDepth(24, true);
    return current();
}

void EffectFrame::handOver(std::unique_ptr<ImgX_Buffer> result, const std::string& undoText,
                           const std::string& defaultText)
{
    endProgress();
    // Must come before the move, which leaves result null.
    result->Refresh();
    img.f_SetBuffer(std::move(result), undoText.empty() ? defaultText : undoText);
}

int32_t EffectFrame::translate(int32_t color) const
{
    return img.Support().TranslateColor(color, 0);
}

void EffectFrame::extractRGB(int32_t color, uint8_t rgb[3]) const
{
    img.Support().ExtractRGB(color, rgb[0], rgb[1], rgb[2]);
}

LoopProgress::LoopProgress(EffectFrame& frame, const std::string& text)
    : frame_(frame), events_(frame.img.Attrib(ixaProgressEvents).toBool())
{
    frame.img.f_SetAttrib(ixaProgressText, QString::fromStdString(text));
    // The opening 0 is sent here and last_ starts at 0, so early rows that round to 0 send no
    // second report.
    if (events_) {
        int32_t percent = 0;
        bool cancel = false;
        frame.img.f_Progress(percent, cancel);
    }
}

void LoopProgress::step(int32_t y, int32_t h)
{
    // Of 400 rows, row 1 stands at 0.25 and reports nothing, row 3 at 0.75 reports 1, and row 399
    // at 99.75 already reports 100, so finish then adds nothing.
    const int32_t percent = int32_t(RoundHalfEven(double(y) / double(h) * 100.0));
    if (percent == last_)
        return;
    last_ = percent;
    int32_t reported = percent;
    bool cancel = false;
    frame_.img.f_Progress(reported, cancel);
    if (!cancel)
        return;
    if (report100OnCancel)
        finish();
    frame_.cancelled();
}

void LoopProgress::finish()
{
    if (!events_ || last_ >= 100)
        return;
    // Stored before the report, so a second call of finish stays silent.
    last_ = 100;
    int32_t percent = 100;
    bool cancel = false;
    frame_.img.f_Progress(percent, cancel);
}
