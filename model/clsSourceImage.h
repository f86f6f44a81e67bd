#pragma once
// The picture file of a picture element: one row of tblSourceImage (file name and folder;
// the file itself stays where it is) with the picture read from that file, held as bytes
// and already turned by the element's rotation. It checks a file before anything is read
// (existence, refused and unrecognised types, minimum size) and reports the outcome through
// the missing and unloadable flags.
//
// The held picture may be reduced: LoadImage and ReadPicture take a reduction of 1, 2, 4 or
// 8 (1/reduction of the size across and down, rounded up), so a page of many photographs
// reads each at about the size its screen box needs. PixelsWide and PixelsHigh are always
// the full size of the turned picture, from the file's header; FullImageX reads the full
// picture again when an output needs it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "imaging/clsByteArrayImage.h"

class ImgX;
struct PictureRefusal;

// The smallest picture the program accepts, across and down.
inline constexpr int32_t kMinImagePixels = 24;

// The coarsest reduction (8, 4, 2, else 1) that still leaves a crop of cropWidth x cropHeight
// full pixels at least boxWidth x boxHeight pixels.
int32_t ReductionForBox(int32_t cropWidth, int32_t cropHeight, int32_t boxWidth, int32_t boxHeight);

// The picture file at the path read at the reduction (1, 2, 4 or 8) and turned by `rotation`
// quarter turns clockwise, as 24-bit bytes. Raises the imaging library's errors. Uses no
// shared state: any thread may read a picture this way.
// opacity, where given, takes the picture's transparency turned and reduced the same way
// (ImgX_Import::OpacityFromFileReduced), or nothing for a picture without any.
ByteArray ReadTurnedPicture(const std::string& path, int32_t reduction, int32_t rotation,
                            ByteArray* opacity = nullptr);

// What a check learnt of a usable picture file: its type and header size, and the file as it
// was then (its size and time of change), so the facts are taken only for that same file.
struct PictureFacts {
    std::string path;
    int32_t type = 0;
    int32_t width = 0;
    int32_t height = 0;
    int64_t bytes = -1;
    int64_t changed = 0;

    // Whether the file at the path is still the one the facts were learnt from.
    bool StillHoldFor(const std::string& other) const;
};

class clsSourceImage {
public:
    clsSourceImage();
    ~clsSourceImage();
    clsSourceImage(const clsSourceImage&) = delete;
    clsSourceImage& operator=(const clsSourceImage&) = delete;

    bool SourceImageUsable() const { return !missing_ && !unloadable_; }
    // Reads the row's file name and folder (Nulls take "FileNameMissing" and "PathMissing",
    // written back; a folder not in its stored form is written back in it), computes
    // FullPath and returns to "row only" (missing and unloadable). The picture is not read.
    void Load(int32_t id);
    int32_t ID() const { return id_; }
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& value);
    const std::string& Path() const { return path_; }
    // Stores the folder in its stored form. Neither setter recomputes FullPath.
    void SetPath(const std::string& value);
    // The file's full path; empty when the stored folder would lie outside the program
    // folder (such a row names no file).
    const std::string& FullPath() const { return fullPath_; }
    bool FileLoaded() const { return fileLoaded_; }

    // A new image of the held (turned, possibly reduced) picture; none when not usable or
    // nothing is held.
    std::unique_ptr<ImgX> ImageX() const;
    // The picture read again from its file, at full size or at a reduction of 2, 4 or 8, and
    // turned as the held one is; none when not usable. A failing read raises its error.
    std::unique_ptr<ImgX> FullImageX(int32_t reduction = 1) const;
    // The transparency of the held picture, or of the picture read again (as FullImageX), as
    // a grey image of the same size whose every colour is the pixel's alpha (255 opaque);
    // none for a picture without transparent parts.
    std::unique_ptr<ImgX> OpacityImageX() const;
    std::unique_ptr<ImgX> FullOpacityImageX(int32_t reduction = 1) const;
    // Full size of the turned picture; 0 when not usable.
    int32_t PixelsWide() const { return SourceImageUsable() ? pixelsWide_ : 0; }
    int32_t PixelsHigh() const { return SourceImageUsable() ? pixelsHigh_ : 0; }
    int32_t FileType() const { return SourceImageUsable() ? fileType_ : 0; }
    // The reduction of the held picture; 0 when none is held.
    int32_t Reduction() const { return reduction_; }

    // Checks the file at FullPath and, when usable, reads it at the reduction and turns it.
    // A file that cannot be used is marked unloadable without a message: its refusal is noted
    // and told when a page that shows it is shown (UnreadablePictures.h). A reduction of 0
    // checks the file and reads nothing (the picture is read elsewhere).
    void LoadImage(int32_t rotation, int32_t reduction = 1);
    // Reads the held picture again at another reduction (turned as before). False, and the
    // picture marked unloadable, when the file cannot be read.
    bool ReadPicture(int32_t reduction);
    // Frees the held picture; the flags stay.
    void UnLoadImage();
    // Turns the held picture from its present rotation to `rotation` quarter turns
    // (clockwise); a value outside 0 to 3 turns nothing.
    void SetRotation(int32_t rotation);
    int32_t Rotation() const { return rotation_; }
    // Checks a file (existence, GIF by name, type, metafile size, 24 x 24 minimum, the largest
    // size the readers load) and sets the two flags; a refusal is explained to the user at once
    // (the user has just chosen the file). A known type that cannot be read is called damaged.
    void CheckImageFile(const std::string& path);
    // The facts of the last check that found the file usable; none otherwise.
    std::optional<PictureFacts> Facts() const;
    // Facts learnt by another check of the same file on the way here (adding a picture): the
    // next check of that file, while it is unchanged, takes them instead of reading it again.
    void TakeFacts(const PictureFacts& facts) { handed_ = facts; }
    bool SourceImageMissing() const { return missing_; }
    bool SourceImageUnLoadable() const { return unloadable_; }

private:
    void GoToMe();
    // CheckImageFile, with a refusal told at once or noted for the page that shows the picture.
    void CheckFile(const std::string& path, bool tellAtOnce);
    void Refuse(const std::string& path, const PictureRefusal& refusal, bool tellAtOnce);

    int32_t id_ = 0;
    std::string fileName_;
    std::string path_;
    std::string fullPath_;
    ByteArray picture_;
    ByteArray opacity_;   // empty: every pixel opaque
    int32_t reduction_ = 0;
    int32_t pixelsWide_ = 0;
    int32_t pixelsHigh_ = 0;
    int32_t fileType_ = 0;
    std::string checkedPath_;
    std::optional<PictureFacts> handed_;
    int32_t rotation_ = 0;
    bool fileLoaded_ = false;
    bool missing_ = true;
    bool unloadable_ = true;
};
