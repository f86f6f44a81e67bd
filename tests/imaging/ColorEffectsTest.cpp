// Own pixel loops: negative, colorize, replace colour, channel shifts and swaps,
// scrambling, emboss and mosaic, with the values their rules give.
#include "common/EffectsSupport.h"

#include "imaging/Globals.h"
#include "imaging/ImgX_Support.h"

using namespace fx;

namespace {

// The percentages an operation reports; the host cancels at cancelAt. The reports are
// also left in *into, for an operation that ends by raising.
std::vector<int32_t> progressOf(Image& image, const std::function<void()>& op, int32_t cancelAt = -1,
                                std::vector<int32_t>* into = nullptr)
{
    std::vector<int32_t> own;
    // With a vector of the caller, the reports outlive an operation that raises. The return value
    // would be lost then.
    std::vector<int32_t>& seen = into ? *into : own;
    image.img.SetAttrib(ixaProgressEvents, true);
    image.img.Progress = [&seen, cancelAt](int32_t& percent, bool& cancel) {
        seen.push_back(percent);
        // The match is exact, so a test that cancels needs an image whose rows produce that very
        // percentage. The default of -1 matches no percentage.
        cancel = percent == cancelAt;
    };
    op();
    // The handler refers to a vector that may be local to this function, so it is taken out before
    // returning.
    image.img.Progress = nullptr;
    return seen;
}

} // namespace

TEST(Negative, ColourBitsAreInverted)
{
    struct Case {
        int32_t color;
        std::vector<int> want;
        const char* undo;
    } cases[] = {
        {0xFFFFFF, {255, 127, 55}, "Negative (255,255,255)"},
        {0, {0, 128, 200}, "Negative (0,0,0)"},
        {0x0000FF, {255, 128, 200}, "Negative (255,0,0)"},
    };
    // The colour acts as a bit mask over the pixel: 200 against 255 gives 55, and 0x0000FF touches
    // red alone, as red is the low byte. A mask of 0 changes no pixel but still leaves an undo
    // level.
    for (const Case& c : cases) {
        Image image(1, 1, Pixels{0, 128, 200});
        image.fx().Negative(c.color);
        EXPECT_EQ(rgb(pixels(image.img), 1, 0, 0), c.want);
        EXPECT_EQ(image.lastUndo(), c.undo);
    }
    Image image(2, 2);
    // The colour has bits set above the 24 that hold red, green and blue, and is refused.
    const VLError e = ErrorOf([&] { image.fx().Negative(0x7F123456); });
    EXPECT_EQ(e.description, "Bad Color Parameter");
    EXPECT_EQ(e.source, "ImgX.Effects.Negative");
}

TEST(Colorize, HueSaturationLightnessAndGreyPixels)
{
    Image off(2, 2);
    // With hue, saturation and lightness all switched off the call returns without an undo level.
    // The check for image data comes earlier, so an empty image raises even then.
    off.fx().Colorize(0xFF, false, false, false);
    EXPECT_EQ(off.undoCount(), 0);
    Image empty;
    EXPECT_EQ(ErrorOf([&] { empty.fx().Colorize(0xFF, false, false, false); }).description, "No Image Data");

    // A coloured pixel, then a grey one: the grey one must not take the coloured one's hue.
    Image image(3, 1, Pixels{200, 50, 50, 90, 90, 90, 40, 200, 40});
    // Only the hue is replaced here. (200, 50, 50) keeps its highest value of 200 and its lowest
    // of 50, and they change places to give blue: (50, 50, 200). Grey has no hue to replace and
    // stays as it is.
    image.fx().Colorize(0xFF0000);   // blue hue
    const Pixels out = pixels(image.img);
    EXPECT_EQ(rgb(out, 3, 0, 0), (std::vector<int>{50, 50, 200}));
    EXPECT_EQ(rgb(out, 3, 1, 0), (std::vector<int>{90, 90, 90}));
    EXPECT_EQ(rgb(out, 3, 2, 0), (std::vector<int>{40, 40, 200}));
    EXPECT_EQ(image.lastUndo(), "Colorize");

    Image white(2, 1, Pixels{200, 50, 50, 90, 90, 90});
    // Only lightness is taken from the colour. White has full lightness, which turns any pixel
    // white whatever its hue.
    white.fx().Colorize(0xFFFFFF, false, false, true);
    EXPECT_EQ(pixels(white.img), flat(2, 1, 255, 255, 255));
    EXPECT_EQ(ErrorOf([&] { white.fx().Colorize(-5); }).description, "Bad Color Parameter");
}

TEST(ReplaceColor, ToleranceAndText)
{
    // Pure red, a near red that is off by 5 in red and 5 in green, and black. The near red is
    // taken at a tolerance of 10. A negative tolerance acts as 0, and 765, which is 3 x 255, takes
    // in every pixel.
    const Pixels src = {255, 0, 0, 250, 5, 0, 0, 0, 0};
    struct Case {
        int32_t tolerance;
        int replaced;
    } cases[] = {{0, 1}, {-4, 1}, {10, 2}, {765, 3}};
    for (const Case& c : cases) {
        Image image(3, 1, src);
        // The first colour is the one looked for and the second replaces it. With red in the low
        // byte this turns red into blue, as the undo text says.
        image.fx().ReplaceColor(0x0000FF, 0xFF0000, c.tolerance);
        const Pixels out = pixels(image.img);
        int replaced = 0;
        for (int i = 0; i < 3; ++i)
            replaced += rgb(out, 3, i, 0) == std::vector<int>{0, 0, 255};
        EXPECT_EQ(replaced, c.replaced) << c.tolerance;
        EXPECT_EQ(image.lastUndo(), "Replace RGB(255,0,0) with RGB(0,0,255)");
    }
}

TEST(ShiftChannels, MovesSelectedChannels)
{
    const Pixels src = pattern(4, 3);
    Image empty;
    // Offsets of 0 return before the check for image data, so even an empty image does not raise.
    empty.fx().ShiftChannels(7, 0, 0);   // nothing to do, not even a check

    Image image(4, 3, src);
    // The first argument is a mask: 1 is red, 2 green, 4 blue. Red moves one pixel to the right,
    // and the column it leaves is filled with 0 instead of wrapping round.
    image.fx().ShiftChannels(1, 1, 0);
    const Pixels out = pixels(image.img);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            const auto v = rgb(out, 4, x, y);
            EXPECT_EQ(v[0], x == 0 ? 0 : at(src, 4, x - 1, y)[0]);
            EXPECT_EQ(v[1], at(src, 4, x, y)[1]);
            EXPECT_EQ(v[2], at(src, 4, x, y)[2]);
        }
    EXPECT_EQ(image.lastUndo(), "Shift Channels");

    Image up(4, 3, src);
    // Mask 6 is green plus blue. A negative offset moves them up: row 0 receives row 1, and the
    // last row is left with 0 in both.
    up.fx().ShiftChannels(6, 0, -1);
    EXPECT_EQ(rgb(pixels(up.img), 4, 2, 0), (std::vector<int>{at(src, 4, 2, 0)[0], at(src, 4, 2, 1)[1], at(src, 4, 2, 1)[2]}));
    EXPECT_EQ(rgb(pixels(up.img), 4, 2, 2), (std::vector<int>{at(src, 4, 2, 2)[0], 0, 0}));

    Image none(4, 3, src);
    // An empty mask moves nothing, but unlike zero offsets it still records an undo level.
    none.fx().ShiftChannels(0, 3, 3);
    EXPECT_EQ(pixels(none.img), src);
    EXPECT_EQ(none.undoCount(), 1);
    Image far(4, 3, src);
    // Offsets far beyond the image must simply clear it. The extremes matter because INT32_MIN has
    // no positive counterpart in 32 bits, and adding to INT32_MAX overflows.
    far.fx().ShiftChannels(7, INT32_MAX, INT32_MIN);
    EXPECT_EQ(pixels(far.img), flat(4, 3, 0, 0, 0));
}

TEST(SwapChannels, CodesAndMeans)
{
    // Each of r, g and b is a mask of source channels whose mean becomes that output channel, and
    // a mask of 0 gives the black value. Halves round to the even number: red 2 and green 3
    // average 2.5 and give 2, while 3 and 4 average 3.5 and give 4.
    struct Case {
        int32_t r, g, b;
        uint8_t black;
        Pixels in;
        std::vector<int> want;
    } cases[] = {
        {1, 2, 4, 0, {10, 20, 30}, {10, 20, 30}},
        {4, 2, 1, 0, {10, 20, 30}, {30, 20, 10}},
        {3, 3, 0, 77, {1, 2, 9}, {2, 2, 77}},     // 1.5 to 2
        {3, 5, 6, 0, {2, 3, 4}, {2, 3, 4}},       // 2.5 to 2, 3 exact, 3.5 to 4
        {7, 7, 7, 0, {1, 1, 2}, {1, 1, 1}},       // 4 / 3
        {7, 0, 0, 0, {1, 2, 2}, {2, 0, 0}},       // 5 / 3
    };
    for (const Case& c : cases) {
        Image image(1, 1, c.in);
        image.fx().SwapChannels(c.r, c.g, c.b, c.black);
        EXPECT_EQ(rgb(pixels(image.img), 1, 0, 0), c.want) << c.r << c.g << c.b;
        EXPECT_EQ(image.lastUndo(), "Swap Channels");
    }
    Image image(2, 2);
    // 7 selects all three channels and is the largest mask allowed. The message names the argument
    // at fault, and a refused call leaves no undo level.
    EXPECT_EQ(ErrorOf([&] { image.fx().SwapChannels(8); }).description, "Invalid Red Parameter");
    EXPECT_EQ(ErrorOf([&] { image.fx().SwapChannels(-1); }).description, "Invalid Red Parameter");
    EXPECT_EQ(ErrorOf([&] { image.fx().SwapChannels(1, 9); }).description, "Invalid Green Parameter");
    EXPECT_EQ(ErrorOf([&] { image.fx().SwapChannels(1, 2, -3); }).description, "Invalid Blue Parameter");
    EXPECT_EQ(image.undoCount(), 0);
}

TEST(OwnLoops, CancelReportsOneHundredFirstOnlyWhereThatIsTheRule)
{
    // After a cancel, the effects marked hundredFirst still report 100 before they raise. The
    // others raise at once, so the 50 that was cancelled is their last report.
    struct Case {
        const char* name;
        std::function<void(ImgX_Effects&)> run;
        bool hundredFirst;
    } cases[] = {
        {"Negative", [](ImgX_Effects& e) { e.Negative(); }, true},
        {"Encrypt", [](ImgX_Effects& e) { e.Encrypt("abcdefgh"); }, true},
        {"ShiftChannels", [](ImgX_Effects& e) { e.ShiftChannels(1, 1, 0); }, false},
        {"SwapChannels", [](ImgX_Effects& e) { e.SwapChannels(4, 2, 1); }, false},
    };
    for (const Case& c : cases) {
        // 100 rows make each row one percent, so a report of exactly 50 is sure to come.
        Image image(10, 100);
        const Pixels before = pixels(image.img);
        std::vector<int32_t> seen;
        const VLError e = ErrorOf([&] { progressOf(image, [&] { c.run(image.fx()); }, 50, &seen); });
        EXPECT_EQ(e.number, IMGX_ERR_ABORTED) << c.name;
        EXPECT_EQ(e.source, std::string("ImgX.Effects.") + c.name);
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen.back(), c.hundredFirst ? 100 : 50) << c.name;
        // A cancelled effect must leave the pixels untouched and add no undo level, or Undo would
        // step back to a state that never differed.
        EXPECT_EQ(pixels(image.img), before);
        EXPECT_EQ(image.undoCount(), 0);
    }
}

TEST(Encrypt, ScramblesAndDecryptRestores)
{
    const Pixels src = pattern(37, 5);
    Image image(37, 5, src);
    image.fx().Encrypt("  my key 123  ");
    const Pixels scrambled = pixels(image.img);
    EXPECT_NE(scrambled, src);
    EXPECT_EQ(image.lastUndo(), "Encrypt");
    EXPECT_EQ(image.img.Attrib(ixaProgressText).toString().toStdString(), "Encrypting image.");

    // The outer blanks of the key are trimmed, so both spellings scramble alike and either one
    // restores the image.
    Image trimmed(37, 5, src);
    trimmed.fx().Encrypt("my key 123");
    EXPECT_EQ(pixels(trimmed.img), scrambled);

    image.fx().Decrypt("my key 123");
    EXPECT_EQ(pixels(image.img), src);
    EXPECT_EQ(image.lastUndo(), "Decrypt");

    // A wrong key is not reported. It just yields other pixels.
    Image wrong(37, 5, scrambled);
    wrong.fx().Decrypt("another key");
    EXPECT_NE(pixels(wrong.img), src);

    // Equal rows stay equal: this is scrambling, not protection.
    Image rows(8, 2, flat(8, 2, 1, 2, 3));
    rows.fx().Encrypt("abcdef");
    const Pixels r = pixels(rows.img);
    // A row of 8 pixels is 24 bytes, so this compares the first row with the second.
    EXPECT_TRUE(std::equal(r.begin(), r.begin() + 24, r.begin() + 24));

    // A row of a single pixel comes out unchanged, yet the call still counts as done and records
    // an undo level.
    Image narrow(1, 4);
    const Pixels column = pixels(narrow.img);
    narrow.fx().Encrypt("abcdef");
    EXPECT_EQ(pixels(narrow.img), column);
    EXPECT_EQ(narrow.undoCount(), 1);
}

TEST(Encrypt, Keys)
{
    // The length is measured after trimming, so ten blanks are too short as well. Five characters
    // are one below the limit, and the six of the next key are just enough.
    for (const char* shortKey : {"abcde", "          ", ""}) {
        Image image(4, 4);
        const VLError e = ErrorOf([&] { image.fx().Encrypt(shortKey); });
        EXPECT_EQ(e.description, "Key must be at least 6 bytes long");
        EXPECT_EQ(e.source, "ImgX.Effects.Encrypt");
    }
    Image six(4, 4);
    six.fx().Encrypt("abcdef");
    EXPECT_EQ(six.undoCount(), 1);

    const std::string guid = six.img.Support().CreateGUID();
    std::string lower = guid;
    // The lambda takes an unsigned char because std::tolower is undefined for negative values
    // other than EOF, which a plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    Image a(20, 3), b(20, 3);
    // A GUID used as key must work in upper and lower case alike: the image scrambled with one
    // spelling is restored with the other.
    a.fx().Encrypt(guid);
    b.fx().Encrypt(lower);
    EXPECT_EQ(pixels(a.img), pixels(b.img));
    a.fx().Decrypt(lower);
    EXPECT_EQ(pixels(a.img), pattern(20, 3));
}

TEST(Emboss, EdgesInteriorAndChannels)
{
    // An interior pixel gets the base plus its difference from the neighbour, here 128 + 0. One
    // without that neighbour gets the base plus 64, so 192, and 255 is the ceiling. Only the low
    // three bits of channels count, so 9 acts as 1. Unselected channels take the other value if it
    // is 0 and keep the source for 256 and -5.
    struct Case {
        int32_t ox, oy, base, channels, other;
        int interior, edge;   // red of an interior pixel and of an edge pixel
        int otherValue;       // green everywhere; -1: the source's
    } cases[] = {
        {1, 1, 0x808080, 7, -1, 128, 192, -2},
        {1, 1, 0xFFFFFF, 7, -1, 255, 255, -2},
        {1, 1, 0x808080, 1, 0, 128, 192, 0},
        {1, 1, 0x808080, 9, 256, 128, 192, -1},
        {1, 1, 0x808080, 1, -5, 128, 192, -1},
    };
    for (const Case& c : cases) {
        Image image(6, 5, flat(6, 5, 100, 100, 100));
        image.fx().Emboss(c.ox, c.oy, c.base, c.channels, c.other);
        const Pixels out = pixels(image.img);
        // With offsets (1, 1) pixel (2, 2) is compared with (3, 3), while the last column and the
        // last row have no such neighbour.
        EXPECT_EQ(at(out, 6, 2, 2)[0], c.interior);
        EXPECT_EQ(at(out, 6, 5, 2)[0], c.edge) << "last column";
        EXPECT_EQ(at(out, 6, 2, 4)[0], c.edge) << "last row";
        if (c.otherValue == -2)
            EXPECT_EQ(at(out, 6, 2, 2)[1], c.interior);
        else
            EXPECT_EQ(at(out, 6, 2, 2)[1], c.otherValue == -1 ? 100 : c.otherValue);
        EXPECT_EQ(image.lastUndo(), "Emboss");
    }
    // Differences of 200 either way clamp at the ends; (-1, 0) compares with the left neighbour.
    Image steps(3, 1, Pixels{0, 0, 0, 200, 200, 200, 0, 0, 0});
    // The middle pixel is 200 above its left neighbour: 128 + 200 stops at 255. The last is 200
    // below: 128 - 200 stops at 0. The first has no left neighbour and gets 192.
    steps.fx().Emboss(-1, 0, 0x808080, 7);
    const Pixels out = pixels(steps.img);
    EXPECT_EQ(rgb(out, 3, 0, 0), (std::vector<int>{192, 192, 192}));
    EXPECT_EQ(at(out, 3, 1, 0)[0], 255);
    EXPECT_EQ(at(out, 3, 2, 0)[0], 0);

    Image narrow(1, 3, flat(1, 3, 50, 50, 50));
    // In an image one pixel wide no pixel has a right neighbour, so all of them get 16 + 64 = 80.
    narrow.fx().Emboss(1, 0, 0x101010);
    EXPECT_EQ(pixels(narrow.img), flat(1, 3, 80, 80, 80));
}

TEST(Emboss, EarlyReturnsAndErrors)
{
    Image image(4, 4);
    // Without a channel among the low three bits the call returns before the offsets and the base
    // colour are checked, so these bad values raise nothing. Offsets of 0 both ways also return
    // early.
    image.fx().Emboss(5, 5, -7, 0);
    image.fx().Emboss(5, 5, -7, 8);
    image.fx().Emboss(0, 0, 0x808080);
    EXPECT_EQ(image.undoCount(), 0);
    EXPECT_EQ(ErrorOf([&] { image.fx().Emboss(2, 0, 0x808080); }).description, "Valid Offsets are -1, 0, and +1");
    EXPECT_EQ(ErrorOf([&] { image.fx().Emboss(0, -2, 0x808080); }).description, "Valid Offsets are -1, 0, and +1");
    const VLError e = ErrorOf([&] { image.fx().Emboss(1, 0, 0x7F000000); });
    EXPECT_EQ(e.description, "Bad BaseColor Parameter");
    EXPECT_EQ(e.source, "ImgX.Effects.Emboss");
}

TEST(Emboss, ProgressReportsRowsThenOneHundred)
{
    // With 200 rows the last one stands at 99.5 percent and is reported as 99. The closing 100 is
    // a report of its own.
    Image image(3, 200, flat(3, 200, 9, 9, 9));
    const std::vector<int32_t> seen = progressOf(image, [&] { image.fx().Emboss(1, 1, 0x808080); });
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen[seen.size() - 2], 99);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_EQ(image.img.Attrib(ixaProgressText).toString().toStdString(), "Embossing image.");
}

TEST(Mosaic, BlocksAreAveragedOnce)
{
    // The block 0,0,1,1 / 0,1,1,1 averages 0.625: 1, not the 0 of rounding row by row.
    Image image(4, 2, Pixels{0, 9, 9, 0, 9, 9, 1, 9, 9, 1, 9, 9, 0, 9, 9, 1, 9, 9, 1, 9, 9, 1, 9, 9});
    // Rounding each row first would give 0 for 0.5 and 1 for 0.75, and then 0 for their mean of
    // 0.5. Only red is selected, so the nines stay.
    image.fx().Mosaic(4, 2, 1);
    EXPECT_EQ(pixels(image.img), flat(4, 2, 1, 9, 9));
    EXPECT_EQ(image.lastUndo(), "Mosaic 4 X 2");

    // The means are 2.5 and 3.5, and both round to the even number: 2 and 4.
    Image halves(4, 1, Pixels{2, 0, 0, 3, 0, 0, 3, 0, 0, 4, 0, 0});
    halves.fx().Mosaic(2, 1);
    EXPECT_EQ(pixels(halves.img), (Pixels{2, 0, 0, 2, 0, 0, 4, 0, 0, 4, 0, 0}));

    Image pairs(1, 2, Pixels{10, 20, 30, 20, 40, 60});
    pairs.fx().Mosaic(1, 2);
    EXPECT_EQ(pixels(pairs.img), flat(1, 2, 15, 30, 45));
}

TEST(Mosaic, SizesChecksAndChannels)
{
    Image image(10, 7);
    // Blocks of one pixel change nothing, so the call returns even before it checks the channels,
    // where 9 would be refused.
    image.fx().Mosaic(1, 1, 9);
    EXPECT_EQ(image.undoCount(), 0);
    // Only whole blocks are kept: 10 x 7 pixels in blocks of 3 x 3 are cut to 9 x 6. Undo must
    // therefore bring back the size as well as the pixels.
    image.fx().Mosaic(3, 3);
    EXPECT_EQ(image.img.Width(), 9);
    EXPECT_EQ(image.img.Height(), 6);
    image.img.Undo();
    EXPECT_EQ(image.img.Width(), 10);
    image.img.f_GetBuffer().ChangeColorDepth(24, false);   // undo levels may be kept at 8 bits
    EXPECT_EQ(pixels(image.img), pattern(10, 7));

    // The order of the checks shows here: for 0 x 8 on an image 7 high, the height that is too
    // large is reported before the width of 0.
    struct Case {
        int32_t bx, by, channels;
        const char* message;
        const char* source;
    } errors[] = {
        {11, 1, 7, "Mosaic block size cannot be larger than the image.", "ImgX.Effects.Mosaic"},
        {1, 8, 7, "Mosaic block size cannot be larger than the image.", "ImgX.Effects.Mosaic"},
        {0, 8, 7, "Mosaic block size cannot be larger than the image.", "ImgX.Effects.Mosaic"},
        {0, 1, 7, "Invalid Mosaic block size.", "ImgX.Effects.Mosaic"},
        {2, 2, 8, "Invalid Channels Parameter", "ImgX.Effects.Moasic"},
    };
    for (const Case& c : errors) {
        const VLError e = ErrorOf([&] { image.fx().Mosaic(c.bx, c.by, c.channels); });
        EXPECT_EQ(e.description, c.message);
        EXPECT_EQ(e.source, c.source);
    }

    Image whole(4, 3, Pixels{0, 0, 0, 30, 0, 0, 0, 0, 0, 30, 0, 0, 0, 0, 0, 30, 0, 0,
                             0, 0, 0, 30, 0, 0, 0, 0, 0, 30, 0, 0, 0, 0, 0, 30, 0, 0});
    // A block exactly as large as the image is still allowed. Six pixels of 0 and six of 30
    // average 15.
    whole.fx().Mosaic(4, 3);
    EXPECT_EQ(pixels(whole.img), flat(4, 3, 15, 0, 0));

    const Pixels src = pattern(6, 4);
    Image none(6, 4, src);
    // With no channel selected the pixels stay the same, but an undo level is recorded.
    none.fx().Mosaic(2, 2, 0);
    EXPECT_EQ(pixels(none.img), src);
    EXPECT_EQ(none.undoCount(), 1);
    Image red(6, 4, src);
    red.fx().Mosaic(2, 2, 1);
    const Pixels out = pixels(red.img);
    // Only red was averaged, so green and blue, the second and third byte of each of the 24
    // pixels, must equal the source.
    for (int32_t i = 0; i < 24; ++i) {
        EXPECT_EQ(out[size_t(i) * 3 + 1], src[size_t(i) * 3 + 1]);
        EXPECT_EQ(out[size_t(i) * 3 + 2], src[size_t(i) * 3 + 2]);
    }
}

TEST(Mosaic, ProgressByBlockRowsAndCancelWithoutOneHundred)
{
    Image image(10, 100, flat(10, 100, 5, 5, 5));
    // Blocks 10 rows high divide 100 rows into ten steps. Each step reports the share done before
    // it, from 0 to 90, and 100 follows at the end.
    const std::vector<int32_t> seen = progressOf(image, [&] { image.fx().Mosaic(2, 10); });
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(image.img.Attrib(ixaProgressText).toString().toStdString(), "Applying 2 by 10 mosaic.");

    Image cancelled(10, 100, flat(10, 100, 5, 5, 5));
    std::vector<int32_t> reports;
    const VLError e = ErrorOf([&] { progressOf(cancelled, [&] { cancelled.fx().Mosaic(2, 10); }, 50, &reports); });
    EXPECT_EQ(e.number, IMGX_ERR_ABORTED);
    // Mosaic raises straight after the cancelled report, without a closing 100.
    EXPECT_EQ(reports.back(), 50);
    EXPECT_EQ(cancelled.undoCount(), 0);
}
