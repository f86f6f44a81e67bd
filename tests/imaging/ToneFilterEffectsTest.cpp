// Brightness, contrast, blur, sharpen, grey, convolution, colour matrix, palettes.
#include "common/EffectsSupport.h"

#include "imaging/Globals.h"

using namespace fx;

// Runs colour and filter effects on tiny images and compares the bytes, undo texts and progress
// texts with values worked out by hand. A test loads pixels into an Image, calls an effect through
// fx() and reads the result back with pixels() or from the buffer; refused calls go through
// ErrorOf, which hands back the error. Pixel arrays hold red, green, blue, whereas palette entries
// are written blue, green, red. Dither and ApplyPalette leave an 8-bit buffer of palette indexes,
// so their tests look at both the palette and the indexes.
TEST(Brightness, UndoTextsAndRangeChecks)
{
    // first and second follow the argument order of the entry called, so for Contrast the second
    // value is the brightness. Contrast(0, -101) therefore complains about brightness. When both
    // are out of range brightness is reported, whichever entry was used.
    struct Case {
        bool contrastEntry;
        int32_t first, second;
        const char* undo;   // nullptr: error
        const char* message;
    } cases[] = {
        {false, 0, 0, "Brightness: 0", nullptr},
        {false, 20, -5, "Brightness: 20  Contrast: -5", nullptr},
        {true, -5, 20, "Contrast: -5  Brightness: 20", nullptr},
        {true, 30, 0, "Contrast: 30", nullptr},
        {false, -100, 100, "Brightness: -100  Contrast: 100", nullptr},
        {false, 101, 0, nullptr, "Brightness must be in the range of -100 to 100"},
        {false, 0, -101, nullptr, "Contrast must be in the range of -100 to 100"},
        {false, 500, 500, nullptr, "Brightness must be in the range of -100 to 100"},
        {true, 500, 500, nullptr, "Brightness must be in the range of -100 to 100"},
        {true, 0, -101, nullptr, "Brightness must be in the range of -100 to 100"},
    };
    for (const Case& c : cases) {
        // A new image for each case, so that lastUndo cannot come from an earlier one. A second
        // value of 0 is left out of the text, but a first value of 0 is shown.
        Image image(4, 4);
        auto run = [&] {
            if (c.contrastEntry)
                image.fx().Contrast(c.first, c.second);
            else
                image.fx().Brightness(c.first, c.second);
        };
        if (c.undo) {
            run();
            EXPECT_EQ(image.lastUndo(), c.undo);
        } else {
            const VLError e = ErrorOf(run);
            EXPECT_EQ(e.number, 5);
            EXPECT_EQ(e.description, c.message) << c.first << " " << c.second;
            // The source names the entry that was called, even where the message is about the
            // other value.
            EXPECT_EQ(e.source, c.contrastEntry ? "ImgX.Effects.Contrast" : "ImgX.Effects.Brightness");
        }
    }
}

TEST(Brightness, PixelsFollowTheCurve)
{
    const Pixels grey = flat(3, 3, 100, 100, 100);
    // Positive brightness moves a value towards 255 by that percentage of the distance: 100 + 155
    // * 0.4 = 162. Negative brightness scales it towards 0, so -50 makes 50 of 100. Contrast -100
    // brings everything to the middle, 128.
    struct Case {
        int32_t brightness, contrast;
        int want;
    } cases[] = {{0, 0, 100}, {100, 0, 255}, {-100, 0, 0}, {0, -100, 128}, {40, 0, 162}, {-50, 0, 50}};
    for (const Case& c : cases) {
        Image image(3, 3, grey);
        image.fx().Brightness(c.brightness, c.contrast);
        EXPECT_EQ(pixels(image.img), flat(3, 3, uint8_t(c.want), uint8_t(c.want), uint8_t(c.want)))
            << c.brightness << " " << c.contrast;
    }
    // Both entries make the same call.
    Image a(8, 8), b(8, 8);
    // The arguments are exchanged between the two calls because each entry takes its own value
    // first.
    a.fx().Brightness(20, -5);
    b.fx().Contrast(-5, 20);
    EXPECT_EQ(pixels(a.img), pixels(b.img));
}

TEST(BlurSharpen, PercentLimitsTextsAndPixels)
{
    Image image(31, 31, flat(31, 31, 0, 0, 0));
    // One white pixel in the middle of black, at byte (15 * 31 + 15) * 3 = 1440, shows how far and
    // how evenly the blur spreads.
    Pixels dot = flat(31, 31, 0, 0, 0);
    for (int c = 0; c < 3; ++c)
        dot[(15 * 31 + 15) * 3 + c] = 255;
    load(image.img, 31, 31, dot);
    // 150 is cut to 100 before the texts are made, so both show the percentage really applied.
    image.fx().Blur(150);
    EXPECT_EQ(image.lastUndo(), "Blur 100%");
    EXPECT_EQ(image.img.Attrib(ixaProgressText).toString().toStdString(), "Blurring Image 100%");
    const Pixels blurred = pixels(image.img);
    EXPECT_LT(at(blurred, 31, 15, 15)[0], 255);
    EXPECT_GT(at(blurred, 31, 17, 15)[0], 0);
    // Columns 13 and 17 are equally far from the dot, so an uneven kernel or a shifted result
    // would show here.
    EXPECT_EQ(at(blurred, 31, 13, 15)[0], at(blurred, 31, 17, 15)[0]);

    // Zero and negative percentages do nothing at all, not even record an undo level.
    const int before = image.undoCount();
    image.fx().Blur(0);
    image.fx().Blur(-3);
    image.fx().Sharpen(0);
    EXPECT_EQ(image.undoCount(), before);

    Image empty;
    // Blur looks for an image before it looks at the percentage, so 0 still fails on an empty one.
    EXPECT_EQ(ErrorOf([&] { empty.fx().Blur(0); }).description, "No Image Data");
    empty.fx().Sharpen(0);   // returns before looking at the image
    empty.fx().Sharpen(-1);

    // Sharpening a step from 100 to 150 overshoots on both sides.
    Pixels step(8 * 3 * 3);
    for (int32_t i = 0; i < 24; ++i)
        for (int c = 0; c < 3; ++c)
            step[size_t(i) * 3 + c] = (i % 8) < 4 ? 100 : 150;
    Image sharp(8, 3, step);
    sharp.fx().Sharpen(100);
    EXPECT_EQ(sharp.lastUndo(), "Sharpen 100%");
    const Pixels out = pixels(sharp.img);
    // Columns 3 and 4 lie on either side of the step. Column 0 has only equal neighbours and must
    // keep its 100, although it is at the image border.
    EXPECT_LT(at(out, 8, 3, 1)[0], 100);
    EXPECT_GT(at(out, 8, 4, 1)[0], 150);
    EXPECT_EQ(at(out, 8, 0, 1)[0], 100);
}

TEST(GrayScale, RecSixOhOneGreyInThreeChannels)
{
    Pixels p = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 200, 60};
    Image image(2, 2, p);
    image.fx().GrayScale();
    const Pixels out = pixels(image.img);
    // The first three are 255 times each weight: 76.2, 149.7 and 29.1. The last mixes all three,
    // 2.99 + 117.4 + 6.84 = 127.23. A difference of 1 is allowed for rounding.
    const int want[4] = {76, 150, 29, int(std::lround(0.299 * 10 + 0.587 * 200 + 0.114 * 60))};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(out[size_t(i) * 3 + c], want[i], 1) << i;
    EXPECT_EQ(image.lastUndo(), "Gray Scale");
    EXPECT_EQ(image.img.Attrib(ixaProgressText).toString().toStdString(), "Converting to grayscale.");
}

TEST(ApplyFilter, ShapesOfTheWeightTable)
{
    const char* shapeMessage =
        "Filter must contain a 2 dimensional array of Doubles where each dimension has an odd number of elements.";
    struct Case {
        ImgXDoubleArray filter;
        int number;   // 0: accepted
        const char* message;
    };
    ImgXDoubleArray oneDim;
    // Dimensions are given as lower and upper bound, both included, so {0, 2} has three elements.
    oneDim.dims = {{0, 2}};
    oneDim.values = {0, 1, 0};
    ImgXDoubleArray threeDims;
    threeDims.dims = {{0, 0}, {0, 0}, {0, 0}};
    threeDims.values = {1};
    ImgXDoubleArray one = ImgXDoubleArray::Make2D(0, 0, 0, 0);
    one(0, 0) = 1;
    // Three by five elements with the 1 in the centre: the sides may differ as long as both are
    // odd, and the kernel changes nothing.
    ImgXDoubleArray tall = ImgXDoubleArray::Make2D(0, 2, 0, 4);
    tall(1, 2) = 1;
    // Two kinds of refusal: a wrong shape gives error 5 with the long message, while bounds from 1
    // to 3 or a third dimension give the subscript error, 9.
    Case cases[] = {
        {one, 0, nullptr},
        {tall, 0, nullptr},
        {ImgXDoubleArray::Make2D(0, 2, 0, 3), 5, shapeMessage},
        {ImgXDoubleArray::Make2D(0, 1, 0, 1), 5, shapeMessage},
        {oneDim, 5, shapeMessage},
        {ImgXDoubleArray::Make2D(-1, 1, -1, 1), 5, shapeMessage},   // never read outside the array
        {ImgXDoubleArray::Make2D(1, 3, 1, 3), 9, "Subscript out of range"},
        {threeDims, 9, "Subscript out of range"},
    };
    for (const Case& c : cases) {
        Image image(6, 5);
        const Pixels before = pixels(image.img);
        if (c.number == 0) {
            image.fx().ApplyFilter(c.filter);
            EXPECT_EQ(pixels(image.img), before) << "an identity kernel";
            EXPECT_EQ(image.lastUndo(), "Apply Filter");
            continue;
        }
        const VLError e = ErrorOf([&] { image.fx().ApplyFilter(c.filter); });
        EXPECT_EQ(e.number, c.number);
        EXPECT_EQ(e.description, c.message);
        EXPECT_EQ(e.source, "ImgX.Effects.ApplyFilter");
        // A refused filter must not leave an undo level behind.
        EXPECT_EQ(image.undoCount(), 0);
        // The global has to be cleared on the error path too. Left set, it would point at an image
        // that is destroyed at the end of this pass.
        EXPECT_EQ(gProgressImgX, nullptr);
    }
}

TEST(ApplyFilter, BoxWithDivisor)
{
    ImgXDoubleArray box = ImgXDoubleArray::Make2D(0, 2, 0, 2);
    for (double& v : box.values)
        v = 1;
    // Nine equal samples divided by 9 give the colour back. This also holds for the border pixels,
    // so neighbours beyond the edge must not count as black.
    Image image(5, 5, flat(5, 5, 90, 45, 9));
    image.fx().ApplyFilter(box, 9);
    EXPECT_EQ(pixels(image.img), flat(5, 5, 90, 45, 9));
    image.fx().ApplyFilter(box, 3);
    // With divisor 3 each channel is tripled: 90 becomes 270 and is cut to 255, 45 becomes 135 and
    // 9 becomes 27.
    EXPECT_EQ(pixels(image.img), flat(5, 5, 255, 135, 27));
}

TEST(ApplyMatrix, ChannelsShapeAndBounds)
{
    ImgXDoubleArray swap = ImgXDoubleArray::Make2D(1, 3, 1, 3);   // any bounds will do
    // Ones on the other diagonal exchange red and blue and keep green.
    swap(3, 1) = swap(2, 2) = swap(1, 3) = 1;
    Image image(2, 2, flat(2, 2, 10, 20, 30));
    image.fx().ApplyMatrix(swap);
    EXPECT_EQ(pixels(image.img), flat(2, 2, 30, 20, 10));
    EXPECT_EQ(image.lastUndo(), "Apply Matrix");
    // The image now holds 30, 20, 10, so the matrix puts 10 into red. With channels 1 and the last
    // argument true only red keeps its result, and the other two become 0.
    image.fx().ApplyMatrix(swap, 1, 1, true);
    EXPECT_EQ(pixels(image.img), flat(2, 2, 10, 0, 0));

    for (int32_t channels : {0, 8}) {
        const VLError e = ErrorOf([&] { image.fx().ApplyMatrix(swap, 1, channels); });
        EXPECT_EQ(e.description, "Invalid Value for Channels Parameter.");
        EXPECT_EQ(e.source, "ImgX.Effects.ApplyMatrix");
    }
    // Bounds from 0 to 3 give four elements a side, one too many.
    EXPECT_EQ(ErrorOf([&] { image.fx().ApplyMatrix(ImgXDoubleArray::Make2D(0, 3, 0, 3)); }).description,
              "Matrix must contain a 3 by 3 array of Doubles.");
}

TEST(Dither, ColourCountAndPalette)
{
    // The values just outside the range on either side.
    for (int32_t colors : {1, 257}) {
        Image image(4, 4);
        EXPECT_EQ(ErrorOf([&] { image.fx().Dither(colors); }).description,
                  "Invalid value for Colors parameter. Valid values range from 2 to 256.");
    }
    Image image(16, 16);
    image.fx().Dither(2);
    ImgX_Buffer& b = image.img.f_GetBuffer();
    EXPECT_EQ(b.ColorDepth(), 8);
    EXPECT_EQ(image.lastUndo(), "Dither to 2 Colors");
    EXPECT_EQ(image.img.Attrib(ixaProgressText).toString().toStdString(), "Dithering to 2 Colors");
    // The palette always has 256 entries, and those beyond the requested count must be zero.
    for (size_t i = 2; i < 256; ++i)
        EXPECT_EQ(b.Palette()[i], islib::RGBQuad{}) << i;
    EXPECT_NE(b.Palette()[0], b.Palette()[1]);
    for (uint8_t index : b.Pixels())
        EXPECT_LT(index, 2);
}

TEST(ApplyPalette, PalettesAndChecks)
{
    const char* notValid = "Palette parameter is not valid.  It must be an array of long integers.";
    Image image(3, 1, Pixels{255, 0, 0, 0, 0, 0, 250, 250, 250});
    EXPECT_EQ(ErrorOf([&] { image.fx().ApplyPalette(3); }).description, "Invalid value for PaletteType parameter.");
    // Type 0 needs the caller's palette, and only a QList<int32_t> in the variant is accepted. A
    // QVariantList or a bare number is refused even though it holds the same 255.
    EXPECT_EQ(ErrorOf([&] { image.fx().ApplyPalette(0); }).description, notValid);
    EXPECT_EQ(ErrorOf([&] { image.fx().ApplyPalette(0, QVariant(QVariantList{255})); }).description, notValid);
    EXPECT_EQ(ErrorOf([&] { image.fx().ApplyPalette(0, QVariant(255)); }).description, notValid);
    // A list of the right type with nothing in it has a message of its own.
    EXPECT_EQ(ErrorOf([&] { image.fx().ApplyPalette(0, QVariant::fromValue(QList<int32_t>{})); }).description,
              "Palette array contains no data.");
    EXPECT_EQ(ErrorOf([&] { image.fx().ApplyPalette(1); }).description, "Device does not support palettes.");
    EXPECT_EQ(image.undoCount(), 0);

    // 255 is red, with red in the low byte. As it is the only entry given, black and near white
    // are mapped to index 0 as well.
    image.fx().ApplyPalette(0, QVariant::fromValue(QList<int32_t>{255}));
    ImgX_Buffer& b = image.img.f_GetBuffer();
    EXPECT_EQ(b.ColorDepth(), 8);
    EXPECT_EQ(b.Palette()[0], (islib::RGBQuad{0, 0, 255, 0}));   // 16711680 as a number
    for (uint8_t index : b.Pixels())
        EXPECT_EQ(index, 0);
    EXPECT_EQ(image.lastUndo(), "Apply Palette");

    Image cube(3, 1, Pixels{255, 0, 0, 0, 0, 255, 255, 255, 255});
    // Type 2 is a cube of six steps a channel, with index red * 36 + green * 6 + blue. Full red is
    // 5 * 36 = 180, full blue 5 and white 215, so entry 216 is the first one left empty.
    cube.fx().ApplyPalette(2);
    ImgX_Buffer& c = cube.img.f_GetBuffer();
    EXPECT_EQ(c.Palette()[180], (islib::RGBQuad{0, 0, 255, 0}));
    EXPECT_EQ(c.Palette()[5], (islib::RGBQuad{255, 0, 0, 0}));
    EXPECT_EQ(c.Palette()[216], islib::RGBQuad{});
    EXPECT_EQ(std::vector<uint8_t>(c.Pixels().begin(), c.Pixels().end()), (std::vector<uint8_t>{180, 5, 215}));

    // 300 greys, more than a palette holds. Entry 255 is 255 * 0x010101, which is white, so the
    // first 256 are kept in order and the rest ignored.
    QList<int32_t> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(i * 0x010101 % 0x1000000);
    Image big(3, 1);
    big.fx().ApplyPalette(0, QVariant::fromValue(many));
    EXPECT_EQ(big.img.f_GetBuffer().Palette()[255], (islib::RGBQuad{255, 255, 255, 0}));
}
