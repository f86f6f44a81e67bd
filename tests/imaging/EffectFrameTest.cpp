// What every effect shares: empty images, 8-bit images, undo texts, progress, failures.
#include "common/EffectsSupport.h"

#include "imaging/Globals.h"
#include "imaging/ImgX_EffectsFrame.h"

using namespace fx;

namespace {

// The name must match the last part of the source that the effect puts into its errors: the
// empty-image test appends it to "ImgX.Effects." and compares the whole text.
struct Op {
    const char* name;
    std::function<void(ImgX_Effects&)> run;
};

// Every operation with arguments that would do work on an image with pixels.
std::vector<Op> allOperations()
{
    // The bounds are inclusive, so this is a 3 x 3 filter with indices 0 to 2. Filled with ones
    // and used with a divisor of 9.0, it averages a pixel with its neighbours.
    ImgXDoubleArray box = ImgXDoubleArray::Make2D(0, 2, 0, 2);
    for (double& v : box.values)
        v = 1.0;
    ImgXDoubleArray identity = ImgXDoubleArray::Make2D(0, 2, 0, 2);
    identity(0, 0) = identity(1, 1) = identity(2, 2) = 1.0;
    return {
        {"Blur", [](ImgX_Effects& e) { e.Blur(20); }},
        {"ApplyFilter", [box](ImgX_Effects& e) { e.ApplyFilter(box, 9.0); }},
        {"ApplyMatrix", [identity](ImgX_Effects& e) { e.ApplyMatrix(identity); }},
        {"ApplyPalette", [](ImgX_Effects& e) { e.ApplyPalette(2); }},
        {"Brightness", [](ImgX_Effects& e) { e.Brightness(10, 5); }},
        {"Contrast", [](ImgX_Effects& e) { e.Contrast(10, 5); }},
        {"Colorize", [](ImgX_Effects& e) { e.Colorize(0x0000FF); }},
        {"Crop", [](ImgX_Effects& e) { e.Crop(1, 1, 3, 3); }},
        {"Decrypt", [](ImgX_Effects& e) { e.Decrypt("secret key"); }},
        {"Dither", [](ImgX_Effects& e) { e.Dither(16); }},
        {"Emboss", [](ImgX_Effects& e) { e.Emboss(1, 1, 0x808080); }},
        {"Encrypt", [](ImgX_Effects& e) { e.Encrypt("secret key"); }},
        {"Flip", [](ImgX_Effects& e) { e.Flip(0); }},
        {"Skew", [](ImgX_Effects& e) { e.Skew(0, 3, 0); }},
        {"GrayScale", [](ImgX_Effects& e) { e.GrayScale(); }},
        {"Mosaic", [](ImgX_Effects& e) { e.Mosaic(2, 2); }},
        {"Negative", [](ImgX_Effects& e) { e.Negative(); }},
        {"Overlay", [](ImgX_Effects& e) {
             // Static, so one image outlives the lambda call whose address is handed to Overlay.
             // It is loaded again on each run, so an earlier run can't affect the next one.
             static ImgX top;
             load(top, 2, 2, pattern(2, 2));
             e.Overlay(&top, 1, 1, 50);
         }},
        {"ReplaceColor", [](ImgX_Effects& e) { e.ReplaceColor(0, 0xFFFFFF, 100); }},
        {"Resize", [](ImgX_Effects& e) { e.Resize(3, 2); }},
        {"Rotate", [](ImgX_Effects& e) { e.Rotate(90); }},
        {"Sharpen", [](ImgX_Effects& e) { e.Sharpen(20); }},
        {"ShiftChannels", [](ImgX_Effects& e) { e.ShiftChannels(1, 1, 0); }},
        {"SwapChannels", [](ImgX_Effects& e) { e.SwapChannels(4, 2, 1); }},
    };
}

} // namespace

// ResizeCanvas is deliberately absent from the list these loops use: it accepts an empty image and
// gives it a canvas, so it has no such error to check.
TEST(EffectFrame, EveryOperationRefusesAnEmptyImageWithItsOwnSource)
{
    for (const Op& op : allOperations()) {
        Image empty;
        const VLError e = ErrorOf([&] { op.run(empty.fx()); });
        EXPECT_EQ(e.number, 5) << op.name;
        EXPECT_EQ(e.description, "No Image Data") << op.name;
        // The source ends at the operation's name, with no step behind it, because the refusal
        // comes from the operation itself and not from a step inside it.
        EXPECT_EQ(e.source, std::string("ImgX.Effects.") + op.name);
        EXPECT_TRUE(empty.img.IsEmpty());
    }
}

// The arguments in the list must fit this 6 x 5 image and really change something. A call that
// turns out to be a no-op, such as a skew by 0, records no undo and would fail the count of 1.
TEST(EffectFrame, EveryOperationLeavesAnEightBitImageAtTwentyFourBitsExceptThePaletteOnes)
{
    for (const Op& op : allOperations()) {
        Image image;
        load8(image.img, 6, 5);
        op.run(image.fx());
        const bool palette = std::string(op.name) == "ApplyPalette" || std::string(op.name) == "Dither";
        EXPECT_EQ(image.img.f_GetBuffer().ColorDepth(), palette ? 8 : 24) << op.name;
        EXPECT_EQ(image.undoCount(), 1) << op.name;
    }
}

TEST(EffectFrame, UndoTextDefaultGivenOrNone)
{
    // An empty text selects the effect's own default, and any other text is recorded as given. "No
    // Undo" is a keyword matched without regard to case, and it suppresses the record but not the
    // effect.
    struct Case {
        std::string given;
        int count;
        std::string recorded;
    } cases[] = {
        {"", 1, "Gray Scale"},
        {"my grey", 1, "my grey"},
        {"No Undo", 0, ""},
        {"nO uNDO", 0, ""},
    };
    for (const Case& c : cases) {
        Image image(4, 3);
        image.fx().GrayScale(c.given);
        EXPECT_EQ(image.undoCount(), c.count) << c.given;
        EXPECT_EQ(image.lastUndo(), c.recorded) << c.given;
        // Bytes 0 and 1 are two channels of the first pixel. They are equal once the image is
        // grey, which shows that the conversion ran even where no undo was recorded.
        EXPECT_EQ(pixels(image.img)[0], pixels(image.img)[1]) << "changed all the same";
    }
}

TEST(EffectFrame, ProgressOnlyWithEventsOnAndEndingAtOneHundred)
{
    for (bool events : {false, true}) {
        for (bool library : {false, true}) {
            Image image(50, 40);
            image.img.SetAttrib(ixaProgressEvents, events);
            std::vector<int32_t> seen;
            // The cancel flag is left untouched, so the operation runs through to its last report.
            image.img.Progress = [&](int32_t& percent, bool&) { seen.push_back(percent); };
            if (library)
                image.fx().Blur(30);
            else
                image.fx().Negative();
            if (!events) {
                EXPECT_TRUE(seen.empty());
            } else {
                // The assertion must come before front() and back(), which are undefined on an
                // empty vector. Two reports are the least that can hold both the opening 0 and the
                // closing 100.
                ASSERT_GE(seen.size(), 2u);
                EXPECT_EQ(seen.front(), 0);
                EXPECT_EQ(seen.back(), 100);
                EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
            }
            // Checked outside the branch on purpose: the progress text is set even when events are
            // off and nothing is reported.
            EXPECT_EQ(image.img.Attrib(ixaProgressText).toString().toStdString(),
                      library ? "Blurring Image 30%" : "Negating image.");
        }
    }
}

TEST(EffectFrame, CancelAtTheStartOfALibraryOperation)
{
    Image image(20, 20);
    const Pixels before = pixels(image.img);
    image.img.SetAttrib(ixaProgressEvents, true);
    // This cancels at the very first report, the 0 sent while progress is being started. That is
    // why the expected source ends in f_StartProgress.
    image.img.Progress = [](int32_t&, bool& cancel) { cancel = true; };
    const VLError e = ErrorOf([&] { image.fx().Sharpen(40); });
    EXPECT_EQ(e.number, IMGX_ERR_ABORTED);
    EXPECT_EQ(e.source, "ImgX.Effects.Sharpen.f_StartProgress");
    EXPECT_EQ(pixels(image.img), before);
    EXPECT_EQ(image.undoCount(), 0);
    // The global pointer must be cleared on the failing path too. The image is a local, so a
    // pointer left behind would dangle after the test, and later library callbacks would go
    // through it.
    EXPECT_EQ(gProgressImgX, nullptr);
}

TEST(EffectFrame, CancelInsideALibraryStepFailsThatStep)
{
    Image image(30, 30);
    image.img.SetAttrib(ixaProgressEvents, true);
    // The opening 0 is let through so that the abort happens within the library's own loop, and
    // the closing 100 is not cancelled either. The source is then the plain operation name,
    // without f_StartProgress.
    image.img.Progress = [](int32_t& percent, bool& cancel) { cancel = percent > 0 && percent < 100; };
    const VLError e = ErrorOf([&] { image.fx().Blur(40); });
    EXPECT_EQ(e.number, IMGX_ERR_ABORTED);
    EXPECT_EQ(e.source, "ImgX.Effects.Blur");
    EXPECT_EQ(image.undoCount(), 0);
    EXPECT_EQ(gProgressImgX, nullptr);
}

TEST(EffectFrame, AFailedLibraryStepLeavesTheImageAndNamesTheStep)
{
    Image image(9, 7);
    const Pixels before = pixels(image.img);
    ImgXDoubleArray box = ImgXDoubleArray::Make2D(0, 2, 0, 2);
    const VLError e = ErrorOf([&] { image.fx().ApplyFilter(box, 0.0); });   // a divisor of 0
    // A library failure is reported as the library's own code added to IMGX_ERR_BASE, and its
    // description is whatever ErrorMessage gives for that sum.
    EXPECT_EQ(e.number, IMGX_ERR_BASE + islib::IS_ERR_BADPARAM);
    EXPECT_EQ(e.source, "ImgX.Effects.ApplyFilter");
    EXPECT_EQ(e.description, ErrorMessage(e.number));
    EXPECT_EQ(pixels(image.img), before);
    EXPECT_EQ(image.undoCount(), 0);
}

TEST(EffectFrame, AFailureWithoutACodeIsStillAFailure)
{
    Image image(3, 3);
    EffectFrame f(image.img, "GrayScale");
    // The step returns false without setting a library error. Base plus a code of OK would read as
    // success, so the frame has to report IS_ERR_INTERNAL instead. The source text is passed on
    // exactly as given.
    const VLError e = ErrorOf([&] { f.library(f.source + ".ISRGBToGrayScale24", [] { return false; }); });
    EXPECT_EQ(e.number, IMGX_ERR_BASE + islib::IS_ERR_INTERNAL);
    EXPECT_EQ(e.source, "ImgX.Effects.GrayScale.ISRGBToGrayScale24");
}

TEST(EffectFrame, NoMemoryForTheResult)
{
    // Half of 2147483647 is 1073741823.5, a tie that goes to the even 1073741824.
    Image image(2, 1);
    // 2^31 - 1 wide keeps the aspect ratio at 1073741824 high: far beyond any memory cap,
    // and worked out without overflowing.
    const VLError e = ErrorOf([&] { image.fx().Resize(INT32_MAX); });
    EXPECT_EQ(e.number, IMGX_ERR_OUT_OF_MEMORY);
    EXPECT_EQ(e.source, "ImgX.Effects.Resize.GlobalAlloc");
    // The old pixels may be replaced after the new buffer exists, not before, or a failed
    // allocation would lose the image.
    EXPECT_EQ(image.img.Width(), 2);
}
