/*
 * Prepares the canvas's pictures on worker threads so that the window thread mostly collects
 * finished results. The constructor of CanvasPictureReads queues a read for each picture that
 * needs one, MakeViewing turns its plan into a cropped and resized picture with optional opacity,
 * and Load waits for the result and passes it to the clip. Worker and loader share a Read, whose
 * results are guarded by its mutex.
 */
#include "model/CanvasPictures.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "imaging/ImgX.h"
#include "imaging/ImgX_Effects.h"
#include "imaging/ImgX_Import.h"
#include "model/clsImageClip.h"
#include "model/clsPageElement.h"
#include "model/clsSourceImage.h"
#include "model/clsUniqueInfo.h"
#include "platform/SystemInfo.h"

// Maps a crop in full-size pixels onto a picture held at 1/reduction. The left and top edges round
// down and the right and bottom up, so partly covered pixels are included: left 101, width 50,
// reduction 4 gives 25 to 38, a width of 13. The clamps keep at least one pixel inside the
// picture, provided held is not empty and reduction is at least 1.
HeldCrop CropOnHeld(int32_t left, int32_t top, int32_t width, int32_t height, int32_t reduction, const ImgX& held)
{
    const int32_t l = std::clamp(left / reduction, 0, held.Width() - 1);
    const int32_t t = std::clamp(top / reduction, 0, held.Height() - 1);
    const int32_t r = std::clamp((left + width + reduction - 1) / reduction, l + 1, held.Width());
    const int32_t b = std::clamp((top + height + reduction - 1) / reduction, t + 1, held.Height());
    return {l, t, r - l, b - t};
}

std::unique_ptr<ImgX> CropResampled(ImgX& processed, const HeldCrop& crop, int32_t w, int32_t h)
{
    auto part = std::make_unique<ImgX>();
    part->Import().FromImgX(&processed);
    // Cropping comes before resizing, so only the kept part is resampled; either step is skipped
    // when it would change nothing.
    if (crop.left != 0 || crop.top != 0 || crop.width != processed.Width() || crop.height != processed.Height())
        part->Effects().Crop(crop.left, crop.top, crop.width, crop.height);
    if (w != part->Width() || h != part->Height())
        part->Effects().Resize(w, h, true, -1);
    return part;
}

std::unique_ptr<ImgX> ViewingOfProcessed(ImgX& processed, int32_t reduction, const ViewingPlan& plan)
{
    const HeldCrop crop = CropOnHeld(plan.cropLeft, plan.cropTop, plan.cropWidth, plan.cropHeight, reduction, processed);
    return CropResampled(processed, crop, std::max(plan.width, 1), std::max(plan.height, 1));
}

// Opacity must follow the picture's flips to stay aligned with it, but the other processing
// settings are left at their defaults.
PictureProcessing OpacityProcessing(const PictureProcessing& processing)
{
    PictureProcessing flips;
    flips.flipV = processing.flipV;
    flips.flipH = processing.flipH;
    return flips;
}

std::unique_ptr<ImgX> MakeViewing(const ViewingPlan& plan, std::unique_ptr<ImgX>* opacity)
{
    ImgX image;
    ByteArray alpha;
    image.Import().FromByteArray(ReadTurnedPicture(plan.path, plan.reduction, plan.rotation, opacity ? &alpha : nullptr));
    ProcessPicture(image, plan.processing);
    if (opacity) {
        // Stays null when the read returns no alpha bytes, which tells the caller that nothing is
        // transparent.
        opacity->reset();
        if (!alpha.bytes.empty()) {
            ImgX held;
            held.Import().FromByteArray(alpha);
            ProcessPicture(held, OpacityProcessing(plan.processing));
            *opacity = ViewingOfProcessed(held, plan.reduction, plan);
        }
    }
    return ViewingOfProcessed(image, plan.reduction, plan);
}

namespace {

// The worker threads that read pictures for the canvas, one a core.
QThreadPool& PictureReaders()
{
    // Shared by all CanvasPictureReads objects and kept apart from Qt's global pool.
    static QThreadPool pool;
    return pool;
}

}  // namespace

// One picture's read: the plan it was started with and, once finished, its viewing picture.
struct CanvasPictureReads::Read {
    ViewingPlan plan;
    // Atomic because the worker tests it without taking the mutex.
    std::atomic<bool> dropped{false};
    std::mutex mutex;
    std::condition_variable finishedSignal;
    // Also set after a failed or dropped read, so that a waiting Load always wakes.
    bool finished = false;
    std::unique_ptr<ImgX> viewing;   // none when the read failed
    std::unique_ptr<ImgX> opacity;   // none for a picture without transparent parts
};

CanvasPictureReads::CanvasPictureReads(const std::vector<std::shared_ptr<clsPageElement>>& elements)
{
    // Nothing is queued here, so each Load falls through to the clip's own loading.
    if (gUniqueInfo.CacheProcessedImage())
        return;
    for (const std::shared_ptr<clsPageElement>& element : elements) {
        if (!element->IsPicture())
            continue;
        const clsImageClip& clip = *element->ImageClip();
        if (clip.SourceImageIsLoaded())
            continue;
        auto read = std::make_shared<Read>();
        read->plan = clip.CanvasPlan();
        if (read->plan.path.empty())
            continue;
        // The clip's address serves as the key. The worker shares ownership of the Read, which
        // therefore outlives this object if need be.
        reads_.emplace_back(&clip, read);
        started_ = true;
        PictureReaders().start([read] {
            std::unique_ptr<ImgX> viewing, opacity;
            // Tested once, before the work begins; a read already under way runs to its end.
            if (!read->dropped) {
                // A read that fails is done again on the window thread, which meets the
                // failure where the program handles it.
                try {
                    viewing = MakeViewing(read->plan, &opacity);
                } catch (const std::exception&) {
                    viewing.reset();
                }
            }
            const std::lock_guard lock(read->mutex);
            read->viewing = std::move(viewing);
            read->opacity = std::move(opacity);
            read->finished = true;
            read->finishedSignal.notify_all();
        });
    }
}

// Does not wait for the workers: reads not yet begun are skipped, and late results vanish with the
// last owner of their Read.
CanvasPictureReads::~CanvasPictureReads()
{
    for (auto& entry : reads_)
        entry.second->dropped = true;
    if (started_)
        ReturnFreedMemory();
}

void CanvasPictureReads::Load(clsImageClip& clip)
{
    const auto found =
        std::find_if(reads_.begin(), reads_.end(), [&](const auto& entry) { return entry.first == &clip; });
    // No read was queued for this clip, or an earlier Load has already used it up.
    if (found == reads_.end()) {
        clip.LoadForCanvas();
        return;
    }
    const std::shared_ptr<Read> read = found->second;
    reads_.erase(found);
    std::unique_lock lock(read->mutex);
    // The condition also covers a worker that finished before the wait began.
    read->finishedSignal.wait(lock, [&] { return read->finished; });
    const std::unique_ptr<ImgX> viewing = std::move(read->viewing);
    const std::unique_ptr<ImgX> opacity = std::move(read->opacity);
    // Released before the clip takes over, since the worker is done and the results now belong to
    // this call.
    lock.unlock();
    // A null plan tells the clip that the read failed.
    clip.LoadForCanvas(viewing ? &read->plan : nullptr, viewing.get(), opacity.get());
}
