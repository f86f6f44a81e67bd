#pragma once
// The screen images of pictures. What the canvas shows of a picture is a plan of plain values
// (the file, its turn, the reduction it is read at, the processing, the crop and the screen
// box), so that the image can be made on any thread and comes out the same on every one.
// A page about to draw pictures it has not read yet starts their reads on a pool of worker
// threads and takes each result on the window thread as it reaches the picture in z-order.

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "output/PictureDrawing.h"

class ImgX;
class clsImageClip;
class clsPageElement;

struct ViewingPlan {
    std::string path;
    int32_t rotation = 0;     // quarter turns clockwise
    int32_t reduction = 1;    // the picture is read at 1/reduction across and down
    PictureProcessing processing;
    int32_t cropLeft = 0, cropTop = 0, cropWidth = 0, cropHeight = 0;   // full-size pixels
    int32_t width = 0, height = 0;                                      // the screen box

    bool operator==(const ViewingPlan&) const = default;
};

// The crop (full-size pixels) as it lies on a picture held at 1/reduction: whole pixels
// covering it, inside the held picture.
struct HeldCrop {
    int32_t left, top, width, height;
};
HeldCrop CropOnHeld(int32_t left, int32_t top, int32_t width, int32_t height, int32_t reduction, const ImgX& held);

// A copy of the crop of a processed picture resampled to w x h.
std::unique_ptr<ImgX> CropResampled(ImgX& processed, const HeldCrop& crop, int32_t w, int32_t h);

// The plan's crop of a picture read and processed at 1/reduction, resampled to the screen
// box (at least one pixel each way). BitmapOfImage makes the screen image of it.
std::unique_ptr<ImgX> ViewingOfProcessed(ImgX& processed, int32_t reduction, const ViewingPlan& plan);

// The same from the file: read at the reduction and turned, processed, its crop resampled.
// Raises the imaging library's errors. It touches nothing shared, so worker threads make
// viewing pictures with it; the screen image is made of it on the window thread, where the
// screen's depth is known.
// opacity, where given, takes the same made of the picture's transparency (flipped, cut and
// resampled alike; none for a picture without transparent parts).
std::unique_ptr<ImgX> MakeViewing(const ViewingPlan& plan, std::unique_ptr<ImgX>* opacity = nullptr);
// The processing a picture's transparency gets: its flips; the tone effects change colours only.
PictureProcessing OpacityProcessing(const PictureProcessing& processing);

// The reads of the pictures a page is about to show.
class CanvasPictureReads {
public:
    // Starts a read on the worker threads for each picture element that is not loaded. None
    // when the settings keep processed pictures, which are made on the window thread.
    explicit CanvasPictureReads(const std::vector<std::shared_ptr<clsPageElement>>& elements);
    // Reads not begun are dropped; one running finishes and its result is thrown away. The
    // memory the reads used goes back to the system.
    ~CanvasPictureReads();
    CanvasPictureReads(const CanvasPictureReads&) = delete;
    CanvasPictureReads& operator=(const CanvasPictureReads&) = delete;

    // Loads the picture for the canvas and makes its screen image, taking its read's result
    // (waiting for it) when the read succeeded and the load left the plan as it was read;
    // else exactly as on the window thread alone.
    void Load(clsImageClip& clip);

    struct Read;

private:
    std::vector<std::pair<const clsImageClip*, std::shared_ptr<Read>>> reads_;
    bool started_ = false;
};
