#pragma once
// The in-memory image. It holds its current pixel buffer, the buffers of its undo levels,
// an attribute store of 24 settings, its text blocks and its service objects (effects,
// import, export, text; the support object is shared by the whole process). Services reach
// the image through the f_ operations below, which are for the imaging family only: they
// hand the buffer out and back, report progress, raise errors and set the read-only
// attributes.
//
// With the defaults an image raises no progress or memory events and keeps no undo levels.

#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/Globals.h"
#include "imaging/ImgX_Buffer.h"
#include "platform/Picture.h"
#include "platform/gdi/DeviceContext.h"

class ImgX_Effects;
class ImgX_Import;
class ImgX_Export;
class ImgX_Text;
class ImgX_Support;
class ImgX_TextBlocks;

// Attribute ids of ImgX::Attrib.
enum ImgXAttrib : int32_t {
    ixaBitsPerPixel = 1,
    ixaBMPOption = 2,
    ixaDotsPerInchX = 3,
    ixaDotsPerInchY = 4,
    ixaChangedEvent = 5,
    ixaProgressEvents = 6,
    ixaMemoryStatusEvent = 7,
    ixaHBITMAPType = 8,
    ixaIconBackColor = 9,
    ixaJPGTextKeys = 10,
    ixaJPGDCT = 11,
    ixaJPGOption = 12,
    ixaJPGQuality = 13,
    ixaLastFileName = 14,
    ixaLastFilePath = 15,
    ixaLastFileType = 16,
    ixaPNGGamma = 17,
    ixaWMFBackColor = 18,
    ixaWMFDefHeight = 19,
    ixaWMFDefWidth = 20,
    ixaWMFOption = 21,
    ixaPNGOption = 22,
    ixaProgressText = 23,
    ixaTIFCompression = 24,
};

// Figures of the MemoryStatus event: sizes in mebibytes with two decimals. The "Used"
// figures are what is in use (total less available).
struct ImgXMemoryStatus {
    int32_t PercentUsed = 0;
    double Physical = 0, PhysicalUsed = 0;
    double SwapFile = 0, SwapFileUsed = 0;
    double Virtual = 0, VirtualUsed = 0;
};

class ImgX {
public:
    ImgX();
    ~ImgX();
    ImgX(const ImgX&) = delete;
    ImgX& operator=(const ImgX&) = delete;

    // --- Events (set by whoever holds the image) ---
    // Percent of the running operation; set cancel to stop it ("Operation Aborted").
    std::function<void(int32_t& percent, bool& cancel)> Progress;
    // A new buffer became current, or Undo/Redo.
    std::function<void()> Changed;
    std::function<void(const ImgXMemoryStatus&)> MemoryStatus;

    // --- Public operations ---
    bool IsEmpty() const;
    int32_t Width() const;
    int32_t Height() const;
    int32_t Colors() const;
    bool IsChanged() const { return changed_; }
    void SetIsChanged(bool value) { changed_ = value; }

    ImgX_Effects& Effects() { return *pEffects; }
    ImgX_Import& Import() { return *pImport; }
    ImgX_Export& Export() { return *pExport; }
    ImgX_Text& Text() { return *pText; }
    ImgX_Support& Support() { return *pSupport; }
    ImgX_TextBlocks& TextBlocks() { return *pTextBlocks; }

    // Attribute store, ids 1 to 24 (ImgXAttrib). Reading an unknown id gives an invalid
    // QVariant; writing checks the value and raises 5 (or the conversion's 13 or 6).
    QVariant Attrib(int32_t attr) const;
    void SetAttrib(int32_t attr, const QVariant& value);

    // "NAME.EXT  -  640X480 Pixels  -  23,456 Colors", or "No Image".
    std::string Info() const;

    // Draws the rectangle (fromX, fromY, fromW, fromH) of the image stretched into
    // (toX, toY, toW, toH) of the device context without smoothing, with one of the fifteen
    // named raster operations (gdi::SRCCOPY ...). Widths and heights of 0 take the image's
    // (source) and the source's (target); only the part of the source rectangle that lies
    // on the image is drawn, into the part of the target it maps to.
    void Render(gdi::DeviceContext& hdc, int32_t fromX, int32_t fromY, int32_t fromW, int32_t fromH,
                int32_t toX, int32_t toY, int32_t toW, int32_t toH, int32_t rasterOp = int32_t(gdi::SRCCOPY));

    // Pixels as colour values (red in the lowest byte); writing makes the image 24-bit.
    int32_t Pixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, int32_t color);
    // Palette entries of an 8-bit image as colour values (red in the lowest byte).
    int32_t Palette(uint8_t index) const;
    void SetPalette(uint8_t index, int32_t color);

    // Undo and redo levels.
    void SetUndoCount(int32_t count);
    int32_t UndoCount() const { return undoUsed_; }
    int32_t RedoCount() const { return redoUsed_; }
    std::string UndoText(int32_t undoItem) const;
    std::string RedoText(int32_t redoItem) const;
    void Undo();
    void Redo();
    void UndoAddLevel(const std::string& undoText);

    // Number of images alive in the process.
    static int32_t LiveCount();

    // --- For the imaging family only ---
    ImgX_Buffer& f_GetBuffer() { return *pBuffer; }
    const ImgX_Buffer& f_GetBuffer() const { return *pBuffer; }
    PictureRef f_Picture();
    // Makes newBuffer current; records the replaced buffer as an undo level under undoText
    // ("No Undo" in any case records none); raises Changed. On failure the image keeps its
    // buffer and its undo and redo levels as they were.
    void f_SetBuffer(std::unique_ptr<ImgX_Buffer> newBuffer, const std::string& undoText);
    void f_StartProgress(const std::string& source, const std::string& progressText);
    void f_Progress(int32_t& percent, bool& cancel);
    void f_EndProgress();
    // Raises the error after ending progress; raises nothing for IMGX_ERR_OK.
    void ErrRaise(int32_t number, const std::string& source, const std::string& description);
    void f_MemoryStatus();
    // Sets a read-only attribute: 14, 15, 23 as text, 16 as a number; others ignored.
    void f_SetAttrib(int32_t attr, const QVariant& value);
    // Lays top on bottom at (x, y) in place (both made 24-bit); only the part of top that
    // falls on bottom is used. opacity in per cent; transColor a colour value or -1.
    void f_Overlay(ImgX_Buffer& top, ImgX_Buffer& bottom, int32_t x, int32_t y,
                   int32_t opacity, int32_t transColor);

    // True while this image reports progress.
    bool f_InProgress() const { return inProgress_; }

private:
    void SwapWithLevel(int32_t slot);

    std::unique_ptr<ImgX_TextBlocks> pTextBlocks;
    bool changed_ = false;
    bool inProgress_ = false;
    std::vector<std::unique_ptr<ImgX_Buffer>> undoBuffers_;
    std::vector<std::string> undoTexts_;
    int32_t undoLevels_ = 0;
    int32_t undoUsed_ = 0;
    int32_t redoUsed_ = 0;

    bool bmpOption_ = false;
    int32_t dpiX_ = 96;
    int32_t dpiY_ = 96;
    bool changedEvent_ = true;
    bool progressEvents_ = false;
    bool memoryStatusEvent_ = false;
    int32_t hbitmapType_ = 1;
    int32_t iconBackColor_ = 0xFFFFFF;
    bool jpgTextKeys_ = true;
    int32_t jpgDCT_ = 0;
    bool jpgOption_ = false;
    int32_t jpgQuality_ = 100;
    std::string lastFileName_;
    std::string lastFilePath_;
    int32_t lastFileType_ = 0;
    double pngGamma_ = 0;
    int32_t wmfBackColor_ = 0xFFFFFF;
    int32_t wmfDefHeight_ = 480;
    int32_t wmfDefWidth_ = 640;
    bool wmfOption_ = true;
    bool pngOption_ = false;
    std::string progressText_;
    int32_t tifCompression_ = 1;

    std::unique_ptr<ImgX_Effects> pEffects;
    std::unique_ptr<ImgX_Import> pImport;
    std::unique_ptr<ImgX_Buffer> pBuffer;
    std::unique_ptr<ImgX_Text> pText;
    std::unique_ptr<ImgX_Export> pExport;
    std::shared_ptr<ImgX_Support> pSupport;
};
