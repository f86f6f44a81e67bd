#pragma once
// Adding pictures to the screen page: from the multi-select open dialog or from files
// dropped from the file manager. Both roads end in AddPicturesToPage, which adds the files
// one by one under the progress window at a stepped position, within the per-page limit,
// then redraws and selects the last one added. The screen page, the canvas scale and the
// redraw are the picture window's that is handed in.

#include <cstdint>
#include <string>
#include <vector>

class PictureWindowInterface;

class clsPage;
class QMimeData;

// The most pictures one page holds (captions do not count).
inline constexpr int32_t kMaxPicturesPerPage = 64;
// The longest folder and file name the album database stores for a picture file.
inline constexpr int32_t kMaxPictureFolderLength = 128;
inline constexpr int32_t kMaxPictureFileNameLength = 64;
// Canvas pixels from one added picture to the next, across and down.
inline constexpr int32_t kAddedPictureStep = 10;

// True when the page holds fewer pictures than the limit; else the limit is explained.
bool RoomForPictures(const clsPage& page);
// A file name of at most 64 characters (else explained).
bool PictureNameStorable(const std::string& path);
// A path the database can store: not on a network share, its folder at most 128 characters
// (each refusal explained). The folder is not remembered.
bool PictureFolderStorable(const std::string& path);
// PictureFolderStorable, and the folder becomes the dialog's remembered folder.
bool CheckPictureFolder(const std::string& path);
// Adds one picture on top of the screen page at left, top (twips) when its name and folder
// can be stored and the file is a usable picture; true when an element was added.
bool AddPictureToPage(PictureWindowInterface& window, const std::string& path, float left, float top);
// Adds the files from canvas pixel x, y on, each next one 10 pixels right and down, as long
// as the page has room; then redraws and selects the last picture added.
void AddPicturesToPage(PictureWindowInterface& window, const std::vector<std::string>& paths, int32_t x, int32_t y);
// The open dialog "Add one or more photos to this page"; Cancel is the quiet end.
void CommonDialogAddPictures(PictureWindowInterface& window, int32_t x, int32_t y);
// Files dropped from the file manager at canvas pixel x, y; other data is ignored. Afterwards
// the tool window turns to its picture panel when the setting asks for it.
void DragDropAddPictures(PictureWindowInterface& window, const QMimeData& data, int32_t x, int32_t y);
