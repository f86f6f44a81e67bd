/*
 * Loads the program's graphics, runs delays that can be interrupted, and measures and splits text
 * for the windows and the printing code. Graphics named by file name go through
 * ProgramGraphicPath, which tells the observer and ends the program when the file is missing; most
 * loaders then try the direct decoder and leave to an ImgX what it does not take. Delay and
 * StopDelay work together through gDelayActive and a pointer to the running event loop. The font
 * routines turn a clsVLFont into a font record, select it into a device context to measure, and
 * put the old font back.
 */
#include "output/modUtilities.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "database/tblSourceImage.h"
#include "frame/FrameServices.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "imaging/ImgX.h"
#include "imaging/ImgX_Buffer.h"
#include "imaging/ImgX_Export.h"
#include "imaging/ImgX_Import.h"
#include "imaging/ImgX_Support.h"
#include "imaging/clsByteArrayImage.h"
#include "output/clsCommonDialog.h"
#include "output/clsVLPrinter.h"
#include "output/modPrinting.h"
#include "output/modWin32api.h"
#include "output/clsButtonFace.h"
#include "platform/SystemInfo.h"
#include "platform/imglib/ISInfo.h"
#include "platform/print/VLPrint.h"

WorkAreaRect gWorkArea;
bool gCursorClipped = false;
bool gDelayActive = false;
bool gDebugLogOn = false;
bool gCancelRequested = false;
bool gCopyingCaptionFormat = false;
std::shared_ptr<clsButtonFace> gButtonFace;

namespace {

// Points at the event loop on Delay's stack while a delay runs and is null otherwise; StopDelay
// ends the wait through it.
QEventLoop* gDelayLoop = nullptr;

constexpr int32_t kMaxDialogNames = 50;

// Windows virtual-key codes the program posts, as Qt keys.
int QtKeyFor(int32_t keyCode)
{
    // Function keys need shifting: 115 gives Key_F1 + 3, which is F4. Letters and digits have the
    // same value in both sets (A is 65), so they pass unchanged.
    if (keyCode >= 112 && keyCode <= 123)
        return Qt::Key_F1 + (keyCode - 112);
    return keyCode;
}


// A file the program cannot run without is gone: say so and end.
void EndForMissingGraphic(const std::string& path)
{
    ShowMessageBox("Velmora Error Message",
                   "The graphic file '" + path + "' is required for "
                   "this program to run, but it is not present. Re-install the program to restore it.");
    if (GetFrameServices().endProgram)
        GetFrameServices().endProgram();
    // Reached when the endProgram hook is unset or returns; without it the callers would go on to
    // read a file that is not there.
    EndProcessAtOnce(1);
}

ProgramGraphicObserver& Observer()
{
    static ProgramGraphicObserver observer;
    return observer;
}

// The full path of a program graphic that exists; a missing one ends the program.
std::string ProgramGraphicPath(const std::string& fileName)
{
    // The observer hears the name before the file is looked for, so a missing graphic is reported
    // to it too.
    if (Observer())
        Observer()(fileName);
    const std::string path = ProgramFolder() + "/ProgramGraphics/" + fileName;
    if (!FileExists(path))
        EndForMissingGraphic(path);
    return path;
}

}  // namespace

ProgramGraphicObserver SetProgramGraphicObserver(ProgramGraphicObserver observer)
{
    // The old observer is handed back so that the caller can put it in place again afterwards.
    return std::exchange(Observer(), std::move(observer));
}

void LoadProgramImgX(const std::string& fileName, ImgX& image)
{
    Traced("modUtilities.LoadProgramImgX", [&] { image.Import().FromFile(ProgramGraphicPath(fileName), 1, ""); });
}

namespace {

// The graphic file at path decoded straight into the rows place gives (islib::ISReadRGB32).
bool ReadGraphicRows(const std::string& path, const islib::ISPlaceRows& place)
{
    const std::unique_ptr<islib::ISSource> file = islib::ISSource::OpenFile(path);
    return file && islib::ISReadRGB32(file->All(), place);
}

// The graphic file at path decoded straight into a 32-bit image; a null image for a file the
// direct reader does not take, which the image object then reads (and reports when damaged).
QImage ReadGraphicRGB32(const std::string& path)
{
    const std::unique_ptr<islib::ISSource> file = islib::ISSource::OpenFile(path);
    return file ? islib::ISReadRGB32Image(file->All()) : QImage();
}

QImage ReadGraphicFile(const std::string& path)
{
    if (QImage direct = ReadGraphicRGB32(path); !direct.isNull())
        return direct;
    ImgX image;
    image.Import().FromFile(path, 1, "");
    // The image object ends with this function, and convertToFormat returns shared pixels when the
    // format already matches, so the copy gives the result pixels of its own.
    return image.f_GetBuffer().DIB().copy().convertToFormat(QImage::Format_RGB32);
}

} // namespace

PictureRef LoadProgramPicture(const std::string& fileName)
{
    return Traced("modUtilities.LoadProgramPicture", [&] {
        const std::string path = ProgramGraphicPath(fileName);
        // A palette screen shows a picture through a palette made for it, which only the
        // image object makes.
        if (ScreenBitsPerPixel() > 8)
            if (QImage direct = ReadGraphicRGB32(path); !direct.isNull())
                return ScreenBitmapPicture(std::move(direct));
        ImgX image;
        image.Import().FromFile(path, 1, "");
        return image.Export().ToPicture();
    });
}

bool ReadProgramGraphicRows(const std::string& fileName, const islib::ISPlaceRows& place)
{
    return Traced("modUtilities.ReadProgramGraphicRows", [&] {
        const std::string path = ProgramGraphicPath(fileName);
        // The screen depth is tested first, so on a palette screen the caller's rows are never
        // asked for. The file check above still runs there, and a missing graphic ends the program
        // at any depth.
        return ScreenBitsPerPixel() > 8 && ReadGraphicRows(path, place);
    });
}

QImage ProgramGraphicImage(const std::string& fileName)
{
    return Traced("modUtilities.ProgramGraphicImage", [&] {
        // Keyed by full path and kept until the program ends. The path is resolved before the
        // lookup, so the observer is told and the file is checked on each call, even when the
        // pixels are already held.
        static std::unordered_map<std::string, QImage> read;
        const std::string path = ProgramGraphicPath(fileName);
        auto found = read.find(path);
        // The file is read before anything is inserted, so a read that throws leaves no entry and
        // the next call tries again.
        if (found == read.end())
            found = read.emplace(path, ReadGraphicFile(path)).first;
        return found->second;
    });
}

QImage ReadProgramGraphicImage(const std::string& fileName)
{
    return Traced("modUtilities.ReadProgramGraphicImage", [&] { return ReadGraphicFile(ProgramGraphicPath(fileName)); });
}

void DeferredProgramGraphic::Name(const std::string& fileName)
{
    // Called for its check and its observer only; the path is not kept. ProgramGraphicImage
    // resolves it again at the first Image(), so the observer hears the name at both moments.
    ProgramGraphicPath(fileName);
    fileName_ = fileName;
    // Dropping the old pixels and the flag lets one object be named again without showing its
    // former picture.
    image_ = QImage();
    read_ = false;
}

const QImage& DeferredProgramGraphic::Image() const
{
    // The flag, not a null test of the image, decides: a read that gave a null image is not
    // repeated at each draw, while one that threw leaves the flag down and is tried again.
    if (!read_ && !fileName_.empty()) {
        image_ = ProgramGraphicImage(fileName_);
        read_ = true;
    }
    return image_;
}

void LoadButtonFace()
{
    // The face goes into the global only once loaded; if Load throws, gButtonFace keeps what it
    // had.
    auto face = std::make_shared<clsButtonFace>();
    face->Load("Button88X25");
    gButtonFace = std::move(face);
}

void FreeButtonFace()
{
    gButtonFace.reset();
}

void RegisterProgramGraphicLoader()
{
    // The imaging class receives the loader as a callback, so it can ask for program graphics
    // without calling this module by name.
    clsByteArrayImage::SetProgramGraphicLoader(LoadProgramImgX);
}

bool TestWMFDimensions(const std::string& path, int32_t& width, int32_t& height)
{
    return Traced("modUtilities.TestWMFDimensions", [&] {
        if (!FileExists(path))
            EndForMissingGraphic(path);
        ImgX image;
        // Only a VLError from the import means an unreadable picture; other exceptions pass on to
        // the caller.
        try {
            image.Import().FromFile(path, 1, "");
        } catch (const VLError&) {
            return false;
        }
        width = image.Width();
        height = image.Height();
        return true;
    });
}

bool PrintDLLPresent()
{
    try {
        vlprint::VLPrinterDC();
        return true;
    } catch (...) {
        return false;
    }
}

bool ImgSourcePresent()
{
    try {
        ImgX image;
        const std::string version = image.Support().ImgSourceVersion();
        // A text of spaces and tabs alone counts as no version.
        return version.find_first_not_of(" \t") != std::string::npos;
    } catch (...) {
        return false;
    }
}

std::string SplitUpFullPath(const std::string& fullPath, std::string& folder)
{
    return Traced("modUtilities.SplitUpFullPath", [&] {
        // Set first, so the early return below already leaves the whole text in folder. The two
        // arguments must be different strings, because folder is written again before the name is
        // cut from fullPath.
        folder = fullPath;
        const size_t p = fullPath.rfind('/');
        // "/a/b.jpg" splits into "/a" and "b.jpg". "/b.jpg" (slash at 0) and "a/" (nothing after
        // the slash) are not split.
        if (p == std::string::npos || p == 0 || p + 1 >= fullPath.size())
            return std::string();
        folder = fullPath.substr(0, p);
        return fullPath.substr(p + 1);
    });
}

std::string StripAppPath(const std::string& folder)
{
    return SourceImageStoredPath(folder);
}

int32_t CDlgParseNames(std::vector<std::string>& names, const std::string& fileNameText)
{
    return Traced("modDialog.CDlgParseNames", [&] {
        names.assign(1, std::string());
        size_t nul = fileNameText.find('\0');
        if (nul == std::string::npos) {
            names.push_back(fileNameText);
            return int32_t{1};
        }
        // The text before the first NUL is the folder. "/pics", NUL, "a.jpg", NUL, "b.jpg" fills
        // names[1] with "/pics/a.jpg" and names[2] with "/pics/b.jpg", and 2 is returned.
        const std::string prefix = fileNameText.substr(0, nul) + "/";
        for (int32_t n = 0; n < kMaxDialogNames; ++n) {
            const size_t next = fileNameText.find('\0', nul + 1);
            if (next == std::string::npos) {
                names.push_back(prefix + fileNameText.substr(nul + 1));
                break;
            }
            names.push_back(prefix + fileNameText.substr(nul + 1, next - nul - 1));
            nul = next;
        }
        return static_cast<int32_t>(names.size() - 1);
    });
}

bool IsNotNearZero(double value)
{
    return std::fabs(value) > 0.0001;
}

void InitUtilities()
{
    StopDelay();
    gCursorClipped = false;
    DebugOff();
}

void Delay(int32_t milliseconds)
{
    // Without an application object no event loop can run, so the call returns at once without
    // waiting.
    if (gDelayActive || !QCoreApplication::instance())
        return;
    gDelayActive = true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // The timer ends the delay through StopDelay, the same way an early stop does, so the flag and
    // the loop are handled in one place.
    QObject::connect(&timer, &QTimer::timeout, [] { StopDelay(); });
    gDelayLoop = &loop;
    timer.start(std::max(milliseconds, 0));
    // A quit has no effect on a loop that is not yet running, so the loop is entered only while
    // the delay still stands.
    if (gDelayActive)
        loop.exec();
    // The loop is destroyed on return; a pointer left behind would let a later StopDelay call into
    // a dead object.
    gDelayLoop = nullptr;
}

void StopDelay()
{
    gDelayActive = false;
    if (gDelayLoop)
        gDelayLoop->quit();
}

void ReleaseCursorClip()
{
    gCursorClipped = false;
}

void GetWorkArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // QRect's right() and bottom() are the last pixel inside, so one is added to get the edge just
    // past it: 1920 pixels from 0 have right() 1919 and Right 1920. Without a screen gWorkArea
    // keeps its earlier values.
    gWorkArea = WorkAreaRect{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
}

void MakeTopmost(QWidget* form)
{
    // Changing a window flag hides a widget that is showing, so its state is noted first and only
    // a form that was visible is shown again.
    const bool shown = form->isVisible();
    form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (shown)
        form->show();
}

void PostKeyDown(QWidget* form, int32_t keyCode)
{
    // The event queue owns the event and deletes it after delivery, so it must come from new. The
    // call returns before the form has seen the key.
    QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyPress, QtKeyFor(keyCode), Qt::NoModifier));
}

void TileBackground(QPainter& target, int32_t width, int32_t height, const QImage& picture)
{
    // A null picture is 0 pixels high and wide, so the loops below would never advance.
    if (picture.isNull())
        return;
    for (int32_t y = 0; y < height; y += picture.height()) {
        const int32_t h = std::min(picture.height(), height - y);
        for (int32_t x = 0; x < width; x += picture.width()) {
            // An area 250 wide with a picture 100 wide gets tiles of 100, 100 and 50.
            const int32_t w = std::min(picture.width(), width - x);
            target.drawImage(QPoint(x, y), picture, QRect(0, 0, w, h));
        }
    }
}

void ImgXCreated()
{
    DebugLog("ImgX created. Count = " + std::to_string(ImgX::LiveCount()));
}

void ImgXDestroyed()
{
    DebugLog("ImgX destroyed. Count = " + std::to_string(ImgX::LiveCount()));
}

void DebugLog(const std::string& message)
{
    if (!gDebugLogOn)
        return;
    // The file is opened for each message and closed when this function ends, so every entry is
    // written out before the program goes on. If it cannot be opened the message is dropped
    // without an error.
    QFile log(QString::fromStdString(ProgramFolder() + "/VLDebug.Log"));
    if (!log.open(QIODevice::Append | QIODevice::WriteOnly))
        return;
    const std::string entry = "\r\n\r\n" + DateTimeStamp(QDateTime::currentDateTime()) + "\r\n" + message;
    log.write(entry.data(), static_cast<qint64>(entry.size()));
}

void DebugOff()
{
    gDebugLogOn = false;
}

gdi::LogFont VLFontToLogFont(const clsVLFont& font, double pixelsPerInch)
{
    return Traced("modUtilities.VLFontToLogFont", [&] {
        gdi::LogFont lf;
        InitLogFont(lf);
        lf.italic = font.Italic() ? 1 : 0;
        lf.weight = font.Bold() ? 700 : 400;
        // A negative height asks for the height of the characters, a positive one for that of the
        // whole cell. 10 points at 96 pixels per inch is 13.33, so the height is -13.
        lf.height = -RoundToLong(font.Size() / 72.0 * pixelsPerInch);
        // At most 31 characters of the face, whole characters only.
        const QString face = QString::fromStdString(font.Name());
        lf.faceName = face.left(31).toStdString();
        return lf;
    });
}

gdi::Size APIStrSize(gdi::DeviceContext& dc, const gdi::Font& font, const std::string& text)
{
    return Traced("modUtilities.APIStrSize", [&] {
        const gdi::Font old = SelectFont(dc, font, "SelectObject1");
        const gdi::Size size = dc.getTextExtent(text);
        SelectFont(dc, old, "SelectObject2");
        return size;
    });
}

gdi::Size APIStrSize(gdi::DeviceContext& dc, const gdi::LogFont& font, const std::string& text)
{
    // Makes a new font at each call; code that measures many texts in one font can create the
    // gdi::Font once and use the other overload.
    return APIStrSize(dc, gdi::Font::fromLogFont(font), text);
}

std::vector<int32_t> APIStrPrefixWidths(gdi::DeviceContext& dc, const gdi::LogFont& font, const std::string& text)
{
    return Traced("modUtilities.APIStrSize", [&] {
        const gdi::Font old = SelectFont(dc, gdi::Font::fromLogFont(font), "SelectObject1");
        std::vector<int32_t> widths = dc.getPrefixExtents(text);
        SelectFont(dc, old, "SelectObject2");
        return widths;
    });
}

std::vector<std::string> SplitCharacters(const std::string& text)
{
    std::vector<std::string> chars;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The top bits of the first byte give the length: 110 means 2, 1110 means 3, 11110 means
        // 4. 0xE2 shifted right by 4 is 0xE, so three bytes are expected. A continuation byte
        // found here counts as 1.
        size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        for (size_t k = 1; k < n; ++k) {
            // A sequence that is cut short or broken gives up only its first byte, and the next
            // byte starts afresh: 0xE2 0x41 becomes two pieces. No byte is lost, so the pieces
            // joined give the text again.
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                n = 1;
                break;
            }
        }
        chars.push_back(text.substr(i, n));
        i += n;
    }
    return chars;
}

std::string LeftCharacters(const std::string& text, size_t count)
{
    std::string left;
    for (const std::string& c : SplitCharacters(text)) {
        // The count is tested before it is lowered, so 0 stops at once with an empty result and
        // the wrapped value is never used. A count beyond the end gives the whole text.
        if (count-- == 0)
            break;
        left += c;
    }
    return left;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        // "a", CR, LF, "b" gives two lines. Two carriage returns in a row are two breaks, with an
        // empty line between them.
        if (text[i] == '\r') {
            lines.push_back(line);
            line.clear();
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += text[i];
        }
    }
    lines.push_back(line);
    return lines;
}

std::string DrawableLine(const std::string& line)
{
    std::string drawn;
    drawn.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c < 0x20 || c == 0x7F) {
            // The C1 controls U+0080 to U+009F are 0xC2 and a byte from 0x80 to 0x9F in UTF-8. The
            // pair becomes one space and its second byte is skipped; 0xC2 0xA0, the no-break
            // space, is kept.
            drawn += ' ';
        } else if (c == 0xC2 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(line[i + 1]) <= 0x9F) {
            drawn += ' ';
            ++i;
        } else {
            drawn += line[i];
        }
    }
    return drawn;
}

bool ChooseFontFor(clsVLFont& font)
{
    return Traced("modUtilities.ChooseFont", [&] {
        // This is the dialog object shared by the program, so each property used here is set anew
        // before it opens. Both gCommonDialog and gVLPrinter must exist by now.
        clsCommonDialog& dialog = *gCommonDialog;
        dialog.DialogTitle = "Choose a Font";
        // The dialog lists the faces there are: it opens on the face the printer makes of the
        // font's name ("Arial" is printed in a metric twin), which is the name a caption keeps.
        clsVLFont shown = font;
        // The check works on a copy, and only the face name is taken from it; size, bold and
        // italic come from the caller's font.
        gVLPrinter->CheckFont(shown);
        dialog.FontName = shown.Name();
        dialog.FontSize = font.Size();
        dialog.FontBold = font.Bold();
        dialog.FontItalic = font.Italic();
        dialog.Flags = 0x50003;  // screen and printer fonts, scalable only, must exist
        if (!dialog.Accepted(clsCommonDialog::Kind::Font))
            return false;
        clsVLFont chosen;
        chosen.Name(dialog.FontName);
        // The size is limited before the printer check, so CheckFont sees the final one: 0.5
        // becomes 1 and 100 becomes 72.
        chosen.Size(std::clamp(dialog.FontSize, 1.0, 72.0));
        chosen.Bold(dialog.FontBold);
        chosen.Italic(dialog.FontItalic);
        gVLPrinter->CheckFont(chosen);
        // Assigned last, so a cancelled dialog or an exception from the check leaves the caller's
        // font as it was.
        font = chosen;
        return true;
    });
}
