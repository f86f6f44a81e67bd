#pragma once
// The byte-array image: a picture's pixels kept outside an image, as a three-dimensional
// array of bytes (colour 0..2, column 0..W-1, row 0..H-1, the first index fastest), byte
// for byte a 24-bit pixel buffer. clsByteArrayImage holds one program graphic in this form
// and makes fresh images of it on demand.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ImgX;

// A byte array with its bounds, which travel with the bytes.
struct ByteArray {
    // Lower and upper bound of each dimension, first dimension first; none: never dimensioned.
    std::vector<std::pair<int32_t, int32_t>> bounds;
    std::vector<uint8_t> bytes;

    // The shape of a byte-array image of width x height: (0 to 2, 0 to W-1, 0 to H-1).
    static ByteArray ForImage(int32_t width, int32_t height);
    int32_t Dimensions() const { return static_cast<int32_t>(bounds.size()); }
    // Lower and upper bound of dimension d (from 1); -1 and -2 for a dimension it lacks.
    int32_t LBound(int32_t d) const;
    int32_t UBound(int32_t d) const;
};

class clsByteArrayImage {
public:
    // Reads a program graphic (by file name) into an image. The program registers it at
    // start-up; the program folder and its missing-graphic path are not the imaging layer's.
    using ProgramGraphicLoader = std::function<void(const std::string& fileName, ImgX& image)>;
    static void SetProgramGraphicLoader(ProgramGraphicLoader loader);

    // Reads the program graphic through the registered loader into a temporary image and
    // keeps its pixels. Without a loader: error -1.
    void Load(const std::string& strFileName);
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // A new image holding the kept pixels (undo text "Import From Byte Array").
    std::unique_ptr<ImgX> Image() const;

private:
    ByteArray pixels_;
    int32_t width_ = 0;
    int32_t height_ = 0;
};
