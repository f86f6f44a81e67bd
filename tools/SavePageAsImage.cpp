// The page panel's save button: the page on the canvas written as an image file in one of
// nine types, at a chosen width, through the page renderer.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <mntent.h>
#include <sys/statvfs.h>

#include <cstdio>
#include <cstring>

#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "model/clsPage.h"
#include "model/modPrintJob.h"
#include "output/WindowServices.h"
#include "output/clsCommonDialog.h"
#include "output/clsPrinterInfo.h"
#include "platform/VLError.h"
#include "platform/imglib/codecs/ISFormats.h"
#include "tools/ToolDialogs.h"
#include "tools/ctlPageTool.h"

namespace {


// Flags of the save dialog: ask before overwriting, no read-only box, explorer style, long names.
constexpr int32_t kSaveFlags = 2621446;

// The path lives in a static and is handed out by reference, which is how SetMountTable replaces
// it for later saves.
std::string& MountTable()
{
    static std::string path = "/proc/self/mounts";
    return path;
}

// Starts out empty, and while it is empty WritePageImage uses the page's own renderer.
ctlPageTool::PageImageWriter& Writer()
{
    static ctlPageTool::PageImageWriter writer;
    return writer;
}

bool WritePageImage(clsPage& page, const std::string& file, int32_t width, int32_t type, int32_t quality,
                    double printWidth, double printHeight)
{
    if (Writer())
        return Writer()(page, file, width, type, quality, printWidth, printHeight);
    return page.RenderToFile(file, width, type, quality, printWidth, printHeight);
}

}  // namespace

// The list is built on the first call and kept, so the returned span stays valid. Its order
// matters: the save command uses the dialog's filter index to pick from it, so it must run in the
// same order as the filter.
std::span<const PageExportType> PageExportTypes()
{
    static const std::vector<PageExportType> types = [] {
        std::vector<PageExportType> listed;
        for (const islib::ISImageFormat* f : islib::ISListedFormats())
            listed.push_back({f->description, f->pattern, f->pattern + 2, f->saveType});  // "*.jpg" -> "jpg"
        return listed;
    }();
    return types;
}

// Leaves out the entries for all pictures and all files, since an extra entry would shift the
// filter index away from the matching type.
std::string PageExportFilter()
{
    return islib::ISFileFilter({.allPictures = false, .allFilesPattern = nullptr, .closingBar = true});
}

std::string DefaultPageImageName(int32_t ordinal)
{
    char digits[16];
    // Pads to three digits but never cuts: page 7 gives VLPage007.jpg and page 1234 gives
    // VLPage1234.jpg.
    std::snprintf(digits, sizeof digits, "%03d", ordinal);
    return std::string("VLPage") + digits + ".jpg";
}

std::string WithExtension(const std::string& fileName, const std::string& extension)
{
    const size_t slash = fileName.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = fileName.find_last_of('.');
    // A dot in a folder name does not count: for "a.b/page" the extension is added, giving
    // "a.b/page.jpg", and the folder is left untouched.
    if (dot == std::string::npos || dot < nameStart)
        return fileName + "." + extension;
    // This comparison heeds case, so "page.JPG" with the extension "jpg" comes back as "page.jpg".
    // The save command sees that as a changed name and asks again if such a file exists.
    if (fileName.compare(dot + 1, std::string::npos, extension) == 0)
        return fileName;
    return fileName.substr(0, dot + 1) + extension;
}

// Returns a position counted from 1, like the dialog's filter index, and 0 when the name has no
// extension or one that is not listed. Case is ignored here.
size_t TypedExportIndex(const std::string& fileName)
{
    const QString name = QFileInfo(QString::fromStdString(fileName)).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return 0;
    const QString typed = name.mid(dot + 1);
    const std::span<const PageExportType> types = PageExportTypes();
    for (size_t i = 0; i < types.size(); ++i)
        if (typed.compare(QLatin1String(types[i].extension), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

std::string SavedPageImageMessage(int32_t ordinal, const std::string& fileName)
{
    const QFileInfo file(QString::fromStdString(fileName));
    return "Saved page " + std::to_string(ordinal) + " as an image file in " +
           FolderAsShown(file.absolutePath().toStdString()) + ": " + file.fileName().toStdString();
}

// Tries the read-only flag of the mounted file system first, then its type, so a disc file system
// counts even when it is not flagged. If the mount table cannot be opened, the answer is no and
// the save goes on.
bool IsReadOnlyMedium(const std::string& folder, const std::string& mountTable)
{
    struct statvfs fs {};
    if (statvfs(folder.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY))
        return true;
    // The file system the folder lies on: the mount with the longest matching prefix.
    const std::string path = QFileInfo(QString::fromStdString(folder)).canonicalFilePath().toStdString();
    FILE* mounts = setmntent(mountTable.c_str(), "r");
    if (!mounts)
        return false;
    std::string bestType;
    size_t bestLength = 0;
    while (const mntent* m = getmntent(mounts)) {
        const std::string dir = m->mnt_dir;
        // The character after the prefix must be a slash, so that /mnt/cd does not claim
        // /mnt/cdrom. The root needs its own case, because its name already ends in the slash.
        const bool within = path == dir || (path.rfind(dir, 0) == 0 && (dir == "/" || path[dir.size()] == '/'));
        // At equal length the later entry wins, since a later mount on the same folder hides the
        // earlier one.
        if (within && dir.size() >= bestLength) {
            bestLength = dir.size();
            bestType = m->mnt_type;
        }
    }
    endmntent(mounts);
    return bestType == "iso9660" || bestType == "udf";
}

// Hands back the former path so that the caller can restore it; SetPageImageWriter works the same
// way.
std::string ctlPageTool::SetMountTable(std::string path)
{
    std::string previous = std::move(MountTable());
    MountTable() = std::move(path);
    return previous;
}

ctlPageTool::PageImageWriter ctlPageTool::SetPageImageWriter(PageImageWriter writer)
{
    PageImageWriter previous = std::move(Writer());
    Writer() = std::move(writer);
    return previous;
}

// Asks for everything first, in the order file name, replacement, JPEG quality and width, and
// writes only at the end. A refusal at any question returns before the page is rendered.
void ctlPageTool::cpbuSaveToFile_Click()
{
    Command("cpbuSaveToFile_Click", [&] {
        clsPage& page = *GetPictureWindow().currentPage();
        clsCommonDialog& dialog = *gCommonDialog;
        dialog.DialogTitle = "Save this page to an Image File";
        dialog.Flags = kSaveFlags;
        dialog.Filter = PageExportFilter();
        dialog.FilterIndex = 1;
        dialog.FileName = DefaultPageImageName(page.Ordinal());
        if (!dialog.Accepted(clsCommonDialog::Kind::Save))
            return;
        std::string fileName = dialog.FileName;
        if (fileName.size() < 4)
            return;
        const std::string folder = QFileInfo(QString::fromStdString(fileName)).absolutePath().toStdString();
        if (IsReadOnlyMedium(folder, MountTable())) {
            ShowMessageBox("Velmora Explanation", "You are attempting to save this page to a CD-ROM or another read-only disk,\r\n"
                                                  "which is not writable. Try another folder or disk.");
            return;
        }
        // A typed extension of a listed type is the user's choice of type, as in a desktop save
        // dialog; otherwise the type follows the filter.
        const std::span<const PageExportType> types = PageExportTypes();
        const size_t typedIndex = TypedExportIndex(fileName);
        // A typed type beats the filter. The filter index is held within the list, so an index of
        // 0 picks the first type; both counts start at 1, hence the minus one below.
        const size_t index = typedIndex != 0 ? typedIndex : std::clamp<size_t>(dialog.FilterIndex, 1, types.size());
        const PageExportType& type = types[index - 1];
        const std::string chosen = WithExtension(fileName, type.extension);
        // The dialog asked about the name as typed; a name the extension made is asked here.
        if (chosen != fileName && QFile::exists(QString::fromStdString(chosen)) &&
            !GetToolDialogs().yesNo("Velmora Confirmation",
                                    "The file '" + chosen + "' already exists.\r\nDo you want to replace it?"))
            return;
        fileName = chosen;

        // Stays 0 for every type but JPEG, which alone asks for a quality.
        int32_t quality = 0;
        if (type.exportType == islib::kISJpegSaveType) {
            const std::optional<int32_t> answer = GetToolDialogs().jpegQuality(jpegQuality_);
            if (!answer)
                return;
            quality = *answer;
            // Remembered at once, so the next save offers this quality even if the width question
            // is then cancelled.
            jpegQuality_ = quality;
        }
        const bool portrait = page.IsPortrait();
        const double printWidth = gPrinterInfo->PrintWidth(portrait);
        const double printHeight = gPrinterInfo->PrintHeight(portrait);
        const std::optional<int32_t> width =
            GetToolDialogs().outputWidth(outputWidth_, printWidth / 1440.0, printHeight / 1440.0);
        if (!width)
            return;
        outputWidth_ = *width;

        ProgressInterface& progress = GetProgressWindow();
        progress.startOperation();
        progress.setMessage("Saving page to file.");
        const bool written =
            WritePageImage(page, fileName, outputWidth_, type.exportType, quality, printWidth, printHeight);
        // Ends the progress display whether or not the file was written; only the message after it
        // depends on success.
        progress.endOperation();
        if (written)
            ShowMessageBox("Velmora Explanation", SavedPageImageMessage(page.Ordinal(), fileName),
                           GetPictureWindow().window());
    });
}
