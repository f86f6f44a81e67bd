// The pixel buffer: allocation, fill, depth changes, copies, display form, pictures, icons.
#include <gtest/gtest.h>

#include "common/ImagingFixtures.h"
#include "imaging/Globals.h"

namespace {

// Every reader has to cope with a buffer that holds no pixels: Picture and CreateIcon answer with
// an empty reference and DIB with a null image, and none of them raises.
TEST(ImgXBuffer, ANewBufferIsEmpty)
{
    ImgX_Buffer buffer;
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_EQ(buffer.Colors(), 0);
    EXPECT_FALSE(buffer.Picture());
    EXPECT_FALSE(buffer.CreateIcon(32, 32));
    EXPECT_TRUE(buffer.DIB().isNull());
    for (const islib::RGBQuad& entry : buffer.Palette())
        EXPECT_EQ(entry, islib::RGBQuad{});
}

TEST(ImgXBuffer, AllocateSizesAndItsRefusals)
{
    ImgX_Buffer buffer;
    // Rows are packed without padding: 3 x 2 pixels at 24 bits take 18 bytes, not the 24 that rows
    // aligned to four bytes would need. A request for 16 bits is served as 24.
    const struct { int32_t w, h, bits; bool ok; size_t bytes; int32_t depth; } cases[] = {
        {3, 2, 24, true, 18, 24}, {3, 2, 8, true, 6, 8}, {3, 2, 16, true, 18, 24}, {0, 5, 24, false, 0, 24},
        {-3, 2, 8, false, 0, 8},
        // 3 x 50000 x 50000 bytes: over the cap, refused before allocating (no 32-bit wrap).
        {50000, 50000, 24, false, 0, 24}, {65536, 65536, 8, false, 0, 8}};
    // One buffer serves all cases on purpose. A refused size must also drop the pixels of the case
    // before it: after the 18 bytes of the 16 bit case, 0 x 5 leaves no bytes, yet the depth that
    // was asked for is kept.
    for (const auto& c : cases) {
        EXPECT_EQ(buffer.Allocate(c.w, c.h, c.bits), c.ok) << c.w << "x" << c.h;
        EXPECT_EQ(buffer.Pixels().size(), c.bytes);
        EXPECT_EQ(buffer.ColorDepth(), c.depth);
        EXPECT_EQ(buffer.IsEmpty(), !c.ok);
    }
}

TEST(ImgXBuffer, AnOversizedCopyIsOutOfMemory)
{
    // The pixels of a huge image are never touched: the size is refused first.
    ImgX_Buffer small;
    ASSERT_TRUE(small.Allocate(2, 2, 8));
    // SetBuffer takes the size on trust, so four bytes can pose as 40000 x 40000 pixels. At 24
    // bits the copy would need 4,800,000,000 bytes, more than 32 bits can count.
    small.SetBuffer(islib::PixelBlock::allocate(4), 40000, 40000, 8);
    int32_t bits = 24;
    const VLError e = ErrorOf([&] { small.Copy(true, bits); });
    EXPECT_EQ(e.number, IMGX_ERR_OUT_OF_MEMORY);
    EXPECT_EQ(e.description, "Out Of Memory");
    EXPECT_EQ(e.source, "ImgX.Buffer.Copy.GlobalAlloc");
}

TEST(ImgXBuffer, FailedStepsOfCopyAndIconAreReported)
{
    // Buffers whose pixel block is shorter than their size: every library step refuses them.
    const struct { int32_t depth; std::function<void(ImgX_Buffer&)> call; const char* source; } cases[] = {
        {24, [](ImgX_Buffer& b) { int32_t bits = 8; b.Copy(true, bits); }, "ImgX.Buffer.Copy.ISQuantizeRGBTo8Bit"},
        {8, [](ImgX_Buffer& b) { int32_t bits = 24; b.Copy(true, bits); }, "ImgX.Buffer.Copy.IS8BitToRGB"},
        {24, [](ImgX_Buffer& b) { b.CreateIcon(16, 16); }, "ImgX.Buffer.CreateIcon.ISDecimateRGB"},
        {24, [](ImgX_Buffer& b) { b.ChangeColorDepth(8, false); }, "ImgX.ChangeColorDepth(8).ISQuantizeRGBTo8Bit"},
        {8, [](ImgX_Buffer& b) { b.ChangeColorDepth(24, false); }, "ImgX.Buffer.ChangeColorDepth(24).IS8BitToRGB"},
    };
    for (const auto& c : cases) {
        ImgX_Buffer broken;
        // Three bytes stand in for 4 x 4 pixels, which need 48 bytes at 24 bits and 16 at 8 bits.
        broken.SetBuffer(islib::PixelBlock::allocateZeroed(3), 4, 4, c.depth);
        const VLError e = ErrorOf([&] { c.call(broken); });
        // The library's own code is added to the ImgX base, and the source names the step that
        // failed, so a caller can tell the steps apart.
        EXPECT_EQ(e.number, IMGX_ERR_BASE + islib::IS_ERR_BADPARAM) << c.source;
        EXPECT_EQ(e.source, c.source);
        EXPECT_EQ(e.description, "Bad Parameter");
        // A failed conversion must leave the buffer at its old depth, or the depth would no longer
        // match the pixels.
        EXPECT_EQ(broken.ColorDepth(), c.depth);
    }
}

TEST(ImgXBuffer, FillWritesRedGreenBlueAndPaletteEntryZeroInOneOrder)
{
    ImgX_Buffer rgb;
    ASSERT_TRUE(rgb.Allocate(3, 2, 24));
    // Colours passed as one number carry red in the low byte, so 255 is pure red, while the pixel
    // bytes lie in the order red, green, blue.
    rgb.Fill(255);
    for (size_t i = 0; i < 18; i += 3)
        EXPECT_EQ(std::tuple(rgb.Pixels()[i], rgb.Pixels()[i + 1], rgb.Pixels()[i + 2]), std::tuple(255, 0, 0));
    ImgX_Buffer indexed;
    ASSERT_TRUE(indexed.Allocate(3, 2, 8));
    // At 8 bits Fill sets all pixels to index 0 and puts the colour in palette entry 0. The low
    // byte 0x99 is red and lands in the third field, as entries run blue, green, red.
    indexed.Fill(0x00336699);
    for (uint8_t b : indexed.Pixels())
        EXPECT_EQ(b, 0);
    EXPECT_EQ(indexed.Palette()[0], (islib::RGBQuad{0x33, 0x66, 0x99, 0}));
    EXPECT_EQ(ErrorOf([&] { rgb.Fill(-1); }).number, IMGX_ERR_OVERFLOW);
}

TEST(ImgXBuffer, ColorsAndDepthChanges)
{
    // 30 x 10 pixels in 300 colours: each pixel has its own, and 300 is more than the 256 a
    // palette can hold.
    auto many = MakeRGBBuffer(30, 10, DistinctColours(30, 300));
    EXPECT_EQ(many->Colors(), 300);
    int32_t bits = 8;
    const VLError e = ErrorOf([&] { many->Copy(true, bits); });
    EXPECT_EQ(e.number, 5);
    EXPECT_EQ(e.source, "ImgX.Buffer.Copy");
    EXPECT_EQ(e.description, "Image does not fit in an 8 bit buffer.");
    // DIB and ConserveMemory go down to 8 bits only where no colour is lost, so this buffer stays
    // at 24. An explicit ChangeColorDepth does reduce it, and 256 of the 300 colours remain.
    many->DIB();
    EXPECT_EQ(many->ColorDepth(), 24);
    many->ConserveMemory(true);
    EXPECT_EQ(many->ColorDepth(), 24);
    many->ChangeColorDepth(8, false);
    EXPECT_EQ(many->ColorDepth(), 8);
    EXPECT_EQ(many->Colors(), 256);

    auto few = MakeRGBBuffer(20, 10, DistinctColours(20, 200));
    // The pixels are saved before DIB is called, because with 200 colours DIB turns the buffer
    // itself into an 8 bit one.
    const std::vector<uint8_t> original(few->Pixels().begin(), few->Pixels().end());
    few->DIB();
    EXPECT_EQ(few->ColorDepth(), 8);
    few->ChangeColorDepth(24, false);
    EXPECT_TRUE(std::equal(original.begin(), original.end(), few->Pixels().begin()));   // exact palette
    few->ConserveMemory(true);
    EXPECT_EQ(few->ColorDepth(), 8);
}

// The display form reads the buffer's own pixels: a large picture on the canvas costs no
// second copy of itself, and drawing it reduced reads only the pixels shown.
TEST(ImgXBuffer, DisplayFormIsAViewOfThePixels)
{
    for (const int32_t colours : {300, 200}) {
        auto buffer = MakeRGBBuffer(30, 10, DistinctColours(30, colours));
        const QImage& dib = buffer->DIB();
        // Pointer is read after DIB has run, since DIB may replace the pixel block: with 200
        // colours the buffer becomes indexed first, and the view must then lie on the new block.
        EXPECT_EQ(dib.constBits(), buffer->Pointer()) << colours;
        EXPECT_EQ(dib.format(), colours > 256 ? QImage::Format_RGB888 : QImage::Format_Indexed8);
    }
}

TEST(ImgXBuffer, ChangeToTheSameOrAnUnknownDepthConvertsNothing)
{
    auto buffer = MakeRGBBuffer(20, 20, DistinctColours(20, 300));
    const QImage& dib = buffer->DIB();
    // The key is copied out because dib refers to the image inside the buffer, which may be
    // replaced later. An equal key means that the same image is still cached.
    const qint64 key = dib.cacheKey();
    buffer->ChangeColorDepth(24, false);
    EXPECT_EQ(buffer->DIB().cacheKey(), key);   // the cache stays
    // An unknown depth leaves the pixels at 24 bits but still drops the cached image, unlike a
    // request for the depth the buffer already has.
    buffer->ChangeColorDepth(16, false);
    EXPECT_EQ(buffer->ColorDepth(), 24);
    EXPECT_NE(buffer->DIB().cacheKey(), key);   // remade
}

TEST(ImgXBuffer, ConversionProgressNamesItselfAndRestoresTheText)
{
    ImgX image;
    image.SetAttrib(ixaProgressEvents, true);
    std::vector<std::string> texts;
    // The text is read inside the handler, so the list shows what a host would display at the
    // moment of each report.
    image.Progress = [&](int32_t&, bool&) { texts.push_back(image.Attrib(ixaProgressText).toString().toStdString()); };
    image.f_SetAttrib(ixaProgressText, "Effect");
    Give(image, MakeRGBBuffer(4, 4, DistinctColours(4, 3)));
    image.f_GetBuffer().ChangeColorDepth(8, true);
    image.f_GetBuffer().ChangeColorDepth(24, true);
    // Each conversion reports twice: once under its own text, and once after the caller's text is
    // back. An effect that converts on its way therefore goes on under its own name.
    EXPECT_EQ(texts, (std::vector<std::string>{"Converting 24bpp to 8bpp", "Effect", "Converting 8bpp to 24bpp", "Effect"}));
}

TEST(ImgXBuffer, CopyWithAndWithoutPixels)
{
    auto source = MakeRGBBuffer(5, 4, DistinctColours(5, 7));
    // The depth goes in and comes out: 0 asks for the depth of the source, and the call writes the
    // depth used. It is set again before each copy for that reason.
    int32_t bits = 0;
    auto blank = source->Copy(false, bits);
    EXPECT_EQ(bits, 24);
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->Width(), 5);
    EXPECT_EQ(blank->ColorDepth(), 24);
    EXPECT_EQ(blank->GetImgX(), nullptr);

    bits = 8;
    // Seven colours fit a palette, so going to 8 bits and back to 24 must return the same bytes.
    auto indexed = source->Copy(true, bits);
    ASSERT_EQ(indexed->ColorDepth(), 8);
    bits = 24;
    auto back = indexed->Copy(true, bits);
    EXPECT_TRUE(std::equal(source->Pixels().begin(), source->Pixels().end(), back->Pixels().begin()));
    bits = 0;
    auto same = indexed->Copy(true, bits);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(same->Palette(), indexed->Palette());
    EXPECT_TRUE(std::equal(indexed->Pixels().begin(), indexed->Pixels().end(), same->Pixels().begin()));
}

TEST(ImgXBuffer, SetBufferTakesABlockAndIgnoresAnEmptyOne)
{
    ImgX_Buffer buffer;
    ASSERT_TRUE(buffer.Allocate(2, 2, 24));
    const uint8_t* before = buffer.Pointer();
    // An empty block changes nothing, not even the size and depth passed along with it.
    buffer.SetBuffer(islib::PixelBlock(), 9, 9, 8);
    EXPECT_EQ(buffer.Pointer(), before);
    EXPECT_EQ(buffer.Width(), 2);
    islib::PixelBlock block = islib::PixelBlock::allocateZeroed(6);
    // The address is noted before the move. Finding it again in the buffer shows that the block
    // was taken over and not copied.
    const uint8_t* taken = block.data();
    buffer.SetBuffer(std::move(block), 3, 2, 8);
    EXPECT_EQ(buffer.Pointer(), taken);
    EXPECT_EQ(buffer.ColorDepth(), 8);
}

TEST(ImgXBuffer, PaletteWriteFillsTo256Entries)
{
    ImgX_Buffer buffer;
    std::vector<islib::RGBQuad> sixteen(16, islib::RGBQuad{1, 2, 3, 0});
    // Sixteen entries are given, yet the palette must stay readable up to index 255, the highest
    // an 8 bit pixel can hold. The rest read as zero.
    buffer.SetPalette(sixteen);
    EXPECT_EQ(buffer.Palette()[15], (islib::RGBQuad{1, 2, 3, 0}));
    EXPECT_EQ(buffer.Palette()[16], islib::RGBQuad{});
    EXPECT_EQ(buffer.Palette()[255], islib::RGBQuad{});
}

TEST(ImgXBuffer, PictureIsCachedUntilThePixelsChange)
{
    // The fixture takes colours with red in the high byte, the reverse of what Fill takes:
    // 0xFF0000 is red here.
    auto buffer = MakeRGBBuffer(3, 2, [](int32_t x, int32_t) { return x == 0 ? 0xFF0000u : 0x0000FFu; });
    PictureRef first = buffer->Picture();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->type(), Picture::Bitmap);
    EXPECT_EQ(first->image().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(first->image().pixel(2, 1), qRgb(0, 0, 255));
    EXPECT_EQ(buffer->Picture(), first);
    // Refresh tells the buffer that its pixels changed, which drops the cached picture. The next
    // call builds a new one and must not alter the one already handed out.
    buffer->Refresh();
    PictureRef second = buffer->Picture();
    EXPECT_NE(second, first);
    EXPECT_EQ(first->image().pixel(0, 0), qRgb(255, 0, 0));   // a holder keeps its picture
}

TEST(ImgXBuffer, IconsFitTheImageCentredWithTransparentMargins)
{
    // The larger side is scaled to 32 and the other is centred. 64 x 32 becomes 32 x 16 with 8
    // rows above. 20 x 30 becomes 21 x 32, as 20 x 32 / 30 is 21.3, and the left margin of 5.5
    // rounds to 6. Smaller images are enlarged.
    const struct { int32_t w, h; QRect fitted; } cases[] = {
        {64, 32, QRect(0, 8, 32, 16)}, {20, 30, QRect(6, 0, 21, 32)}, {30, 30, QRect(0, 0, 32, 32)}};
    for (const auto& c : cases) {
        auto buffer = MakeRGBBuffer(c.w, c.h, [](int32_t, int32_t) { return 0x00FF00u; });
        PictureRef icon = buffer->CreateIcon(32, 32);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->type(), Picture::Icon);
        EXPECT_FALSE(icon->isCursor());
        const QImage& image = icon->image();
        ASSERT_EQ(image.size(), QSize(32, 32));
        // Grows to the smallest rectangle around all fully opaque pixels, which is then compared
        // with the place the image should take.
        QRect opaque;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (qAlpha(image.pixel(x, y)) == 255) {
                    opaque |= QRect(x, y, 1, 1);
                    EXPECT_EQ(image.pixel(x, y), qRgb(0, 255, 0));
                }
        EXPECT_EQ(opaque, c.fitted) << c.w << "x" << c.h;
    }
}

TEST(ImgXBuffer, CursorHotSpotsAndGreyIcons)
{
    auto buffer = MakeRGBBuffer(64, 32, [](int32_t, int32_t) { return 0xFF0000u; });
    PictureRef cursor = buffer->CreateIcon(32, 32, true, 40, 5);
    ASSERT_TRUE(cursor);
    EXPECT_TRUE(cursor->isCursor());
    // The hot spot counts from the corner of the fitted image in icon pixels and is held inside
    // the icon: 5 plus the margin of 8 gives 13, and 40 is cut to 31.
    EXPECT_EQ(cursor->hotSpot(), QPoint(31, 13));
    PictureRef grey = buffer->CreateIcon(32, 32, false, 0, 0, true);
    const QRgb p = grey->image().pixel(16, 16);
    EXPECT_EQ(qRed(p), 76);   // 0.299 x 255
    EXPECT_EQ(qGreen(p), 76);
    // A size of 0 lets the call choose the size itself, so only a positive width is expected.
    PictureRef system = buffer->CreateIcon(0, 0);
    EXPECT_GT(system->width(), 0);
    int32_t bits = 8;
    auto indexed = buffer->Copy(true, bits);
    // An 8 bit buffer must go through its palette to make an icon. The image fills rows 4 to 11 of
    // the 16, so pixel (8, 8) lies inside it.
    EXPECT_EQ(indexed->CreateIcon(16, 16)->image().pixel(8, 8), qRgb(255, 0, 0));
}

TEST(ImgXBuffer, OwnerHearsMemoryChanges)
{
    ImgX image;
    image.SetAttrib(ixaMemoryStatusEvent, true);
    int reports = 0;
    image.MemoryStatus = [&](const ImgXMemoryStatus&) { ++reports; };
    Give(image, MakeRGBBuffer(4, 4, DistinctColours(4, 3)));
    EXPECT_EQ(reports, 1);
    image.f_GetBuffer().DIB();
    // Three colours make DIB convert to 8 bits, which changes the memory in use. How many reports
    // that takes is left open.
    EXPECT_GE(reports, 2);
}

} // namespace
