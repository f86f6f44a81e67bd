#pragma once
// The frame that every effect of ImgX_Effects follows: the image and the operation's error
// source, the checks, progress, result buffers, library steps and the hand-over.

#include <cstdint>
#include <memory>
#include <string>

#include "imaging/Globals.h"
#include "imaging/ImgX.h"
#include "imaging/ImgX_Buffer.h"
#include "platform/imglib/ISLib.h"

class EffectFrame {
public:
    // name: the operation ("Resize"), giving the source "ImgX.Effects.Resize".
    EffectFrame(ImgX& img, const char* name) : img(img), source(std::string("ImgX.Effects.") + name) {}

    ImgX& img;
    const std::string source;

    // The image's current buffer (asked anew each time: conversions replace nothing, but
    // a caller must never hold it across a hand-over).
    ImgX_Buffer& current() { return img.f_GetBuffer(); }

    // Error 5 "No Image Data" when the image holds no pixels.
    void requireImage();
    // Error 5 with the operation's own message.
    [[noreturn]] void badArgument(const std::string& message);
    // Raises through the image (ending progress first). A number that the image would let
    // pass as "no error" is still a failure here and goes up as an internal library error.
    [[noreturn]] void raise(int32_t number, const std::string& errorSource, const std::string& description);
    [[noreturn]] void raise(int32_t number, const std::string& errorSource);
    [[noreturn]] void outOfMemory(const std::string& errorSource);
    [[noreturn]] void cancelled() { raise(IMGX_ERR_ABORTED, source); }

    void startProgress(const std::string& text) { img.f_StartProgress(source, text); }
    void endProgress() { img.f_EndProgress(); }

    // A new unfilled buffer of w x h; 0x8004028D with errorSource when it cannot be had.
    std::unique_ptr<ImgX_Buffer> allocate(int32_t w, int32_t h, int32_t bits, const std::string& errorSource);
    // A buffer of the current size at `bits` without its pixels (Copy without data).
    std::unique_ptr<ImgX_Buffer> blankCopy(int32_t bits, const std::string& errorSource);
    // A 24-bit copy of the current buffer with its pixels (Copy raises its own
    // out-of-memory error; errorSource is for a copy that still comes back empty).
    std::unique_ptr<ImgX_Buffer> fullCopy(const std::string& errorSource);
    // For a step that maps pixels one to one: the result buffer and the pixels to read.
    // A 24-bit image is read where it lies and the result is a blank buffer (one pass);
    // an 8-bit image is converted in its copy, which the step then works on in place.
    struct MapTarget {
        std::unique_ptr<ImgX_Buffer> result;
        const uint8_t* source;
    };
    MapTarget mapTarget(const std::string& errorSource);
    // The current buffer converted in place to 24 bits, with progress.
    ImgX_Buffer& current24();

    // Runs one library step with the last error cleared first; a false answer raises
    // LastImagingError with the step's source.
    template <typename Step>
    void library(const std::string& stepSource, Step step)
    {
        islib::ISSetLastError(islib::IS_ERR_OK);
        if (!step())
            raise(LastImagingError(), stepSource);
    }

    // Ends progress and hands the result to the image under UndoText, or the default.
    void handOver(std::unique_ptr<ImgX_Buffer> result, const std::string& undoText, const std::string& defaultText);

    // Colour arguments.
    int32_t translate(int32_t color) const;
    void extractRGB(int32_t color, uint8_t rgb[3]) const;
};

// Progress of an effect's own pixel loop: reported through the image row by row, as a
// whole percentage that is passed on only when it changes; nothing is reported while
// the image's progress events are off, but the progress text is always stored.
class LoopProgress {
public:
    LoopProgress(EffectFrame& frame, const std::string& text);
    // At the start of row y of h. Raises "Operation Aborted" when the host cancels,
    // after reporting 100 first when report100OnCancel.
    void row(int32_t y, int32_t h)
    {
        if (events_)
            step(y, h);
    }
    // After the last row: 100 when the last report was below it.
    void finish();

private:
    void step(int32_t y, int32_t h);

    EffectFrame& frame_;
    bool events_;
    int32_t last_ = 0;

public:
    bool report100OnCancel = true;
};

// An own pixel loop over rows 0..h-1 with its progress: rowFn(y) does row y.
template <typename RowFn>
void eachRow(EffectFrame& frame, const std::string& progressText, int32_t h, bool report100OnCancel, RowFn rowFn)
{
    LoopProgress progress(frame, progressText);
    progress.report100OnCancel = report100OnCancel;
    for (int32_t y = 0; y < h; ++y) {
        progress.row(y, h);
        rowFn(y);
    }
    progress.finish();
}

// Number in plain decimal digits, a minus sign for a negative one.
inline std::string dec(int64_t v) { return std::to_string(v); }
