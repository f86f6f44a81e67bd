// Effects computed by our own loops over the pixels: colour changes, channel moves,
// emboss, mosaic and scrambling.
#include "imaging/ImgX_Effects.h"

#include <QString>
#include <cstdlib>
#include <vector>

#include "imaging/ImgX_EffectsFrame.h"
#include "platform/Rounding.h"
#include "platform/imglib/ISPixels.h"

namespace {

// Computes each effect over rows of packed 24-bit pixels, three bytes each in the order red,
// green, blue. Several effects change a full copy in place; ShiftChannels, SwapChannels and Emboss
// read the current buffer and write a second one, so source bytes stay intact while they are
// needed. eachRow or a LoopProgress drives the rows, and handOver installs the result last.
// Encrypt and Decrypt share one routine that derives a key array and chains the pixels within each
// row, where the order of the passes decides whether the original comes back.
constexpr const char* kBadColor = "Bad Color Parameter";

std::string rgbText(const uint8_t rgb[3])
{
    return dec(rgb[0]) + "," + dec(rgb[1]) + "," + dec(rgb[2]);
}

// Rows of a 24-bit buffer.
inline uint8_t* rowOf(ImgX_Buffer& b, int32_t y) { return b.Pointer() + size_t(y) * size_t(b.Width()) * 3; }

} // namespace

void ImgX_Effects::Negative(int32_t Color, const std::string& UndoText)
{
    EffectFrame f(GetImgX(), "Negative");
    f.requireImage();
    const int32_t c = f.translate(Color);
    if (c == -1)
        f.badArgument(kBadColor);
    uint8_t x[3];
    f.extractRGB(c, x);
    // rowOf steps by Width x 3 bytes without padding, so the loops below need this copy to be
    // 24-bit.
    std::unique_ptr<ImgX_Buffer> result = f.fullCopy(f.source);
    const int32_t W = result->Width(), H = result->Height();
    eachRow(f, "Negating image.", H, true, [&](int32_t y) {
        uint8_t* p = rowOf(*result, y);
        for (int32_t i = 0; i < W; ++i, p += 3) {
            // Exclusive-or with 255 inverts a byte (200 becomes 55) and with 0 leaves it alone, so
            // Color chooses the channels to negate; other values flip just their set bits.
            // Applying the same colour twice restores the image.
            p[0] ^= x[0];
            p[1] ^= x[1];
            p[2] ^= x[2];
        }
    });
    f.handOver(std::move(result), UndoText, "Negative (" + rgbText(x) + ")");
}

void ImgX_Effects::Colorize(int32_t Color, bool ApplyHue, bool ApplySaturation, bool ApplyLuminance,
                            const std::string& UndoText)
{
    EffectFrame f(GetImgX(), "Colorize");
    f.requireImage();
    // Comes after requireImage, so an empty image is refused even when no component is selected.
    if (!ApplyHue && !ApplySaturation && !ApplyLuminance)
        return;
    const int32_t c = f.translate(Color);
    if (c == -1)
        f.badArgument(kBadColor);
    uint8_t rgb[3];
    f.extractRGB(c, rgb);
    float h0 = 0, s0 = 0, l0 = 0;
    // The colour is split once, before the loop; each pixel then borrows the chosen components
    // from h0, s0 and l0 and keeps its own for the rest.
    RGBToHSLValues(rgb[0], rgb[1], rgb[2], h0, s0, l0);
    std::unique_ptr<ImgX_Buffer> result = f.fullCopy(f.source);
    const int32_t W = result->Width(), H = result->Height();
    eachRow(f, "Colorizing image.", H, true, [&](int32_t y) {
        uint8_t* p = rowOf(*result, y);
        for (int32_t i = 0; i < W; ++i, p += 3) {
            // A grey pixel has no hue of its own and saturation 0: it stays grey, at its
            // own lightness or the colour's.
            float h = 0, s = 0, l = 0;
            RGBToHSLValues(p[0], p[1], p[2], h, s, l);
            // Without this test a selected saturation would tint grey pixels, with a hue that they
            // do not have.
            if (!(p[0] == p[1] && p[1] == p[2])) {
                if (ApplySaturation)
                    s = s0;
                if (ApplyHue)
                    h = h0;
            }
            // Stands outside the grey test, so that black, white and grey pixels take on the
            // lightness too.
            if (ApplyLuminance)
                l = l0;
            HSLToRGBBytes(h, s, l, p[0], p[1], p[2]);
        }
    });
    f.handOver(std::move(result), UndoText, "Colorize");
}

void ImgX_Effects::ReplaceColor(int32_t OldColor, int32_t NewColor, int32_t Tolerance, const std::string& UndoText)
{
    // A negative tolerance counts as 0, an exact match; otherwise no distance could ever satisfy
    // the test below.
    Tolerance = std::max(Tolerance, 0);
    EffectFrame f(GetImgX(), "ReplaceColor");
    f.requireImage();
    const int32_t c1 = f.translate(OldColor), c2 = f.translate(NewColor);
    if (c1 == -1 || c2 == -1)
        f.badArgument(kBadColor);
    uint8_t from[3], to[3];
    f.extractRGB(c1, from);
    f.extractRGB(c2, to);
    std::unique_ptr<ImgX_Buffer> result = f.fullCopy(f.source);
    const int32_t W = result->Width(), H = result->Height();
    eachRow(f, "Performing color replacement.", H, true, [&](int32_t y) {
        uint8_t* p = rowOf(*result, y);
        for (int32_t i = 0; i < W; ++i, p += 3) {
            // The distance is the sum of the three channel differences, 0 to 765. From (10, 20,
            // 30) to (12, 19, 33) it is 2 + 1 + 3 = 6, so tolerance 6 replaces that pixel and 5
            // does not. At 765 the whole image takes the new colour.
            const int32_t distance = std::abs(p[0] - from[0]) + std::abs(p[1] - from[1]) + std::abs(p[2] - from[2]);
            if (distance <= Tolerance) {
                p[0] = to[0];
                p[1] = to[1];
                p[2] = to[2];
            }
        }
    });
    f.handOver(std::move(result), UndoText, "Replace RGB(" + rgbText(from) + ") with RGB(" + rgbText(to) + ")");
}

void ImgX_Effects::ShiftChannels(int32_t Channels, int32_t OffsetX, int32_t OffsetY, const std::string& UndoText)
{
    // Returns before the frame exists, so with both offsets 0 not even an empty image is refused.
    if (OffsetX == 0 && OffsetY == 0)
        return;
    EffectFrame f(GetImgX(), "ShiftChannels");
    f.requireImage();
    // Bit 1 selects red, 2 green and 4 blue; higher bits are ignored. With no bit set the result
    // equals the source, yet it is still handed over.
    const bool on[3] = {(Channels & 1) != 0, (Channels & 2) != 0, (Channels & 4) != 0};
    const int32_t W = f.current().Width(), H = f.current().Height();
    std::unique_ptr<ImgX_Buffer> result = f.blankCopy(24, f.source + ".GlobalAlloc");
    ImgX_Buffer& cur = f.current24();
    eachRow(f, "Shifting color channels.", H, false, [&](int32_t y) {
        // The loop asks for each target pixel where its value comes from, hence the subtraction.
        // With OffsetX = 3, column 5 reads column 2, and columns 0 to 2 have no source. In 64 bits
        // the subtraction cannot overflow.
        const int64_t sy = int64_t(y) - OffsetY;
        const bool rowInside = sy >= 0 && sy < H;
        const uint8_t* same = rowOf(cur, y);
        const uint8_t* shifted = rowInside ? rowOf(cur, int32_t(sy)) : nullptr;
        uint8_t* d = rowOf(*result, y);
        for (int32_t x = 0; x < W; ++x, d += 3) {
            const int64_t sx = int64_t(x) - OffsetX;
            const uint8_t* from = rowInside && sx >= 0 && sx < W ? shifted + size_t(sx) * 3 : nullptr;
            // A shifted channel without a source pixel becomes 0, while an unselected one keeps
            // the byte at its own place.
            for (int c = 0; c < 3; ++c)
                d[c] = on[c] ? (from ? from[c] : 0) : same[size_t(x) * 3 + size_t(c)];
        }
    });
    f.handOver(std::move(result), UndoText, "Shift Channels");
}

void ImgX_Effects::SwapChannels(int32_t Red, int32_t Green, int32_t Blue, uint8_t BlackValue,
                                const std::string& UndoText)
{
    EffectFrame f(GetImgX(), "SwapChannels");
    f.requireImage();
    // The three codes index v[8] directly, so the range 0 to 7 must be enforced before the loop.
    if (Red < 0 || Red > 7)
        f.badArgument("Invalid Red Parameter");
    if (Green < 0 || Green > 7)
        f.badArgument("Invalid Green Parameter");
    if (Blue < 0 || Blue > 7)
        f.badArgument("Invalid Blue Parameter");
    const int32_t W = f.current().Width(), H = f.current().Height();
    std::unique_ptr<ImgX_Buffer> result = f.blankCopy(24, f.source + ".GlobalAlloc");
    ImgX_Buffer& cur = f.current24();
    auto wanted = [&](int32_t code) { return Red == code || Green == code || Blue == code; };
    // The mixtures are computed per pixel just when some target asks for them; the plain channels
    // are always loaded.
    const bool need3 = wanted(3), need5 = wanted(5), need6 = wanted(6), need7 = wanted(7);
    // Mean of two bytes, a half going to the even neighbour; of three, never a half.
    auto mean2 = [](int32_t a, int32_t b) {
        // 3 and 4 sum to 7: v is 3, odd, so the mean becomes 4. 4 and 5 sum to 9: v is 4, even,
        // and stays 4.
        const int32_t s = a + b, v = s >> 1;
        return uint8_t((s & 1) && (v & 1) ? v + 1 : v);
    };
    // Indexed by channel bits: 1, 2 and 4 are the plain channels, 3, 5, 6 and 7 the means of the
    // channels whose bits they combine, and 0 the constant BlackValue. Code 5 is thus the mean of
    // red and blue, and the default codes 1, 2, 4 reproduce the image. The array is shared by all
    // rows, so they must run one after another.
    uint8_t v[8] = {BlackValue, 0, 0, 0, 0, 0, 0, 0};
    eachRow(f, "Swapping color channels.", H, false, [&](int32_t y) {
        const uint8_t* s = rowOf(cur, y);
        uint8_t* d = rowOf(*result, y);
        for (int32_t x = 0; x < W; ++x, s += 3, d += 3) {
            v[1] = s[0];
            v[2] = s[1];
            v[4] = s[2];
            if (need3)
                v[3] = mean2(s[0], s[1]);
            if (need5)
                v[5] = mean2(s[0], s[2]);
            if (need6)
                v[6] = mean2(s[1], s[2]);
            // Adding 1 before dividing rounds to the nearest: a sum of 4 gives 5 / 3 = 1, a sum of
            // 5 gives 6 / 3 = 2. The largest sum, 765, gives 255.
            if (need7)
                v[7] = uint8_t((s[0] + s[1] + s[2] + 1) / 3);
            d[0] = v[Red];
            d[1] = v[Green];
            d[2] = v[Blue];
        }
    });
    f.handOver(std::move(result), UndoText, "Swap Channels");
}

void ImgX_Effects::Emboss(int32_t OffsetX, int32_t OffsetY, int32_t BaseColor, int32_t Channels,
                          int32_t OtherChannelsValue, const std::string& UndoText)
{
    EffectFrame f(GetImgX(), "Emboss");
    f.requireImage();
    const bool on[3] = {(Channels & 1) != 0, (Channels & 2) != 0, (Channels & 4) != 0};
    // With no channel selected the call ends before BaseColor and the offsets are checked, so bad
    // values there go unreported.
    if (!on[0] && !on[1] && !on[2])
        return;
    const int32_t c = f.translate(BaseColor);
    if (c == -1)
        f.badArgument("Bad BaseColor Parameter");
    uint8_t base[3];
    f.extractRGB(c, base);
    if (OffsetX < -1 || OffsetX > 1 || OffsetY < -1 || OffsetY > 1)
        f.badArgument("Valid Offsets are -1, 0, and +1");
    if (OffsetX == 0 && OffsetY == 0)
        return;
    const int32_t W = f.current().Width(), H = f.current().Height();
    // The ranges leave out the column or row whose neighbour would lie outside. With OffsetX = 1
    // and W = 10, x runs from 0 to 8 and reads neighbours 1 to 9. For an image one pixel wide the
    // range is empty and the edge code below writes that column.
    const int32_t startX = OffsetX == -1 ? 1 : 0, endX = OffsetX == 1 ? W - 2 : W - 1;
    const int32_t startY = OffsetY == -1 ? 1 : 0, endY = OffsetY == 1 ? H - 2 : H - 1;
    // -1 stands for keeping the source byte; a value outside 0 to 255 is treated the same way.
    const int32_t fill = OtherChannelsValue < 0 || OtherChannelsValue > 255 ? -1 : OtherChannelsValue;
    ImgX_Buffer& cur = f.current24();
    std::unique_ptr<ImgX_Buffer> result = f.blankCopy(24, f.source);
    // Brightness of every pixel: a grey copy, of which channel 0 is read.
    std::unique_ptr<ImgX_Buffer> grey = f.fullCopy(f.source);
    // Converts the copy in place, so cur still has its colours for the channels that put copies
    // unchanged.
    f.library(f.source, [&] { return islib::ISRGBToGrayScale24(grey->Pixels(), W, H); });

    // Writes pixel (x, y) of the result: selected channels base + delta clamped, the
    // others the fill value or the source byte.
    auto put = [&](int32_t x, int32_t y, int32_t delta) {
        const uint8_t* s = rowOf(cur, y) + size_t(x) * 3;
        uint8_t* d = rowOf(*result, y) + size_t(x) * 3;
        for (int k = 0; k < 3; ++k)
            d[k] = on[k] ? uint8_t(std::clamp(base[k] + delta, 0, 255)) : (fill == -1 ? s[k] : uint8_t(fill));
    };
    LoopProgress progress(f, "Embossing image.");
    for (int32_t y = startY; y <= endY; ++y) {
        progress.row(y, H);
        const uint8_t* g = rowOf(*grey, y);
        const uint8_t* gn = rowOf(*grey, y + OffsetY);
        // The relief is the brightness difference to the neighbour at the offset. With base 128,
        // brightness 200 against 150 gives 178, and equal neighbours give the base itself.
        for (int32_t x = startX; x <= endX; ++x)
            put(x, y, int32_t(g[size_t(x) * 3]) - int32_t(gn[size_t(x + OffsetX) * 3]));
    }
    // The edge without a neighbour gets a fixed difference of 64, so base 128 becomes 192 there.
    // Without this step those pixels would never be written. With both offsets set, one corner is
    // written twice with the same value.
    if (OffsetY != 0) {
        const int32_t edgeRow = OffsetY == -1 ? 0 : H - 1;
        for (int32_t x = 0; x < W; ++x)
            put(x, edgeRow, 64);
    }
    if (OffsetX != 0) {
        const int32_t edgeColumn = OffsetX == -1 ? 0 : W - 1;
        for (int32_t y = 0; y < H; ++y)
            put(edgeColumn, y, 64);
    }
    progress.finish();
    f.handOver(std::move(result), UndoText, "Emboss");
}

void ImgX_Effects::Mosaic(int32_t BlockSizeX, int32_t BlockSizeY, int32_t Channels, const std::string& UndoText)
{
    EffectFrame f(GetImgX(), "Mosaic");
    f.requireImage();
    if (BlockSizeX == 1 && BlockSizeY == 1)
        return;
    const int32_t W = f.current().Width(), H = f.current().Height();
    // Tested before the lower limit. Together the two tests keep the divisors below from being 0
    // and guarantee at least one whole block each way.
    if (BlockSizeY > H || BlockSizeX > W)
        f.badArgument("Mosaic block size cannot be larger than the image.");
    if (BlockSizeX < 1 || BlockSizeY < 1)
        f.badArgument("Invalid Mosaic block size.");
    // This one source is spelt so, and callers match it as it stands.
    if (Channels < 0 || Channels > 7)
        f.raise(IMGX_ERR_BAD_ARGUMENT, "ImgX.Effects.Moasic", "Invalid Channels Parameter");
    const bool on[3] = {(Channels & 1) != 0, (Channels & 2) != 0, (Channels & 4) != 0};
    // Incomplete blocks at the right and bottom are cut off, so the image can shrink: W = 100 with
    // blocks of 8 gives fullW = 96.
    const int32_t fullW = W - W % BlockSizeX, fullH = H - H % BlockSizeY;
    std::unique_ptr<ImgX_Buffer> work;
    if (fullW != W || fullH != H) {
        work = f.allocate(fullW, fullH, 24, f.source);
        ImgX_Buffer& cur = f.current24();
        f.library(f.source + ".ISCropRGB",
                  [&] { return islib::ISCropRGB(cur.Pixels(), W, H, work->Pixels(), 0, 0, fullW, fullH); });
    } else {
        work = f.fullCopy(f.source);
    }
    LoopProgress progress(f, "Applying " + dec(BlockSizeX) + " by " + dec(BlockSizeY) + " mosaic.");
    progress.report100OnCancel = false;
    const int32_t blocks = fullW / BlockSizeX;
    // Multiplied as doubles, since the product of two large block sizes could exceed 32 bits.
    const double area = double(BlockSizeX) * double(BlockSizeY);
    // Three sums for each block of one band; the vector is reused from band to band and therefore
    // cleared at the start of each.
    std::vector<int64_t> sums(size_t(blocks) * 3);
    for (int32_t by = 0; by < fullH; by += BlockSizeY) {
        progress.row(by, fullH);
        // Each block's channel sums over all its rows, then its mean, rounded once.
        std::fill(sums.begin(), sums.end(), 0);
        for (int32_t j = 0; j < BlockSizeY; ++j) {
            const uint8_t* p = rowOf(*work, by + j);
            for (int32_t b = 0; b < blocks; ++b) {
                int64_t* s = &sums[size_t(b) * 3];
                for (int32_t i = 0; i < BlockSizeX; ++i, p += 3) {
                    s[0] += p[0];
                    s[1] += p[1];
                    s[2] += p[2];
                }
            }
        }
        // The sums turn into means in the same vector, which the loop below reads as bytes. For a
        // 2 by 2 block, 10 / 4 = 2.5 gives 2 and 14 / 4 = 3.5 gives 4. A mean of bytes stays
        // within 0 to 255.
        for (size_t k = 0; k < sums.size(); ++k)
            sums[k] = int64_t(RoundHalfEven(double(sums[k]) / area));
        // A second walk over the band is needed because its means are known only after the last
        // row has been summed. Channels that are not selected keep their own bytes.
        for (int32_t j = 0; j < BlockSizeY; ++j) {
            uint8_t* p = rowOf(*work, by + j);
            for (int32_t b = 0; b < blocks; ++b) {
                const int64_t* s = &sums[size_t(b) * 3];
                for (int32_t i = 0; i < BlockSizeX; ++i, p += 3)
                    for (int c = 0; c < 3; ++c)
                        if (on[c])
                            p[c] = uint8_t(s[c]);
            }
        }
    }
    progress.finish();
    f.handOver(std::move(work), UndoText, "Mosaic " + dec(BlockSizeX) + " X " + dec(BlockSizeY));
}

namespace {

// Each row is chained left and right through byte additions and exclusive-or with the key
// byte of the column; Decrypt runs the two passes of Encrypt backwards.
void scrambleRow(uint8_t* p, int32_t W, const std::vector<uint8_t>& K, bool encrypt)
{
    const size_t n = K.size();
    // The key repeats across the row, so K must not be empty.
    auto k = [&](int32_t x) { return K[size_t(x) % n]; };
    auto at = [&](int32_t x, int c) -> uint8_t& { return p[size_t(x) * 3 + size_t(c)]; };
    if (encrypt) {
        // Runs from right to left, so each pixel is mixed with a right neighbour that has already
        // been changed. With neighbour 10, key byte 250 and pixel 200, 260 wraps to 4, and 4 xor
        // 200 = 204. The last pixel has no neighbour here and waits for the second pass.
        for (int32_t x = W - 2; x >= 0; --x)
            for (int c = 0; c < 3; ++c)
                at(x, c) = uint8_t(at(x + 1, c) + k(x)) ^ at(x, c);
        for (int32_t x = 1; x < W; ++x)
            for (int c = 0; c < 3; ++c)
                at(x, c) = uint8_t(at(x - 1, c) + k(x)) ^ at(x, c);
    } else {
        // Undoes the second pass of encryption, and so must come first. Running from the right
        // keeps the left neighbour in the encrypted state that the forward pass had used.
        for (int32_t x = W - 1; x >= 1; --x)
            for (int c = 0; c < 3; ++c)
                at(x, c) = uint8_t(at(x - 1, c) + k(x)) ^ at(x, c);
        // Undoes the first pass. Going from the left, the right neighbour still holds the value
        // used in encryption: 4 xor 204 gives back 200.
        for (int32_t x = 0; x <= W - 2; ++x)
            for (int c = 0; c < 3; ++c)
                at(x, c) = uint8_t(at(x + 1, c) + k(x)) ^ at(x, c);
    }
}

void scramble(ImgX& img, const std::string& Key, const std::string& UndoText, bool encrypt)
{
    EffectFrame f(img, encrypt ? "Encrypt" : "Decrypt");
    f.requireImage();
    const size_t first = Key.find_first_not_of(' ');
    // Just spaces at the two ends are removed; spaces inside the key count.
    const std::string trimmed = first == std::string::npos ? std::string() : Key.substr(first, Key.find_last_not_of(' ') - first + 1);
    const std::string fromGuid = KeyFromGuidText(trimmed);
    // A GUID gives its bytes; any other key is taken character by character in the
    // single-byte character set.
    const std::string text = fromGuid != trimmed ? fromGuid : QString::fromStdString(trimmed).toLatin1().toStdString();
    // Measured after the conversion, so it counts bytes of the final key: an accented letter that
    // takes two bytes in UTF-8 counts as one.
    if (text.size() < 6)
        f.badArgument("Key must be at least 6 bytes long");
    std::vector<uint8_t> K(text.begin(), text.end());
    // S must be complete before the next loop starts to overwrite K.
    int32_t S = 0;
    for (uint8_t b : K)
        S += b;
    // Each byte takes in its already mixed predecessor and the total, modulo 256; the first stays
    // as it is. Bytes 1, 2, 3, 4, 5, 6 have S = 21 and become 1, 24, 48 and so on. Both directions
    // must derive the same K, so a change here makes images scrambled earlier unreadable.
    for (size_t i = 1; i < K.size(); ++i)
        K[i] = uint8_t(K[i - 1] + K[i] + S);
    std::unique_ptr<ImgX_Buffer> result = f.fullCopy(f.source);
    const int32_t W = result->Width(), H = result->Height();
    eachRow(f, encrypt ? "Encrypting image." : "Decrypting image.", H, true,
            [&](int32_t y) { scrambleRow(rowOf(*result, y), W, K, encrypt); });
    f.handOver(std::move(result), UndoText, encrypt ? "Encrypt" : "Decrypt");
}

} // namespace

void ImgX_Effects::Encrypt(const std::string& Key, const std::string& UndoText)
{
    scramble(GetImgX(), Key, UndoText, true);
}

void ImgX_Effects::Decrypt(const std::string& Key, const std::string& UndoText)
{
    scramble(GetImgX(), Key, UndoText, false);
}
