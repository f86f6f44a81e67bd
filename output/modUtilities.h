#pragma once
// Shared routines of the program: what the album model, the windows and the printing
// layer use alike and that needs no album tree.

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "output/clsVLFont.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/Picture.h"
#include "platform/imglib/codecs/ISCodecs.h"

class ImgX;
class clsButtonFace;
class QImage;
class QPainter;
class QWidget;

// The desktop work area (screen without the task bar), pixels.
struct WorkAreaRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};
extern WorkAreaRect gWorkArea;
// Whether the mouse is held to a rectangle. Nothing here clips the cursor (the sizing
// handles clamp their drags); the flag is kept for the code that sets it.
extern bool gCursorClipped;
// A delay is running.
extern bool gDelayActive;
// The debug-log switch; nothing in the program sets it.
extern bool gDebugLogOn;
// The global cancel flag: cleared when the progress window starts an operation, set by its
// Cancel button and by a failed print.
extern bool gCancelRequested;
// True while a caption copies in a named format (its format's font setters then do not
// refit the screen font).
extern bool gCopyingCaptionFormat;


// Reads the program graphic fileName from the program's ProgramGraphics folder into image
// (page 1). A missing graphic is told to the user and ends the program; any other failure
// goes to the central error handler.
void LoadProgramImgX(const std::string& fileName, ImgX& image);

// Makes LoadProgramImgX the loader of clsByteArrayImage's program graphics.
void RegisterProgramGraphicLoader();

// The program graphic fileName (with its extension) as a picture object; a missing
// graphic ends the program as LoadProgramImgX does, so it never returns without one.
PictureRef LoadProgramPicture(const std::string& fileName);

// The program graphic fileName (with its extension) decoded straight into the rows place
// gives, 32 bits a pixel as LoadProgramPicture's picture has them, with no image of its own
// between. False on a palette screen, for a graphic of a kind only the image object reads,
// and for a damaged one (what was read is then in the rows): the caller then reads it
// through LoadProgramPicture, which reports a damaged one. A missing graphic ends the
// program as LoadProgramImgX does.
bool ReadProgramGraphicRows(const std::string& fileName, const islib::ISPlaceRows& place);

// The program graphic fileName as drawn: its pixels in 32 bits, read from the file once per
// run and shared by every caller (a QImage shares its pixels until one is changed). A missing
// graphic ends the program as LoadProgramImgX does.
QImage ProgramGraphicImage(const std::string& fileName);

// The same pixels read from the file at each call and kept for no one but the caller: for a
// picture drawn once onto a surface that keeps what is drawn (a dialog's background).
QImage ReadProgramGraphicImage(const std::string& fileName);

// A program graphic read when first drawn: the file is checked when it is named (a missing
// one ends the program there, as for every program graphic), its pixels are read the first
// time Image() is asked for (the pressed and grey faces of most buttons are never drawn).
class DeferredProgramGraphic {
public:
    void Name(const std::string& fileName);
    // ProgramGraphicImage of the named file; null before a name is given.
    const QImage& Image() const;

private:
    std::string fileName_;
    mutable QImage image_;
    mutable bool read_ = false;
};

// Sees the name of every program graphic that is loaded, before it is read (tests record
// what the code loads). Returns the previous observer.
using ProgramGraphicObserver = std::function<void(const std::string& fileName)>;
ProgramGraphicObserver SetProgramGraphicObserver(ProgramGraphicObserver observer);

// The shared 88 x 25 text-button face "Button88X25", made at start-up by LoadButtonFace
// and let go by FreeButtonFace; holders keep it alive as long as they need it.
extern std::shared_ptr<clsButtonFace> gButtonFace;
void LoadButtonFace();
void FreeButtonFace();

// The pixel size a metafile is drawn at. A file that does not exist ends the program as a
// missing program graphic does (callers test that it exists first). A file that cannot be
// read or drawn as a metafile answers False and leaves width and height as they were: a
// damaged picture file is the user's, and is refused, not fatal.
bool TestWMFDimensions(const std::string& path, int32_t& width, int32_t& height);

// True when the printing library answers: its device-context call is made once (before any
// printer is readied its answer means nothing). Never raises.
bool PrintDLLPresent();

// True when the imaging library answers a version text that is not blank.
bool ImgSourcePresent();

// Splits a full path at its last "/": the file name is returned, the folder goes to folder.
// Without a "/" past the first character and before the last, the folder is the whole text
// and the file name is "".
std::string SplitUpFullPath(const std::string& fullPath, std::string& folder);
// The stored form of a picture folder: " " for the program folder, the part below it for a
// folder inside it, otherwise the folder unchanged.
std::string StripAppPath(const std::string& folder);
// The full paths in the file-name text of a multi-select open dialog: one path, or a folder
// and names separated by NULs; at most 50 (further names are dropped). names[1..n] are
// filled (names[0] is unused); n is returned.
int32_t CDlgParseNames(std::vector<std::string>& names, const std::string& fileNameText);
// |value| > 0.0001.
bool IsNotNearZero(double value);

// Copies the thirteen caption-format properties from source to target, each through the
// target's setter, in the order Alignment, BgBlue, BgGreen, BgRed, BgTransparent, FgBlue,
// FgGreen, FgRed, FontBold, FontItalic, FontName, FontSize, Margin. The two may be of any of
// the classes that carry a caption format.
template <class Target, class Source>
void CopyCaptionFormat(Target& target, const Source& source)
{
    target.Alignment(source.Alignment());
    target.BgBlue(source.BgBlue());
    target.BgGreen(source.BgGreen());
    target.BgRed(source.BgRed());
    target.BgTransparent(source.BgTransparent());
    target.FgBlue(source.FgBlue());
    target.FgGreen(source.FgGreen());
    target.FgRed(source.FgRed());
    target.FontBold(source.FontBold());
    target.FontItalic(source.FontItalic());
    target.FontName(source.FontName());
    target.FontSize(source.FontSize());
    target.Margin(source.Margin());
}

// Start-up of the module: no delay running, cursor not clipped, debug log off.
void InitUtilities();
// Lets window events run for the milliseconds (a single-shot timer), or until StopDelay.
// Delays do not nest: one asked for while another runs returns at once.
void Delay(int32_t milliseconds);
void StopDelay();
void ReleaseCursorClip();
// Reads the primary screen's available geometry into gWorkArea.
void GetWorkArea();
// Keeps the window above the others.
void MakeTopmost(QWidget* form);
// Posts a key press of the Windows key code to the window (112 = F1).
void PostKeyDown(QWidget* form, int32_t keyCode);
// Tiles the picture over a width x height area from its top-left corner, cutting the last
// column and row.
void TileBackground(QPainter& target, int32_t width, int32_t height, const QImage& picture);
// Diagnostics of live image objects (ImgX::LiveCount), written to the debug log while it is on.
void ImgXCreated();
void ImgXDestroyed();
// Appends the message to "VLDebug.Log" in the program folder while gDebugLogOn is set.
void DebugLog(const std::string& message);
void DebugOff();

// The font record of the font at the resolution: the record's defaults, weight 700 when
// bold else 400, italic, a character height of Size points (negative height, whole pixels,
// halves to even) and the face name cut to 31 characters.
gdi::LogFont VLFontToLogFont(const clsVLFont& font, double pixelsPerInch);

// The extent of the text on one line in the font (cx across, cy the cell height), measured on
// the context with the font selected; the context's font is put back after. A context that
// refuses the font raises -1 "Failed" ("SelectObject1"), one that refuses its old font back
// the same with "SelectObject2".
gdi::Size APIStrSize(gdi::DeviceContext& dc, const gdi::Font& font, const std::string& text);
gdi::Size APIStrSize(gdi::DeviceContext& dc, const gdi::LogFont& font, const std::string& text);
// The widths in pixels of the first k characters of the text, k = 0..n, measured as
// APIStrSize measures (the same numbers) with the font selected once.
std::vector<int32_t> APIStrPrefixWidths(gdi::DeviceContext& dc, const gdi::LogFont& font, const std::string& text);

// The characters of a UTF-8 text, each as its own bytes (one code point each; a byte that
// starts no valid sequence is a character of its own).
std::vector<std::string> SplitCharacters(const std::string& text);
// The first count characters of the text.
std::string LeftCharacters(const std::string& text, size_t count);

// The lines of a text: a carriage return ends a line and a line feed right after it belongs
// to the break; a line feed elsewhere stays in its line. The text after the last carriage
// return is the last line, so the empty text is one empty line.
std::vector<std::string> SplitLines(const std::string& text);

// A line as it is drawn: every control character left in it (a tab, a line feed that ends no
// line, 0x01, the C1 controls) is a space. No font draws them, and measured as they stand
// they would widen the line and shrink the font fitted to it.
std::string DrawableLine(const std::string& line);

// The font dialog over the shared common dialog for a font description, titled "Choose a
// Font" and opening on the face the printer realises for it and its size: scalable fonts
// only, the chosen size brought into 1..72 and the font made the one the printer realises
// (gVLPrinter's CheckFont). False when the user cancelled (font unchanged).
bool ChooseFontFor(clsVLFont& font);
// The font dialog for an object with FontName, FontSize, FontBold and FontItalic (a
// caption): true and the four set from the printer's font when the user confirmed, false
// and nothing changed on Cancel.
template <class Target>
bool ChooseFont(Target& target)
{
    clsVLFont font;
    font.Name(target.FontName());
    font.Size(target.FontSize());
    font.Bold(target.FontBold());
    font.Italic(target.FontItalic());
    if (!ChooseFontFor(font))
        return false;
    target.FontName(font.Name());
    target.FontSize(static_cast<decltype(target.FontSize())>(font.Size()));
    target.FontBold(font.Bold());
    target.FontItalic(font.Italic());
    return true;
}
