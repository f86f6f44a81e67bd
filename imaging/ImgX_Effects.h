#pragma once
// The effects of an image. Every operation finds its image, refuses an empty one, checks
// its arguments, builds the processed pixels in a new buffer and hands that buffer to the
// image as its last step, with an undo text: an empty UndoText takes the operation's
// default, "No Undo" (any case) keeps no undo level. A failure leaves the image's pixels
// as they were, except that some operations first convert an 8-bit image to 24 bits.
// Errors carry the source "ImgX.Effects.<operation>" (plus ".GlobalAlloc" or the failing
// library routine where that applies).

#include <QVariant>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/ImgXService.h"
#include "platform/Picture.h"

// An array of doubles as a caller dimensions it: the bounds of each dimension and the
// values with the first index running fastest, so element (i, j) of a two-dimensional
// array lies at (i - lower of 0) + (j - lower of 1) x (count of dimension 0).
struct ImgXDoubleArray {
    struct Bounds {
        int32_t lower = 0, upper = -1;
        int32_t count() const { return upper - lower + 1; }
    };
    std::vector<Bounds> dims;
    std::vector<double> values;

    static ImgXDoubleArray Make2D(int32_t lower0, int32_t upper0, int32_t lower1, int32_t upper1);
    double& operator()(int32_t i, int32_t j);
};

class ImgX_Effects : public ImgXService {
public:
    explicit ImgX_Effects(ImgX& owner) : ImgXService(owner) {}

    // Geometry.
    void Resize(int32_t NewWidth, int32_t NewHeight = 0, bool Decimate = true, int32_t MaskColor = -1,
                const std::string& UndoText = {});
    void Rotate(float Degrees, int32_t BackColor = 0, const std::string& UndoText = {});
    void Flip(int32_t Direction, const std::string& UndoText = {});
    void Crop(int32_t CropL, int32_t CropT, int32_t CropW, int32_t CropH, const std::string& UndoText = {});
    void Skew(int32_t Direction, int32_t Offset, int32_t BackColor, const std::string& UndoText = {});
    void ResizeCanvas(int32_t NewWidth, int32_t NewHeight, int32_t BackColor, int32_t XOffset = 0,
                      int32_t YOffset = 0, const std::string& UndoText = {});
    // TopImage is another image or a picture object; a null one is refused.
    void Overlay(ImgX* TopImage, int32_t L = 0, int32_t T = 0, int32_t Opacity = 100, int32_t TranspColor = -1,
                 const std::string& UndoText = {});
    void Overlay(const PictureRef& TopImage, int32_t L = 0, int32_t T = 0, int32_t Opacity = 100,
                 int32_t TranspColor = -1, const std::string& UndoText = {});

    // Tone and sharpness.
    void Brightness(int32_t Brightness, int32_t Contrast = 0, const std::string& UndoText = {});
    void Contrast(int32_t Contrast, int32_t Brightness = 0, const std::string& UndoText = {});
    void Blur(int32_t Percent, const std::string& UndoText = {});
    void Sharpen(int32_t Percent, const std::string& UndoText = {});
    void GrayScale(const std::string& UndoText = {});

    // Filters and palettes.
    void ApplyFilter(const ImgXDoubleArray& Filter, double k = 1, const std::string& UndoText = {});
    void ApplyMatrix(const ImgXDoubleArray& Matrix, double k = 1, int32_t Channels = 7,
                     bool ZeroOtherChannels = false, bool Feedback = false, const std::string& UndoText = {});
    // Palette: for type 0, a list of 32-bit colour values (QList<int32_t>).
    void ApplyPalette(int32_t PaletteType, const QVariant& Palette = QVariant(), const std::string& UndoText = {});
    void Dither(int32_t Colors, const std::string& UndoText = {});

    // Own colour effects.
    void Negative(int32_t Color = 0xFFFFFF, const std::string& UndoText = {});
    void Colorize(int32_t Color, bool ApplyHue = true, bool ApplySaturation = false, bool ApplyLuminance = false,
                  const std::string& UndoText = {});
    void ReplaceColor(int32_t OldColor, int32_t NewColor, int32_t Tolerance = 0, const std::string& UndoText = {});
    void ShiftChannels(int32_t Channels, int32_t OffsetX, int32_t OffsetY, const std::string& UndoText = {});
    void SwapChannels(int32_t Red = 1, int32_t Green = 2, int32_t Blue = 4, uint8_t BlackValue = 0,
                      const std::string& UndoText = {});
    void Emboss(int32_t OffsetX, int32_t OffsetY, int32_t BaseColor, int32_t Channels = 7,
                int32_t OtherChannelsValue = -1, const std::string& UndoText = {});
    void Mosaic(int32_t BlockSizeX, int32_t BlockSizeY, int32_t Channels = 7, const std::string& UndoText = {});

    // Scrambling of the pixels with a key (not a protection: equal rows stay equal).
    void Encrypt(const std::string& Key, const std::string& UndoText = {});
    void Decrypt(const std::string& Key, const std::string& UndoText = {});
};
