#pragma once
// The three faces of a skinned button held as byte-array images: loaded from the program
// graphics base + "Ready." / "Depressed." / "Grey." + extension (the face size is the
// ready image's), and turned back into an image for each drawing.

#include <cstdint>
#include <memory>
#include <string>

#include "imaging/clsByteArrayImage.h"

class ImgX;
namespace gdi { class DeviceContext; }

enum class FaceState : int32_t { None = 0, Ready = 1, Depressed = 2, Grey = 3 };

// One program picture as a byte array, with its size.
struct PictureBytes {
    ByteArray bytes;
    int32_t width = 0;
    int32_t height = 0;

    // Through the program-graphics picture loader; a missing file ends the program there.
    void Load(const std::string& fileName);
    // Pixels of a rectangle of a device context.
    void Capture(gdi::DeviceContext& dc, int32_t left, int32_t top, int32_t width, int32_t height);
    std::unique_ptr<ImgX> Image() const;
    // Drawn at its own size, unscaled, copying its pixels.
    void Render(gdi::DeviceContext& dc, int32_t left, int32_t top) const;
};

struct FaceBytes {
    PictureBytes ready, depressed, grey;

    void Load(const std::string& baseName, const std::string& extension);
    int32_t Width() const { return ready.width; }
    int32_t Height() const { return ready.height; }
    const PictureBytes& Of(FaceState state) const;
};
