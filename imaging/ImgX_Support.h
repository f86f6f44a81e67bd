#pragma once
// The one support object of the process, shared by every image: colour translation and
// splitting, hue-saturation-lightness bytes, GUID texts, image-file information, versions.

#include <cstdint>
#include <memory>
#include <string>

namespace gdi { class DeviceContext; }

class ImgX_Support {
public:
    ImgX_Support();
    ~ImgX_Support();
    ImgX_Support(const ImgX_Support&) = delete;
    ImgX_Support& operator=(const ImgX_Support&) = delete;

    // A colour value (red in the lowest byte) comes back unchanged; a system colour (top bit
    // set, index in the lowest byte) becomes the colour of that element now; a palette-relative
    // value (top byte 2) gives its red, green and blue. -1 when the value does not translate.
    int32_t TranslateColor(int32_t color, int32_t palette = 0) const;

    // File type (0 none, 1 JPEG, 2 PNG, 3 TIFF, 4 PCX, 5 TGA, 6 BMP, 7 metafile, 9 PSD,
    // 10 WBMP) with the pixel size, bits per pixel and page count from the file's header.
    // A file that does not open raises its error (source "GetImageInfo()").
    int32_t GetImageInfo(const std::string& fileName, int32_t& width, int32_t& height,
                         int32_t& bitDepth, int32_t& pages) const;

    // A device context of the display (its resolution and depth, text measured as on screen);
    // owned by this object, the same one on every call, never released by callers.
    gdi::DeviceContext& ScreenDC();

    // A new GUID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
    std::string CreateGUID() const;

    // Colour bytes of a colour value; raises 5 "Bad Color Parameter" when it does not
    // translate, leaving the outputs as they were.
    void ExtractRGB(int32_t color, uint8_t& red, uint8_t& green, uint8_t& blue) const;
    void ExtractHSL(int32_t color, uint8_t& hue, uint8_t& saturation, uint8_t& lightness) const;

    // Hue, saturation and lightness as bytes: hue in 255 steps round the circle (42.5 a
    // sixth: red 0, yellow 42.5, green 85, cyan 127.5, blue 170, magenta 212.5), saturation
    // and lightness 0..255 for 0..1. The same scales both ways, so every grey (white and
    // black included) comes back exactly and any colour within the few steps that 256 hues
    // and lightnesses can resolve.
    void HSLtoRGB(uint8_t hue, uint8_t saturation, uint8_t lightness,
                  uint8_t& red, uint8_t& green, uint8_t& blue) const;
    void RGBtoHSL(uint8_t red, uint8_t green, uint8_t blue,
                  uint8_t& hue, uint8_t& saturation, uint8_t& lightness) const;

    // The imaging library's version text; empty when it cannot be had.
    std::string ImgSourceVersion();
    // The program's version, "major.minor.revision".
    std::string ImgXVersion() const;
    void ShowAbout(bool fadeInOut = true) const;

private:
    std::string libraryVersion_;
    std::unique_ptr<gdi::DeviceContext> screenDC_;
};
