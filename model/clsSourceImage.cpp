/*
 * Takes a picture from its database row to turned bytes a page can draw. Load fetches only names
 * and the path; LoadImage then checks the file, reads it at a reduction and turns the result.
 * ImageX and OpacityImageX build images from the held bytes, while their Full counterparts go back
 * to the file and turn it afresh. The missing and unloadable flags steer all of these: unless both
 * are false, no image is handed out. The check sets the sizes from the file's header, and
 * SetRotation keeps them in step with the turned bytes.
 */
#include "model/clsSourceImage.h"

#include <QString>

#include <algorithm>
#include <cctype>

#include <chrono>
#include <filesystem>
#include <system_error>

#include "database/tblSourceImage.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "imaging/ImgX.h"
#include "imaging/ImgX_Effects.h"
#include "imaging/ImgX_Export.h"
#include "imaging/ImgX_Import.h"
#include "imaging/ImgX_Support.h"
#include "model/UnreadablePictures.h"
#include "output/modUtilities.h"
#include "platform/VLError.h"
#include "platform/imglib/codecs/ISFormats.h"

namespace {

const char* const kExplanationTitle = "Velmora Explanation";

// As in the other refusals here, the first text is the whole message Refuse shows at once, and the
// second is a short phrase naming the reason.
PictureRefusal GifRefusal(const std::string& path)
{
    return {"The file requested '" + path + "' is a GIF picture. GIF pictures cannot be used in an album. "
            "Supported types are .jpg .bmp .png .psd .tif .pcx .tga .wmf .emf. "
            "Try converting the file to one of these types.",
            "a GIF picture, which cannot be used in an album"};
}

PictureRefusal UnknownTypeRefusal(const std::string& path)
{
    return {"The file requested '" + path + "' is an unknown image type. "
            "Known types are .jpg .bmp .png .psd .tif .pcx .tga .wmf .emf. "
            "Try converting the file to one of these types. ",
            "an unknown image type"};
}

PictureRefusal TooSmallRefusal(const std::string& path)
{
    const std::string least = std::to_string(kMinImagePixels) + " by " + std::to_string(kMinImagePixels) + " pixels";
    return {"The file requested '" + path + "' is smaller than " + least +
                ".\r\nThis program cannot load such a small image.",
            "smaller than " + least};
}

// The "16384 by 16384" is written out by hand beside the computed pixel count, so a change to
// kMaxPixels needs a change here too.
PictureRefusal TooLargeRefusal(const std::string& path, int32_t width, int32_t height)
{
    const std::string size = std::to_string(width) + " by " + std::to_string(height) + " pixels";
    return {"The file requested '" + path + "' is " + size + ".\r\nThis program cannot load an image of more than " +
                std::to_string(islib::kMaxPixels) + " pixels (16384 by 16384), or more than " +
                std::to_string(islib::kMaxSide) + " pixels across or down.",
            size + ", more than this program can load"};
}

// The ending of a picture type the program reads (".jpg", ".wmf"), as the file's name has it;
// empty when the name has no such ending.
std::string KnownTypeEnding(const std::string& path)
{
    // Searching for a slash as well keeps a dot in a folder's name from counting: "/a.b/photo" has
    // no ending, while "pic.old.jpg" gives ".jpg".
    const size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.')
        return {};
    std::string ending = path.substr(dot);
    std::string upper = ending;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    // Only the last four characters are compared, in capitals: ".jpg" becomes ".JPG" and ".jpeg"
    // becomes "JPEG". The ending returned keeps the spelling of the file's name.
    const std::string lastFour = upper.size() >= 4 ? upper.substr(upper.size() - 4) : upper;
    for (const islib::ISImageFormat& format : islib::ISImageFormats()) {
        // A format with import type 0 does not count as known, so its files are reported as an
        // unknown type.
        if (format.importType == 0)
            continue;
        for (const char* e : format.endings)
            if (e != nullptr && lastFour == e)
                return ending;
    }
    return {};
}

// A file of a type the program reads that cannot be read: damaged, cut short or not readable
// at all (no permission). Named with its type; a name of no known type is an unknown type.
PictureRefusal UnreadableRefusal(const std::string& path)
{
    const std::string ending = KnownTypeEnding(path);
    if (ending.empty())
        return UnknownTypeRefusal(path);
    return {"The file requested '" + path + "' is a " + ending +
                " picture that is damaged or cannot be read.\r\nTry opening it in another program, "
                "or use another copy of the picture.",
            "a " + ending + " picture that is damaged or cannot be read"};
}

// Judges by the last three characters of the name, in either case, without opening the file. The
// length test keeps the subtraction from wrapping on a shorter path.
bool EndsInGif(const std::string& path)
{
    return path.size() >= 3 && QString::fromStdString(path.substr(path.size() - 3)).toUpper() == "GIF";
}

// Quarter turns clockwise from `from` to `to`; 0 when either lies outside 0 to 3.
int32_t QuarterTurns(int32_t from, int32_t to)
{
    if (from < 0 || from > 3 || to < 0 || to > 3)
        return 0;
    // A C++ remainder keeps the sign of a negative difference, so 4 is added before the second
    // remainder. From 3 to 0 the difference is -3, which gives 1 quarter; from 1 to 0 it is -1,
    // which gives 3.
    return ((to - from) % 4 + 4) % 4;
}

void Turn(ImgX& image, int32_t quarters)
{
    if (quarters > 0)
        image.Effects().Rotate(float(90 * quarters));
}

}  // namespace

int32_t ReductionForBox(int32_t cropWidth, int32_t cropHeight, int32_t boxWidth, int32_t boxHeight)
{
    // Tried from coarse to fine, so the first that fits is the answer. For a 4000 x 3000 crop and
    // a 900 x 700 box, 8 leaves only 500 across, while 4 leaves 1000 x 750 and is returned. A crop
    // already smaller than the box falls through to 1.
    for (int32_t reduction : {8, 4, 2})
        if (cropWidth / reduction >= boxWidth && cropHeight / reduction >= boxHeight)
            return reduction;
    return 1;
}

clsSourceImage::clsSourceImage() = default;
clsSourceImage::~clsSourceImage() = default;

// The table's getters and putters take no id and work on the current row, so this must come before
// them whenever another record may have been visited.
void clsSourceImage::GoToMe()
{
    tblSourceImageGoToID(id_);
}

void clsSourceImage::Load(int32_t id)
{
    Traced("clsSourceImage.Load", [&] {
        id_ = id;
        GoToMe();
        bool isNull = false;
        fileName_ = tblSourceImageGetFileName(isNull);
        if (isNull) {
            fileName_ = "FileNameMissing";
            tblSourceImagePutFileName(fileName_);
        }
        path_ = tblSourceImageGetPath(isNull);
        if (isNull) {
            path_ = "PathMissing";
            tblSourceImagePutPath(path_);
        }
        // The row is written only when the stored form differs, so loading a row already in that
        // form causes no write.
        const std::string stored = SourceImageStoredPath(path_);
        if (stored != path_) {
            path_ = stored;
            tblSourceImagePutPath(path_);
        }
        const std::optional<std::string> folder = SourceImageFolder(path_);
        // A refused folder leaves the full path empty, and CheckFile reports an empty path as a
        // missing file.
        fullPath_ = folder ? *folder + "/" + fileName_ : std::string();
        fileLoaded_ = false;
        // With both flags set the picture is unusable and the size getters return 0 until a check
        // has run.
        missing_ = true;
        unloadable_ = true;
    });
}

void clsSourceImage::SetFileName(const std::string& value)
{
    Traced("clsSourceImage.Let FileName", [&] {
        if (value == fileName_)
            return;
        fileName_ = value;
        GoToMe();
        tblSourceImagePutFileName(fileName_);
    });
}

void clsSourceImage::SetPath(const std::string& value)
{
    Traced("clsSourceImage.Let Path", [&] {
        // The comparison uses the stored form, so a different spelling of the same folder that
        // converts to the same text writes nothing.
        const std::string stored = SourceImageStoredPath(value);
        if (stored == path_)
            return;
        path_ = stored;
        GoToMe();
        tblSourceImagePutPath(path_);
    });
}

// Each call builds another image from the bytes, and the caller owns it.
std::unique_ptr<ImgX> clsSourceImage::ImageX() const
{
    if (!SourceImageUsable() || picture_.bytes.empty())
        return nullptr;
    auto image = std::make_unique<ImgX>();
    image->Import().FromByteArray(picture_);
    return image;
}

std::unique_ptr<ImgX> clsSourceImage::OpacityImageX() const
{
    if (!SourceImageUsable() || opacity_.bytes.empty())
        return nullptr;
    auto image = std::make_unique<ImgX>();
    image->Import().FromByteArray(opacity_);
    return image;
}

std::unique_ptr<ImgX> clsSourceImage::FullOpacityImageX(int32_t reduction) const
{
    if (!SourceImageUsable())
        return nullptr;
    auto image = std::make_unique<ImgX>();
    // A reduction below 1 is read as 1. A false result means there is no transparency to give, and
    // the caller gets null.
    if (!image->Import().OpacityFromFileReduced(fullPath_, std::max(reduction, 1)))
        return nullptr;
    // The file is read unturned, so the turn is counted from 0 and not from any earlier state:
    // rotation 3 means 270 degrees.
    Turn(*image, QuarterTurns(0, rotation_));
    return image;
}

std::unique_ptr<ImgX> clsSourceImage::FullImageX(int32_t reduction) const
{
    if (!SourceImageUsable())
        return nullptr;
    auto image = std::make_unique<ImgX>();
    // A reduction of 1 or less takes the plain full read.
    if (reduction > 1)
        image->Import().FromFileReduced(fullPath_, reduction, 1);
    else
        image->Import().FromFile(fullPath_, 1);
    Turn(*image, QuarterTurns(0, rotation_));
    return image;
}

namespace {

// The file's size and time of change; -1 bytes when it cannot be read.
std::pair<int64_t, int64_t> FileStamp(const std::string& path)
{
    // The error code forms of these calls keep a file that vanishes or is locked from throwing; it
    // yields the -1 stamp instead.
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(path, ec);
    if (ec)
        return {-1, 0};
    const auto changed = std::filesystem::last_write_time(path, ec);
    if (ec)
        return {-1, 0};
    // The time is a raw tick count of the file clock, fit only for comparing with another stamp.
    return {static_cast<int64_t>(bytes), static_cast<int64_t>(changed.time_since_epoch().count())};
}

}  // namespace

bool PictureFacts::StillHoldFor(const std::string& other) const
{
    std::error_code ec;
    // Facts without a stamp are turned away first; otherwise two failed stamps, both -1 and 0,
    // would compare as equal. The paths are compared as files, so two spellings of one file match,
    // and an error counts as no match.
    if (bytes < 0 || !std::filesystem::equivalent(path, other, ec) || ec)
        return false;
    return FileStamp(other) == std::make_pair(bytes, changed);
}

// The size and time are read at this call. If that fails, the facts go out with -1 bytes, which
// StillHoldFor never accepts.
std::optional<PictureFacts> clsSourceImage::Facts() const
{
    if (!SourceImageUsable() || checkedPath_.empty())
        return std::nullopt;
    const auto [bytes, changed] = FileStamp(checkedPath_);
    return PictureFacts{checkedPath_, fileType_, pixelsWide_, pixelsHigh_, bytes, changed};
}

void clsSourceImage::CheckImageFile(const std::string& path)
{
    CheckFile(path, true);
}

void clsSourceImage::Refuse(const std::string& path, const PictureRefusal& refusal, bool tellAtOnce)
{
    if (tellAtOnce)
        ShowMessageBox(kExplanationTitle, refusal.message);
    else
        NoteUnreadablePicture(path, refusal);
}

void clsSourceImage::CheckFile(const std::string& path, bool tellAtOnce)
{
    Traced("clsSourceImage.CheckImageFile", [&] {
        // Cleared first, so every refusal below leaves Facts with nothing to give.
        checkedPath_.clear();
        if (path.empty() || !FileExists(path)) {
            missing_ = true;
            // A missing file is not also unloadable: after a failed check exactly one of the two
            // flags is set.
            unloadable_ = false;
            handed_.reset();
            return;
        }
        // Handed facts serve one check only. They are dropped before the comparison, so facts that
        // do not match cannot linger for a later file.
        if (handed_) {
            const PictureFacts facts = *handed_;
            handed_.reset();
            if (facts.StillHoldFor(path)) {
                missing_ = false;
                unloadable_ = false;
                fileType_ = facts.type;
                pixelsWide_ = facts.width;
                pixelsHigh_ = facts.height;
                checkedPath_ = path;
                return;
            }
        }
        missing_ = false;
        // Assumes refusal and takes it back only at the end, so each early return below leaves the
        // picture unloadable.
        unloadable_ = true;
        if (EndsInGif(path)) {
            Refuse(path, GifRefusal(path), tellAtOnce);
            return;
        }
        // A file that cannot be read (no permission, a damaged header or metafile) is refused
        // as damaged, with its type: it is the user's file, not the program's fault.
        int32_t width = 0, height = 0, bitDepth = 0, pages = 0, type = 0;
        try {
            ImgX probe;
            type = probe.Support().GetImageInfo(path, width, height, bitDepth, pages);
        } catch (const VLError&) {
            type = 0;
        }
        // A metafile must also pass its own dimension test; one that fails joins the unreadable
        // files below.
        if (type == islib::kISMetafileImportType && !TestWMFDimensions(path, width, height))
            type = 0;
        if (type == 0) {
            Refuse(path, UnreadableRefusal(path), tellAtOnce);
            return;
        }
        // Either side is enough to refuse: 24 x 24 passes, 500 x 23 does not.
        if (width < kMinImagePixels || height < kMinImagePixels) {
            Refuse(path, TooSmallRefusal(path), tellAtOnce);
            return;
        }
        // A header may claim a size that no reader can load: such a picture could never be shown.
        if (!islib::ISSizeReadable(width, height)) {
            Refuse(path, TooLargeRefusal(path, width, height), tellAtOnce);
            return;
        }
        unloadable_ = false;
        fileType_ = type;
        // These are the header's sizes, before any turn; LoadImage relies on that.
        pixelsWide_ = width;
        pixelsHigh_ = height;
        checkedPath_ = path;
    });
}

void clsSourceImage::LoadImage(int32_t rotation, int32_t reduction)
{
    Traced("clsSourceImage.LoadImage", [&] {
        // Set before the check, so it records that loading was tried, not that it succeeded.
        fileLoaded_ = true;
        // A page being read is not yet shown: a refusal waits for a page that shows it.
        CheckFile(fullPath_, false);
        if (!SourceImageUsable())
            return;
        // The check has just stored unturned sizes, so the rotation must start from 0 as well. A
        // 4000 x 3000 file loaded at rotation 1 then becomes 3000 x 4000. With an old rotation of
        // 1 left here, SetRotation would return at once and the sizes would stay unswapped.
        rotation_ = 0;
        if (reduction > 0 && !ReadPicture(reduction))
            return;
        SetRotation(rotation);
    });
}

ByteArray ReadTurnedPicture(const std::string& path, int32_t reduction, int32_t rotation, ByteArray* opacity)
{
    ImgX image;
    image.Import().FromFileReduced(path, reduction, 1);
    Turn(image, QuarterTurns(0, rotation));
    ByteArray picture;
    image.Export().ToByteArray(picture);
    // Transparency costs a second read of the file, made only when the caller asks for it. Where
    // there is none the array stays empty, which stands for fully opaque.
    if (opacity) {
        *opacity = ByteArray();
        ImgX alpha;
        if (alpha.Import().OpacityFromFileReduced(path, reduction)) {
            Turn(alpha, QuarterTurns(0, rotation));
            alpha.Export().ToByteArray(*opacity);
        }
    }
    return picture;
}

bool clsSourceImage::ReadPicture(int32_t reduction)
{
    return Traced("clsSourceImage.ReadPicture", [&] {
        // Read into locals, so the held picture, its opacity and the reduction are replaced
        // together, and only after both reads have succeeded.
        ByteArray picture, opacity;
        try {
            picture = ReadTurnedPicture(fullPath_, reduction, rotation_, &opacity);
        } catch (const VLError&) {
            // A failed read also gives up the picture held before, so nothing stale remains beside
            // the unloadable flag.
            UnLoadImage();
            unloadable_ = true;
            NoteUnreadablePicture(fullPath_, UnreadableRefusal(fullPath_));
            return false;
        } catch (const std::bad_alloc&) {
            // Running out of memory says nothing about the file, so no damage is noted for the
            // user, though the picture is still marked unloadable.
            UnLoadImage();
            unloadable_ = true;
            return false;
        }
        picture_ = std::move(picture);
        opacity_ = std::move(opacity);
        reduction_ = reduction;
        return true;
    });
}

// Sizes and rotation are kept, so ReadPicture can later read the file again with the same turn.
void clsSourceImage::UnLoadImage()
{
    picture_ = ByteArray();
    opacity_ = ByteArray();
    reduction_ = 0;
}

void clsSourceImage::SetRotation(int32_t rotation)
{
    Traced("clsSourceImage.SetRotation", [&] {
        if (rotation == rotation_)
            return;
        // Must be worked out before the rotation is overwritten on the next line.
        const int32_t quarters = QuarterTurns(rotation_, rotation);
        rotation_ = rotation;
        // One or three quarters exchange width and height. This happens even with no bytes held,
        // since the sizes describe the whole picture, as after LoadImage with a reduction of 0.
        if (quarters % 2 == 1)
            std::swap(pixelsWide_, pixelsHigh_);
        if (quarters == 0 || picture_.bytes.empty())
            return;
        // Both arrays turn together, or the transparency would no longer line up with the picture.
        // An empty opacity needs no turn.
        for (ByteArray* held : {&picture_, &opacity_}) {
            if (held->bytes.empty())
                continue;
            ImgX image;
            image.Import().FromByteArray(*held);
            Turn(image, quarters);
            image.Export().ToByteArray(*held);
        }
    });
}
