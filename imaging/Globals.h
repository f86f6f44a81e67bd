#pragma once
// Process-wide state and shared routines of the image family: error numbers and their
// texts, the progress callback handed to the imaging library, the colour-model
// conversions, picture objects and keys made from GUID texts.
//
// Error convention of every image object: a bad argument or state is raised as number 5
// with a text of its own; a failed library call as LastImagingError() with its
// ErrorMessage() and a source "ImgX.<object>.<operation>.<routine>"; a failed allocation as
// IMGX_ERR_OUT_OF_MEMORY with a source ending ".GlobalAlloc"; a cancel as IMGX_ERR_ABORTED.
// Objects that belong to an image raise through its ErrRaise, which ends progress first.

#include <QImage>
#include <QPoint>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Picture.h"
#include "platform/VLError.h"

class ImgX;
class ImgX_Support;

// 0x8004028C + library code; the layer's own numbers lie above the library's range.
inline constexpr int32_t IMGX_ERR_BASE = static_cast<int32_t>(0x8004028Cu);
inline constexpr int32_t IMGX_ERR_OK = IMGX_ERR_BASE;
inline constexpr int32_t IMGX_ERR_OUT_OF_MEMORY = IMGX_ERR_BASE + 1;
inline constexpr int32_t IMGX_ERR_ABORTED = IMGX_ERR_BASE + 14;
inline constexpr int32_t IMGX_ERR_UNKNOWN_FORMAT = static_cast<int32_t>(0x8004038Cu);
inline constexpr int32_t IMGX_ERR_NO_CLIPBOARD_BITMAP = static_cast<int32_t>(0x8004038Du);
// Run-time error numbers the layer shares with the rest of the program.
inline constexpr int32_t IMGX_ERR_BAD_ARGUMENT = vlerr::InvalidCall;
inline constexpr int32_t IMGX_ERR_OVERFLOW = vlerr::Overflow;
inline constexpr int32_t IMGX_ERR_TYPE_MISMATCH = vlerr::TypeMismatch;

// The image whose running operation reports progress, or none.
extern ImgX* gProgressImgX;
// The last percentage passed on to gProgressImgX; -1 when no image reports.
extern int32_t gProgressLastPercent;
// The one support object of the process, made by the first image.
extern std::shared_ptr<ImgX_Support> gSharedImgXSupport;

// IMGX_ERR_BASE + the library's last error code.
int32_t LastImagingError();
// The message text of an imaging error number ("ImgSource Error <code>" for unknown codes).
std::string ErrorMessage(int32_t number);

// The callback the library calls while an image reports progress: passes each new whole
// percentage (current x 100 / total, computed in 64 bits, halves to even, clamped to 0..100)
// to gProgressImgX. Returns 1 to go on, 0 when the image's listener asked to cancel.
int32_t ProgressCallback(int64_t current, int64_t total);

// Hue, saturation, lightness (hue in sixths of the circle, -1 to below 5: red 0, green 2,
// blue 4; saturation and lightness 0 to 1) to red, green, blue bytes. A result outside
// 0..255 raises the overflow error 6.
void HSLToRGBBytes(float h, float s, float l, uint8_t& r, uint8_t& g, uint8_t& b);
// The reverse. For a grey only l is written; h and s keep what the caller passed.
void RGBToHSLValues(uint8_t r, uint8_t g, uint8_t b, float& h, float& s, float& l);

// A picture object owning the image; pictureType Picture::Bitmap or Picture::Icon. None for
// a null image or another type.
PictureRef CreatePictureObject(QImage image, int32_t pictureType, bool isCursor = false,
                               QPoint hotSpot = {});

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" becomes its 16 bytes in text order; any other
// text comes back unchanged.
std::string KeyFromGuidText(const std::string& text);
