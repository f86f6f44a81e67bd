// The image object: attributes, Info, progress reporting, errors, overlay, memory report.
#include <gtest/gtest.h>

#include <QLocale>

#include "common/ImagingFixtures.h"
#include "imaging/ImgX_Support.h"
#include "imaging/ImgX_TextBlocks.h"
#include "imaging/ScreenTwips.h"
#include "platform/SystemInfo.h"

namespace {

// Checks the image object from outside: attribute reads and writes, the Info text, the callbacks
// it fires and f_Overlay. Refused calls go through ErrorOf, which hands back a VLError whose
// number, source and description are compared. Several tests touch state that outlives one image,
// such as the twips globals, gProgressImgX with gProgressLastPercent, the shared support object,
// the default locale and the bitmap creation method. Code that changes such state has to leave it
// as the next test expects it. Progress and memory reports stay silent until their attribute is
// switched on, so those tests set it before they expect a call.
TEST(ImgXAttributes, DefaultsOfANewImage)
{
    // An inch has 1440 twips, so 15 per pixel gives 1440 / 15 = 96 dpi and 12 gives 1440 / 12 =
    // 120. The two differ so that mixing up the axes shows. They must be set before the image is
    // built.
    gTwipsPerPixelX = 15;   // a 96 dpi screen across, 120 down
    gTwipsPerPixelY = 12;
    ImgX image;
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(image.Width(), 0);
    EXPECT_FALSE(image.IsChanged());
    EXPECT_EQ(image.Info(), "No Image");
    const struct { int32_t id; QVariant value; } defaults[] = {
        {ixaBitsPerPixel, 0}, {ixaBMPOption, false}, {ixaDotsPerInchX, 96}, {ixaDotsPerInchY, 120}, {ixaChangedEvent, true},
        {ixaProgressEvents, false}, {ixaMemoryStatusEvent, false}, {ixaHBITMAPType, 1},
        {ixaIconBackColor, 0xFFFFFF}, {ixaJPGTextKeys, true}, {ixaJPGDCT, 0}, {ixaJPGOption, false},
        {ixaJPGQuality, 100}, {ixaLastFileName, ""}, {ixaLastFilePath, ""}, {ixaLastFileType, 0},
        {ixaPNGGamma, 0.0}, {ixaWMFBackColor, 16777215}, {ixaWMFDefHeight, 480}, {ixaWMFDefWidth, 640},
        {ixaWMFOption, true}, {ixaPNGOption, false}, {ixaProgressText, ""}, {ixaTIFCompression, 0}};
    // Comparing as text lets an attribute keep its own number type, yet still tells a flag from a
    // number, since false becomes "false" and 0 becomes "0".
    for (const auto& d : defaults)
        EXPECT_EQ(image.Attrib(d.id).toString(), d.value.toString()) << "attribute " << d.id;
    // Reading an id outside the attribute range gives an invalid QVariant and raises nothing,
    // whereas writing to 0 or 25 is refused with an error.
    EXPECT_FALSE(image.Attrib(25).isValid());
    EXPECT_FALSE(image.Attrib(0).isValid());
    // The twips globals outlive this test, so the made-up 15 and 12 are replaced before another
    // test builds an image.
    RecordScreenTwipsPerPixel();
}

TEST(ImgXAttributes, RefusalsKeepTheStoredValue)
{
    // Ids are plain numbers here. The error source names the attribute, except for 0 and 25, which
    // have no name to give. Among the colours, 0x80000019 carries the system colour flag with an
    // index that is refused, and 0x7F000000 has a high byte that is neither 0 nor the flag.
    const struct {
        int32_t id;
        QVariant value;
        const char* source;
        const char* text;
    } refusals[] = {
        {1, 8, "ImgX.Attrib(ixaBitsPerPixel)", "ixaBitsPerPixel is read only."},
        {3, 0, "ImgX.Attrib(ixaDotsPerInchX)", "Invalid DPI Value."},
        {4, -5, "ImgX.Attrib(ixaDotsPerInchY)", "Invalid DPI Value."},
        {8, 2, "ImgX.Attrib(ixaHBITMAPType)", "Invalid Value.  Must be 0=CreateDIBitmap or 1=CreateDIBSection."},
        {9, int32_t(0x80000019), "ImgX.Attrib(ixaIconBackColor)", "Invalid Color Value"},
        {11, 4, "ImgX.Attrib(ixaJPGDCT)", "Invalid Value.  Must be 0=Default, 1=Accurate, 2=Fast or 3=FloatingPoint."},
        {13, 0, "ImgX.Attrib(ixaJPGQuality)", "Invalid Value.  Must be within 1 and 100."},
        {13, 101, "ImgX.Attrib(ixaJPGQuality)", "Invalid Value.  Must be within 1 and 100."},
        {14, "x", "ImgX.Attrib(ixaLastFileName)", "ImgX.Attrib(ixaLastFileName) is Read Only."},
        {15, "x", "ImgX.Attrib(ixaLastFilePath)", "ImgX.Attrib(ixaLastFilePath) is Read Only."},
        {16, 3, "ImgX.Attrib(ixaLastFileType)", "ImgX.Attrib(ixaLastFileType) is Read Only."},
        {18, int32_t(0x7F000000), "ImgX.Attrib(ixaWMFBackColor)", "Invalid Color Value"},
        {19, 0, "ImgX.Attrib(ixaWMFDefHeight)", "Invalid Value.  Must be greater than 0."},
        {20, 0, "ImgX.Attrib(ixaWMFDefWidth)", "Invalid Value.  Must be greater than 0."},
        {23, "x", "ImgX.Attrib(ixaProgressText)", "ixaProgressText is read only."},
        {24, 4, "ImgX.Attrib(ixaTIFCompression)", "Invalid Compression Code."},
        {0, 1, "ImgX.Attrib", "Invalid Attribute Parameter."},
        {25, 1, "ImgX.Attrib", "Invalid Attribute Parameter."},
    };
    for (const auto& r : refusals) {
        // A new image for each row keeps a write that was wrongly accepted from affecting the rows
        // after it.
        ImgX image;
        const QVariant before = image.Attrib(r.id);
        const VLError e = ErrorOf([&] { image.SetAttrib(r.id, r.value); });
        EXPECT_EQ(e.number, 5) << "attribute " << r.id;
        EXPECT_EQ(e.source, r.source);
        EXPECT_EQ(e.description, r.text);
        // Also holds for ids 0 and 25, where both reads are invalid variants and compare equal.
        EXPECT_EQ(image.Attrib(r.id), before);
    }
}

TEST(ImgXAttributes, ConversionsOfWrittenValues)
{
    ImgX image;
    // Halves round to the even neighbour: 99.5 becomes 100 but 98.5 becomes 98, where rounding
    // halves up would give 99.
    image.SetAttrib(ixaJPGQuality, 99.5);
    EXPECT_EQ(image.Attrib(ixaJPGQuality).toInt(), 100);
    image.SetAttrib(ixaJPGQuality, 98.5);
    EXPECT_EQ(image.Attrib(ixaJPGQuality).toInt(), 98);
    image.SetAttrib(ixaJPGQuality, "75");
    EXPECT_EQ(image.Attrib(ixaJPGQuality).toInt(), 75);
    // Text that is no number fails in the conversion, with its own error number instead of the 5
    // used for range errors, and the 75 stays.
    const VLError mismatch = ErrorOf([&] { image.SetAttrib(ixaJPGQuality, "high"); });
    EXPECT_EQ(mismatch.number, IMGX_ERR_TYPE_MISMATCH);
    EXPECT_EQ(image.Attrib(ixaJPGQuality).toInt(), 75);
    // 1e12 does not fit in 32 bits (the limit is 2147483647), so it is reported as an overflow
    // before the DPI range matters.
    EXPECT_EQ(ErrorOf([&] { image.SetAttrib(ixaDotsPerInchX, 1e12); }).number, IMGX_ERR_OVERFLOW);

    image.SetAttrib(ixaTIFCompression, 2);
    EXPECT_EQ(image.Attrib(ixaTIFCompression).toInt(), 2);
    // Any flag value has to survive conversion: -1 counts as true, and the word "False" is read
    // for its meaning, not as true for being non-empty.
    image.SetAttrib(ixaProgressEvents, -1);
    EXPECT_TRUE(image.Attrib(ixaProgressEvents).toBool());
    image.SetAttrib(ixaProgressEvents, "False");
    EXPECT_FALSE(image.Attrib(ixaProgressEvents).toBool());
    image.SetAttrib(ixaPNGGamma, "0.45");
    EXPECT_DOUBLE_EQ(image.Attrib(ixaPNGGamma).toDouble(), 0.45);
    // This attribute reaches a setting inside islib that is read without naming an image, so it is
    // put back to 1 afterwards.
    image.SetAttrib(ixaHBITMAPType, 0);
    EXPECT_EQ(islib::ISGetHBITMAPCreateMethod(), 0);
    image.SetAttrib(ixaHBITMAPType, 1);
}

TEST(ImgXAttributes, ColoursAreStoredTranslated)
{
    ImgX image;
    image.SetAttrib(ixaIconBackColor, 0x00336699);
    EXPECT_EQ(image.Attrib(ixaIconBackColor).toInt(), 0x00336699);
    // As a signed number this is negative because the system colour flag is the top bit. The
    // stored value being at least 0 therefore shows that the flag was resolved on writing, not
    // merely kept.
    const int32_t windowColour = static_cast<int32_t>(0x80000005u);
    image.SetAttrib(ixaWMFBackColor, windowColour);
    EXPECT_EQ(image.Attrib(ixaWMFBackColor).toInt(), image.Support().TranslateColor(windowColour));
    EXPECT_GE(image.Attrib(ixaWMFBackColor).toInt(), 0);
}

TEST(ImgXAttributes, FriendSetsTheReadOnlyOnes)
{
    ImgX image;
    image.f_SetAttrib(ixaLastFileName, "beach.jpg");
    image.f_SetAttrib(ixaLastFilePath, "/photos/beach.jpg");
    image.f_SetAttrib(ixaLastFileType, "1");
    image.f_SetAttrib(ixaProgressText, "Resizing");
    // 5 lies within 1 to 100, so SetAttrib would take it. f_SetAttrib drops it without an error
    // and the quality stays at 100.
    image.f_SetAttrib(ixaJPGQuality, 5);   // not one of the friend's: ignored
    EXPECT_EQ(image.Attrib(ixaLastFileName).toString(), "beach.jpg");
    EXPECT_EQ(image.Attrib(ixaLastFilePath).toString(), "/photos/beach.jpg");
    EXPECT_EQ(image.Attrib(ixaLastFileType).toInt(), 1);
    EXPECT_EQ(image.Attrib(ixaProgressText).toString(), "Resizing");
    EXPECT_EQ(image.Attrib(ixaJPGQuality).toInt(), 100);
}

TEST(ImgXInfo, NameSizeAndGroupedColourCount)
{
    // The comma in 23,456 comes from the default locale, which is global to the program, so it is
    // fixed for this test and set back at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ImgX image;
    // 640 x 480 is 307,200 pixels, far more than 23,456, so the expected count shows that repeated
    // colours are counted once.
    Give(image, MakeRGBBuffer(640, 480, DistinctColours(640, 23456)));
    EXPECT_EQ(image.Info(), "640X480 Pixels  -  23,456 Colors");
    image.f_SetAttrib(ixaLastFileName, "beach.jpg");
    // The file name part, in upper case, appears only once a name is stored; before that Info
    // starts with the size.
    EXPECT_EQ(image.Info(), "BEACH.JPG  -  640X480 Pixels  -  23,456 Colors");
    QLocale::setDefault(QLocale::system());
}

TEST(ImgXServices, GettersGiveTheSameObjectsAndTheSupportObjectIsShared)
{
    ImgX first;
    EXPECT_EQ(&first.Effects(), &first.Effects());
    EXPECT_EQ(&first.TextBlocks(), &first.TextBlocks());
    // A plain pointer is enough because first lives to the end of the test and keeps the shared
    // object alive.
    ImgX_Support* shared = &first.Support();
    {
        ImgX second;
        EXPECT_EQ(&second.Support(), shared);
        EXPECT_NE(&second.Effects(), &first.Effects());
    }
    // The second image has gone by now. Its destruction must not release the support object that
    // first still uses, and a third image must be given the same one.
    EXPECT_EQ(gSharedImgXSupport.get(), shared);
    ImgX third;
    EXPECT_EQ(&third.Support(), shared);
}

TEST(ImgXServices, LiveCountFollowsImages)
{
    // Counting from the value at the start keeps the test independent of images that may be alive
    // elsewhere.
    const int32_t before = ImgX::LiveCount();
    {
        ImgX a, b;
        EXPECT_EQ(ImgX::LiveCount(), before + 2);
    }
    EXPECT_EQ(ImgX::LiveCount(), before);
}

// Records the percentages that image reports and can ask for a cancel at a chosen one. The
// callback does nothing until a test switches ixaProgressEvents on.
class ImgXProgress : public ::testing::Test {
protected:
    void SetUp() override
    {
        image.Progress = [this](int32_t& percent, bool& cancel) {
            seen.push_back(percent);
            // Written on every call, so a cancel requested at one percentage is not carried into
            // the next report.
            cancel = cancelAt == percent;
        };
    }
    ImgX image;
    std::vector<int32_t> seen;
    // -1 matches none of the percentages reported in these tests, so nothing is cancelled unless a
    // test changes it.
    int32_t cancelAt = -1;
};

// With events off, starting stores the text but does not claim gProgressImgX, and ending reports
// no 100.
TEST_F(ImgXProgress, OffSetsOnlyTheProgressText)
{
    image.f_StartProgress("ImgX.Effects.Blur", "Blurring");
    EXPECT_EQ(image.Attrib(ixaProgressText).toString(), "Blurring");
    EXPECT_FALSE(image.f_InProgress());
    EXPECT_EQ(gProgressImgX, nullptr);
    image.f_EndProgress();
    EXPECT_TRUE(seen.empty());
}

// Starting claims the global reporter slot and reports 0 at once; ending reports 100, frees the
// slot and sets the last percentage back to -1.
TEST_F(ImgXProgress, StartReportsZeroAndEndReportsHundred)
{
    image.SetAttrib(ixaProgressEvents, true);
    image.f_StartProgress("ImgX.Effects.Blur", "Blurring");
    EXPECT_EQ(gProgressImgX, &image);
    EXPECT_EQ(gProgressLastPercent, 0);
    image.f_EndProgress();
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 100}));
    EXPECT_EQ(gProgressImgX, nullptr);
    EXPECT_EQ(gProgressLastPercent, -1);
}

// Only one image reports at a time. While the first holds the slot, a second start is passed over
// without an error.
TEST_F(ImgXProgress, ASecondImageDoesNotTakeOver)
{
    image.SetAttrib(ixaProgressEvents, true);
    ImgX second;
    second.SetAttrib(ixaProgressEvents, true);
    bool secondHeard = false;
    second.Progress = [&](int32_t&, bool&) { secondHeard = true; };
    image.f_StartProgress("A", "a");
    second.f_StartProgress("B", "b");
    EXPECT_EQ(gProgressImgX, &image);
    EXPECT_FALSE(second.f_InProgress());
    // The end call from an image that does not hold the slot must leave the holder's run going and
    // must not report 100 to either image.
    second.f_EndProgress();
    EXPECT_TRUE(image.f_InProgress());
    image.f_EndProgress();
    EXPECT_FALSE(secondHeard);
}

// The abort is raised from within f_StartProgress, which adds its own name to the source it was
// given. Progress is closed first, so 100 is still reported after the cancelled 0 and the slot is
// free for the next operation.
TEST_F(ImgXProgress, CancelAtZeroEndsWithOperationAborted)
{
    image.SetAttrib(ixaProgressEvents, true);
    cancelAt = 0;
    const VLError e = ErrorOf([&] { image.f_StartProgress("ImgX.Effects.Blur", "Blurring"); });
    EXPECT_EQ(e.number, IMGX_ERR_ABORTED);
    EXPECT_EQ(e.source, "ImgX.Effects.Blur.f_StartProgress");
    EXPECT_EQ(e.description, "Operation Aborted");
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 100}));
    EXPECT_EQ(gProgressImgX, nullptr);
    EXPECT_FALSE(image.f_InProgress());
}

// ErrRaise can be called with any result code: IMGX_ERR_OK returns and leaves progress running,
// while a real error ends progress, with its 100 report, and then throws with the source
// unchanged.
TEST_F(ImgXProgress, ErrRaiseEndsProgressButNotForOK)
{
    image.SetAttrib(ixaProgressEvents, true);
    image.f_StartProgress("S", "t");
    EXPECT_NO_THROW(image.ErrRaise(IMGX_ERR_OK, "S", "OK"));
    EXPECT_TRUE(image.f_InProgress());
    const VLError e = ErrorOf([&] { image.ErrRaise(IMGX_ERR_OUT_OF_MEMORY, "S.GlobalAlloc", "Out Of Memory"); });
    EXPECT_EQ(e.number, IMGX_ERR_OUT_OF_MEMORY);
    EXPECT_EQ(e.source, "S.GlobalAlloc");
    EXPECT_FALSE(image.f_InProgress());
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 100}));
}

TEST_F(ImgXProgress, AnImageThatGoesWhileReportingLeavesNoReporter)
{
    {
        ImgX doomed;
        doomed.SetAttrib(ixaProgressEvents, true);
        doomed.f_StartProgress("S", "t");
        EXPECT_EQ(gProgressImgX, &doomed);
    }
    // The destructor has to clear the global pointer; otherwise the next ProgressCallback would
    // reach a destroyed image. With no reporter the callback simply returns 1.
    EXPECT_EQ(gProgressImgX, nullptr);
    EXPECT_EQ(ProgressCallback(1, 2), 1);
}

TEST(ImgXMemoryStatus, FiguresInMebibytesAndUsedIsInUse)
{
    ImgX image;
    std::vector<ImgXMemoryStatus> reports;
    image.MemoryStatus = [&](const ImgXMemoryStatus& s) { reports.push_back(s); };
    image.f_MemoryStatus();
    // The event is off by default, so the first call reports nothing even though a handler is set.
    EXPECT_TRUE(reports.empty());
    image.SetAttrib(ixaMemoryStatusEvent, true);
    image.f_MemoryStatus();
    // Stops the test here if no report came, since the next line reads the first element.
    ASSERT_EQ(reports.size(), 1u);
    const ImgXMemoryStatus& s = reports[0];
    EXPECT_GT(s.Physical, 0);
    EXPECT_GT(s.PhysicalUsed, 0);
    EXPECT_LT(s.PhysicalUsed, s.Physical);
    EXPECT_LE(s.VirtualUsed, s.Virtual);
    EXPECT_GE(s.PercentUsed, 0);
    EXPECT_LE(s.PercentUsed, 100);
    // A value with at most two decimals is whole after multiplying by 100, as 512.25 becomes
    // 51225, so this checks the rounding.
    EXPECT_DOUBLE_EQ(s.Physical * 100, std::nearbyint(s.Physical * 100));
}

// Figures in kB are multiplied by 1024: 524288 kB is 2^29 bytes. Available memory comes from
// MemAvailable, not MemFree, so the load is (524288 - 131072) / 524288 = 75 percent; MemFree would
// give over 99. The virtual memory in use is the VmSize of the second text.
TEST(ImgXMemoryStatus, ParsesProcFiguresInBytes)
{
    const SystemMemoryStatus s = ParseSystemMemoryStatus(
        "MemTotal:         524288 kB\nMemFree:     1000 kB\nMemAvailable:     131072 kB\nSwapTotal: 2048 kB\nSwapFree: 1024 kB\n",
        "Name: x\nVmSize:     1024 kB\n");
    EXPECT_EQ(s.totalPhysical, uint64_t(1) << 29);
    EXPECT_EQ(s.availablePhysical, uint64_t(1) << 27);
    EXPECT_EQ(s.memoryLoad, 75);
    EXPECT_EQ(s.totalSwap, 2048u * 1024);
    EXPECT_EQ(s.availableSwap, 1024u * 1024);
    EXPECT_EQ(s.totalVirtual - s.availableVirtual, 1024u * 1024);
}

// f_Overlay on a 100 x 100 black bottom with a white top.
class ImgXOverlay : public ::testing::Test {
protected:
    std::unique_ptr<ImgX_Buffer> bottom = MakeRGBBuffer(100, 100, [](int32_t, int32_t) { return 0u; });
    std::unique_ptr<ImgX_Buffer> top = MakeRGBBuffer(10, 10, [](int32_t, int32_t) { return 0xFFFFFFu; });
    ImgX image;

    // Counts the white pixels of bottom and finds the box around them. With none, the box keeps
    // its starting values of 1000 and -1, which the cases for a top wholly outside expect.
    int whitePixels(int32_t& minX, int32_t& minY, int32_t& maxX, int32_t& maxY) const
    {
        int n = 0;
        minX = minY = 1000;
        maxX = maxY = -1;
        // One byte per pixel is enough because these pictures are black and white. Rows follow
        // each other without padding, 100 x 3 = 300 bytes each.
        for (int32_t y = 0; y < 100; ++y)
            for (int32_t x = 0; x < 100; ++x)
                if (bottom->Pointer()[(y * 100 + x) * 3] == 255) {
                    ++n;
                    minX = std::min(minX, x);
                    minY = std::min(minY, y);
                    maxX = std::max(maxX, x);
                    maxY = std::max(maxY, y);
                }
        return n;
    }
};

TEST_F(ImgXOverlay, CutsWhatFallsOutsideTheBottom)
{
    // At -3, -2 the 10 x 10 top loses 3 columns and 2 rows, leaving 7 x 8 = 56 pixels from 0,0 to
    // 6,7. At x = 100 or x = -10 it lies just past an edge, so nothing is drawn and nothing is
    // raised.
    const struct { int32_t x, y; int count, minX, minY, maxX, maxY; } cases[] = {
        {-3, -2, 7 * 8, 0, 0, 6, 7}, {95, 0, 5 * 10, 95, 0, 99, 9}, {40, 50, 100, 40, 50, 49, 59},
        {95, 97, 5 * 3, 95, 97, 99, 99}, {100, 0, 0, 1000, 1000, -1, -1}, {-10, 0, 0, 1000, 1000, -1, -1}};
    for (const auto& c : cases) {
        // All cases draw on the same bottom, so the white of the previous one has to be cleared
        // first.
        bottom->Fill(0);
        image.f_Overlay(*top, *bottom, c.x, c.y, 100, -1);
        int32_t minX, minY, maxX, maxY;
        EXPECT_EQ(whitePixels(minX, minY, maxX, maxY), c.count) << c.x << "," << c.y;
        EXPECT_EQ(std::tuple(minX, minY, maxX, maxY), std::tuple(c.minX, c.minY, c.maxX, c.maxY));
    }
}

TEST_F(ImgXOverlay, OpacityAndTransparentColour)
{
    // Half of white over black is 127.5, which is rounded up to 128. The -1 means that no colour
    // is left out.
    image.f_Overlay(*top, *bottom, 0, 0, 50, -1);
    EXPECT_EQ(bottom->Pointer()[0], 128);
    // The fixture takes red in the high byte, while the transparent colour of f_Overlay has it in
    // the low byte. Red is skipped and green drawn; with the orders confused, red would be drawn
    // too.
    auto patterned = MakeRGBBuffer(2, 1, [](int32_t x, int32_t) { return x == 0 ? 0xFF0000u : 0x00FF00u; });
    image.f_Overlay(*patterned, *bottom, 10, 10, 100, 0x0000FF);   // red (colour value) left out
    // 10,10 lies just outside the area drawn first, so the skipped pixel still shows the black of
    // the bottom.
    const uint8_t* p = bottom->Pointer() + (10 * 100 + 10) * 3;
    EXPECT_EQ(std::tuple(p[0], p[1], p[2], p[3], p[4], p[5]), std::tuple(0, 0, 0, 0, 255, 0));
}

TEST_F(ImgXOverlay, EightBitBuffersAreMadeTwentyFourFirst)
{
    int32_t bits = 8;
    auto top8 = top->Copy(true, bits);
    ASSERT_EQ(top8->ColorDepth(), 8);
    image.f_Overlay(*top8, *bottom, 0, 0, 100, -1);
    // The conversion happens in the caller's own buffer, not in a temporary copy, so top8 itself
    // is 24-bit afterwards.
    EXPECT_EQ(top8->ColorDepth(), 24);
    EXPECT_EQ(bottom->Pointer()[0], 255);
}

} // namespace
