#pragma once
// The three faces of a skinned button: program graphics base + "Ready." / "Depressed." /
// "Grey." + extension (the face size is the ready image's), each the shared image of its
// file, drawn as it is. All three files are checked when the button is set up.

#include <QImage>

#include <cstdint>
#include <string>

#include "output/modUtilities.h"

namespace gdi { class DeviceContext; }

enum class FaceState : int32_t { None = 0, Ready = 1, Depressed = 2, Grey = 3 };

// Copies the image's pixels to the context at its own size, unscaled.
void DrawFace(gdi::DeviceContext& dc, const QImage& face, int32_t left, int32_t top);

// One program picture, with its size.
struct PictureBytes {
    QImage image;
    int32_t width = 0;
    int32_t height = 0;

    // The program graphic, read once per run; a missing file ends the program there.
    void Load(const std::string& fileName);
    // Pixels of a rectangle of a device context.
    void Capture(gdi::DeviceContext& dc, int32_t left, int32_t top, int32_t width, int32_t height);
    // Drawn at its own size, unscaled, copying its pixels.
    void Render(gdi::DeviceContext& dc, int32_t left, int32_t top) const;
};

// The ready face is read with the button; the pressed and grey faces when first drawn.
struct FaceBytes {
    PictureBytes ready;

    void Load(const std::string& baseName, const std::string& extension);
    int32_t Width() const { return ready.width; }
    int32_t Height() const { return ready.height; }
    const PictureBytes& Of(FaceState state) const;

private:
    struct Later {
        DeferredProgramGraphic graphic;
        PictureBytes picture;
    };
    static const PictureBytes& Read(Later& face);

    mutable Later depressed_, grey_;
};
