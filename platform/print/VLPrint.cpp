/*
 * Finds the installed printers, readies one of them with its stored settings, and carries a
 * document from StartDoc through its pages to a print queue, a PDF file or an image. Each lookup
 * by name goes through one merged list, which is either the test printers or the print system's
 * queues followed by the PDF printer. Readying builds a single shared object that holds the
 * printer, its device context and the state of the open document, and the setup and document calls
 * work on that object. A change of settings must be followed by bringing the context up to date,
 * and settings cannot be changed while a document is open.
 */
#include "platform/print/VLPrint.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>

#include "platform/print/PdfSetupDialog.h"
#include "platform/print/PrinterSettings.h"

namespace vlprint {

namespace {

// How a printer prints: through a print queue, into PDF files in a folder, or (test
// printers) onto images.
enum class Kind { Queue, File, Image };

// An installed printer as callers see it, with what is needed to print to it. For a queue dpi
// stays 0, because its resolution is taken from the printer object; for a test printer 0 stands
// for a driver that reports none.
struct Source {
    InstalledPrinter entry;
    Kind kind = Kind::File;
    int32_t dpi = kPdfResolution;
    bool usable = true;
};

struct Registry {
    // Once set, this list replaces the real printers even when it is empty, which is how a machine
    // without printers is played.
    std::optional<std::vector<TestPrinter>> testPrinters;
    std::string testDefault;
    // Empty until the current printer is first asked for or chosen, and emptied again when the
    // list of printers is switched.
    std::optional<InstalledPrinter> current;
};

Registry& Printers()
{
    static Registry registry;
    return registry;
}

Source PdfPrinter()
{
    return Source{InstalledPrinter{kPdfPrinterName, kPdfDriverName}, Kind::File, kPdfResolution, true};
}

// The print system is reached through the GUI application's platform plugins.
bool PrintSystemReachable()
{
    // False as well before the application object exists, since the cast of a null instance gives
    // null.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// What the print system said of its queues. Each question to it is a round trip to the print
// server, and start-up alone asks a few dozen times (the start-up checks, the stored printer,
// the system default), so one answer stands for a short while: a queue added or removed shows
// at the next question after that.
struct QueueAnswer {
    std::vector<Source> queues;
    std::string defaultName;
    // Stamped when the answer is in, not when the question was sent, so a slow server does not use
    // up the answer's life.
    std::chrono::steady_clock::time_point taken;
};

// An answer taken at 10.0 s still serves at 11.5 s; a question at 12.1 s goes to the print system
// again.
constexpr auto kQueueAnswerLife = std::chrono::seconds(2);

// The queues are read from CUPS itself, named as Qt Print Support names them (queue, or
// queue/instance), so the first answer can be asked for on a worker while the program starts;
// Qt Print Support, and its plugin, are loaded only to print. Where CUPS cannot be loaded, Qt
// Print Support answers.
struct CupsCalls {
    // The types come from the CUPS header but the functions are looked up at run time, so the
    // program also starts where the library is absent.
    decltype(&cupsGetDests2) getDests = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
    decltype(&cupsGetOption) getOption = nullptr;
};

// The library is loaded at the first call and the outcome kept, a failure too, so it is not tried
// again. All three functions must be found, or the answer is null and the caller falls back to Qt.
// The library stays loaded because the pointers lead into it.
const CupsCalls* Cups()
{
    static const std::optional<CupsCalls> calls = []() -> std::optional<CupsCalls> {
        void* lib = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (lib == nullptr)
            return std::nullopt;
        CupsCalls c;
        c.getDests = reinterpret_cast<decltype(&cupsGetDests2)>(dlsym(lib, "cupsGetDests2"));
        c.freeDests = reinterpret_cast<decltype(&cupsFreeDests)>(dlsym(lib, "cupsFreeDests"));
        c.getOption = reinterpret_cast<decltype(&cupsGetOption)>(dlsym(lib, "cupsGetOption"));
        if (c.getDests == nullptr || c.freeDests == nullptr || c.getOption == nullptr)
            return std::nullopt;
        return c;
    }();
    return calls ? &*calls : nullptr;
}

// Asks afresh, without looking at any stored answer, and touches none of the shared state except
// the loaded CUPS functions, so it can run on the worker or on the calling thread.
QueueAnswer AskPrintSystem()
{
    QueueAnswer answer;
    if (const CupsCalls* cups = Cups()) {
        cups_dest_t* dests = nullptr;
        const int count = cups->getDests(CUPS_HTTP_DEFAULT, &dests);
        for (int i = 0; i < count; ++i) {
            const cups_dest_t& d = dests[i];
            std::string name = d.name != nullptr ? d.name : "";
            // A queue "office" with an instance "duplex" becomes "office/duplex", the form in
            // which Qt is later asked for it.
            if (d.instance != nullptr)
                name += std::string("/") + d.instance;
            // The option may be missing, and the driver name is then empty.
            const char* model = cups->getOption("printer-make-and-model", d.num_options, d.options);
            answer.queues.push_back(Source{InstalledPrinter{name, model != nullptr ? model : ""}, Kind::Queue, 0, true});
            if (d.is_default)
                answer.defaultName = name;
        }
        // The names have been copied into strings by now; the pointers read in the loop end with
        // this call.
        cups->freeDests(count, dests);
    } else if (PrintSystemReachable()) {
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
            answer.queues.push_back(Source{
                InstalledPrinter{info.printerName().toStdString(), info.makeAndModel().toStdString()}, Kind::Queue, 0,
                true});
        answer.defaultName = QPrinterInfo::defaultPrinterName().toStdString();
    }
    answer.taken = std::chrono::steady_clock::now();
    return answer;
}

// Holds the worker's answer from the moment it is asked for until SystemQueues takes it; get()
// leaves the future invalid again.
std::future<QueueAnswer>& AnswerOnTheWay()
{
    static std::future<QueueAnswer> pending;
    return pending;
}

// Takes the worker's answer first, waiting for it if need be, and only then looks at its age, so
// an answer that lay unclaimed for more than two seconds is asked for anew. The reference is to
// the one stored answer, whose content a later call may replace.
const QueueAnswer& SystemQueues()
{
    static std::optional<QueueAnswer> answer;
    if (AnswerOnTheWay().valid())
        answer = AnswerOnTheWay().get();
    if (!answer || std::chrono::steady_clock::now() - answer->taken > kQueueAnswerLife)
        answer = AskPrintSystem();
    return *answer;
}

// A test printer bearing the PDF printer's name becomes the real PDF printer, and its other fields
// are ignored. Without a GUI application the list is the PDF printer alone.
std::vector<Source> Sources()
{
    std::vector<Source> sources;
    if (const auto& test = Printers().testPrinters) {
        for (const TestPrinter& p : *test)
            sources.push_back(p.deviceName == kPdfPrinterName
                                  ? PdfPrinter()
                                  : Source{InstalledPrinter{p.deviceName, p.driverName},
                                           p.drawsOnImages ? Kind::Image : Kind::File, p.dpi, p.usable});
        return sources;
    }
    if (PrintSystemReachable())
        sources = SystemQueues().queues;
    sources.push_back(PdfPrinter());
    return sources;
}

// The comparison is exact, the first match wins, and the result is a copy that outlives the list
// it came from.
std::optional<Source> FindSource(const std::string& deviceName)
{
    for (Source& s : Sources())
        if (s.entry.deviceName == deviceName)
            return s;
    return std::nullopt;
}

// The user's documents folder, or the home folder where there is none.
std::string DefaultOutputFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt can name a documents folder that does not exist on disk, hence the look at the disk.
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents.toStdString();
    return QDir::homePath().toStdString();
}

// The printer a library readies, with its open document.
struct ReadyPrinter {
    Source source;
    // Turns null by itself when the widget is destroyed, so a later dialog opens without a parent
    // instead of with a dangling one.
    QPointer<QWidget> owner;
    std::string settingsPath;
    std::string outputFolder;
    // The order of these three members matters: they are destroyed from the last to the first, so
    // the context goes before the image or printer it paints on.
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<QImage> image;             // the page of a printer drawing on images
    std::unique_ptr<gdi::DeviceContext> dc;
    bool inDocument = false;
    bool pageOpen = false;
    // Tells the first page from later ones, and an empty document from one with pages.
    int32_t pagesStarted = 0;
    // Set only while a PDF is being written; whatever file it names is deleted when the document
    // is dropped.
    std::string documentPath;
    std::string documentName;
};

std::unique_ptr<ReadyPrinter>& Ready()
{
    static std::unique_ptr<ReadyPrinter> ready;
    return ready;
}

// A test printer of resolution 0 reports 0 pixels per inch, as a broken driver would; its
// pages are laid out at this resolution.
constexpr int32_t kBrokenDriverResolution = 72;

int32_t gJobNumber = 0;
// Kept outside the readied printer, so it can still be asked for after the printer was released.
std::string gLastDocumentPath;
std::vector<PrintedPage> gPrintedPages;

// Letter at 600 dpi with quarter-inch margins gives a full page of 5100 by 6600 pixels and a
// printable area of 4800 by 6300 starting at 150, 150.
gdi::PageGeometry GeometryOf(const QPrinter& printer)
{
    const int dpi = printer.resolution();
    const QPageLayout layout = printer.pageLayout();
    const QRect full = layout.fullRectPixels(dpi);
    const QRect paint = layout.paintRectPixels(dpi);
    return gdi::PageGeometry{full.width(), full.height(), paint.x(), paint.y(), paint.width(), paint.height(), dpi, dpi};
}

std::unique_ptr<QPrinter> MakePrinter(const Source& source)
{
    if (source.kind == Kind::Queue) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(source.entry.deviceName));
        // The queue may have been removed since it was listed.
        if (info.isNull())
            return nullptr;
        auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        return printer->isValid() ? std::move(printer) : nullptr;
    }
    // An image printer gets a PDF printer object too, but only for its page layout; its pages are
    // never painted through it.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setCreator(QStringLiteral("VLPA"));
    PrinterSettings defaults;
    // Test printers keep one sheet whatever the locale, so that tests see one geometry.
    defaults.paper = source.entry.deviceName == kPdfPrinterName ? LocalePaper() : "Letter";
    // A layout in pixels needs a resolution above 0; ReportedGeometry puts the 0 back for the
    // callers.
    defaults.resolution = source.dpi > 0 ? source.dpi : kBrokenDriverResolution;
    defaults.marginLeft = defaults.marginTop = defaults.marginRight = defaults.marginBottom = 0.25;
    ApplySettings(*printer, defaults);
    return printer;
}

// The kind has to be checked along with the dpi, since queues carry 0 there as well and would
// otherwise all report 0 pixels per inch.
gdi::PageGeometry ReportedGeometry(const ReadyPrinter& ready)
{
    gdi::PageGeometry page = GeometryOf(*ready.printer);
    if (ready.source.kind != Kind::Queue && ready.source.dpi == 0)
        page.dpiX = page.dpiY = 0;
    return page;
}

// Brings the context in line with the printer's present layout, creating it the first time. A
// context on a printer object is kept, so pointers from VLPrinterDC stay good; an image context is
// replaced when the printable size changes, as when 4800 by 6300 turns to 6300 by 4800, and must
// then be fetched again.
void FollowPrinter(ReadyPrinter& ready)
{
    if (ready.source.kind == Kind::Image) {
        const gdi::PageGeometry page = ReportedGeometry(ready);
        // At least one pixel each way, because a QImage without an area is null and cannot be
        // painted on.
        const QSize size(std::max(page.printableWidth, 1), std::max(page.printableHeight, 1));
        if (ready.dc && ready.image->size() == size) {
            ready.dc->setPageGeometry(page);
            return;
        }
        // The context paints on the old image, so it has to go before the image is replaced.
        ready.dc.reset();
        ready.image = std::make_unique<QImage>(size, QImage::Format_RGB32);
        ready.image->fill(Qt::white);
        // Inches to metres: 600 dpi becomes 600 / 0.0254, rounded to 23622 dots per metre.
        ready.image->setDotsPerMeterX(int(std::lround(page.dpiX / 0.0254)));
        ready.image->setDotsPerMeterY(int(std::lround(page.dpiY / 0.0254)));
        ready.dc = std::make_unique<gdi::DeviceContext>(*ready.image);
        ready.dc->setPageGeometry(page);
        return;
    }
    if (!ready.dc)
        ready.dc = gdi::DeviceContext::createDeferred(*ready.printer, ReportedGeometry(ready));
    else
        ready.dc->setPageGeometry(ReportedGeometry(ready));
}

PrinterSettings CurrentSettings(const ReadyPrinter& ready)
{
    PrinterSettings s = SettingsOf(*ready.printer);
    // The readied object holds a folder for a queue too, but it has no meaning there and is kept
    // out of the settings.
    if (ready.source.kind != Kind::Queue)
        s.outputFolder = ready.outputFolder;
    return s;
}

std::string& SettingsFailure()
{
    static std::string why;
    return why;
}

// The old reason is cleared first, so that it does not outlive a later success. Without a settings
// path nothing is written, and that does not count as a failure.
void SaveSettings(const ReadyPrinter& ready)
{
    SettingsFailure().clear();
    if (!ready.settingsPath.empty())
        WritePrinterSettings(ready.settingsPath, CurrentSettings(ready), &SettingsFailure());
}

// The gate of the document calls: null unless the context is the very one the readied printer
// owns.
ReadyPrinter* DocumentPrinter(gdi::DeviceContext* dc)
{
    ReadyPrinter* ready = Ready().get();
    return ready && dc && ready->dc.get() == dc ? ready : nullptr;
}

// A file name free in the folder for the document, taken at once so that no other writer
// gets it: "<name>.pdf", else "<name> (2).pdf", "<name> (3).pdf", ... Empty when the
// folder cannot take a file.
std::string ReserveDocumentFile(const std::string& folder, std::string name)
{
    // A slash would be taken for a folder: "Plan 3/4" becomes "Plan 3_4". A null character would
    // cut the name short.
    std::replace(name.begin(), name.end(), '/', '_');
    std::erase(name, '\0');
    if (name.empty())
        name = "Document";
    const QDir dir(QString::fromStdString(folder));
    // An empty folder name is refused here because QDir would take it for the current directory.
    if (folder.empty() || !dir.exists())
        return {};
    for (int n = 1; n < 10000; ++n) {
        const QString fileName = QString::fromStdString(name) + (n == 1 ? QString() : QStringLiteral(" (%1)").arg(n)) +
                                 QStringLiteral(".pdf");
        const QString path = dir.filePath(fileName);
        QFile file(path);
        // NewOnly makes creation fail when the file exists, so the check and the claim are one
        // step. The empty file left behind holds the name until the PDF is written over it.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path.toStdString();
        // The open failed though the name is free, so the cause lies in the folder and another
        // number would not help.
        if (!QFileInfo::exists(path))
            return {};
    }
    return {};
}

// A PDF writer that could not write every byte leaves no end-of-file marker behind.
bool PdfComplete(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() < 16)
        return false;
    // The marker stands at the very end, so the last 1024 bytes are enough: a file of 5000 bytes
    // is read from 3976, a shorter one than 1024 from its start.
    file.seek(std::max<qint64>(0, file.size() - 1024));
    return file.readAll().contains("%%EOF");
}

// Does nothing without a path, so it can be called for queues and images as well.
void DropDocumentFile(ReadyPrinter& ready)
{
    if (!ready.documentPath.empty())
        QFile::remove(QString::fromStdString(ready.documentPath));
    ready.documentPath.clear();
}

// Leaves documentPath alone; the caller decides whether that file is kept or dropped.
void CloseDocument(ReadyPrinter& ready)
{
    ready.inDocument = false;
    ready.pageOpen = false;
    ready.pagesStarted = 0;
}

} // namespace

// ------------------------------------------------------------------ installed printers

void BeginAskingPrintSystem()
{
    // A second call while an answer is pending must not replace the future, as that would wait for
    // the first worker to finish.
    if (!AnswerOnTheWay().valid())
        AnswerOnTheWay() = std::async(std::launch::async, AskPrintSystem);
}

bool PrinterInstalled()
{
    if (const auto& test = Printers().testPrinters)
        return !test->empty();
    return true;
}

std::vector<InstalledPrinter> InstalledPrinters()
{
    std::vector<InstalledPrinter> list;
    for (const Source& s : Sources())
        list.push_back(s.entry);
    return list;
}

std::string SystemDefaultPrinterName()
{
    if (Printers().testPrinters)
        return Printers().testDefault;
    if (PrintSystemReachable()) {
        const std::string& name = SystemQueues().defaultName;
        if (!name.empty() && FindSource(name))
            return name;
    }
    return kPdfPrinterName;
}

// The choice is remembered, so a later change of the system default does not move it. With no
// printers at all the result is an empty entry, which is not remembered, and the next call looks
// again.
InstalledPrinter CurrentSystemPrinter()
{
    Registry& r = Printers();
    if (!r.current) {
        const std::vector<Source> sources = Sources();
        if (const auto def = FindSource(SystemDefaultPrinterName()))
            r.current = def->entry;
        else if (!sources.empty())
            r.current = sources.front().entry;
        else
            return {};
    }
    return *r.current;
}

bool SetCurrentSystemPrinter(const std::string& deviceName)
{
    const auto source = FindSource(deviceName);
    if (!source)
        return false;
    Printers().current = source->entry;
    return true;
}

void UseTestPrinters(std::vector<TestPrinter> printers, std::string defaultName)
{
    // Released first, so that an open document is aborted before the list changes.
    VLReleasePrinter();
    Printers().testPrinters = std::move(printers);
    Printers().testDefault = std::move(defaultName);
    Printers().current.reset();
    gPrintedPages.clear();
}

void UseSystemPrinters()
{
    VLReleasePrinter();
    Printers().testPrinters.reset();
    Printers().testDefault.clear();
    Printers().current.reset();
}

// ------------------------------------------------------------------ the library's calls

int32_t VLReadyPrinter(QWidget* owner, const std::string& deviceName, const std::string&,
                       const std::string& settingsPath)
{
    // The previous printer is let go even if this call then fails, and no printer is ready in that
    // case.
    VLReleasePrinter();
    const auto source = FindSource(deviceName);
    if (!source || !source->usable)
        return 0;
    // Built aside and handed to Ready() at the very end, so a failed return on the way leaves
    // nothing half readied.
    auto ready = std::make_unique<ReadyPrinter>();
    ready->source = *source;
    ready->owner = owner;
    ready->settingsPath = settingsPath;
    ready->printer = MakePrinter(*source);
    if (!ready->printer)
        return 0;
    ready->outputFolder = DefaultOutputFolder();
    // A file that does not exist yet means the printer's defaults; one that exists but is unusable
    // fails the call.
    if (!settingsPath.empty() && QFileInfo::exists(QString::fromStdString(settingsPath))) {
        const auto settings = ReadPrinterSettings(settingsPath);
        if (!settings || !ApplySettings(*ready->printer, *settings))
            return 0;
        if (source->kind != Kind::Queue && !settings->outputFolder.empty())
            ready->outputFolder = settings->outputFolder;
    }
    FollowPrinter(*ready);
    Ready() = std::move(ready);
    // The printer and its painter live no longer than the application they paint with.
    static const bool releaseWithApplication = [] {
        qAddPostRoutine([] { Ready().reset(); });
        return true;
    }();
    (void)releaseWithApplication;
    return 1;
}

gdi::DeviceContext* VLPrinterDC()
{
    return Ready() ? Ready()->dc.get() : nullptr;
}

int32_t VLSetupDialog()
{
    ReadyPrinter* ready = Ready().get();
    if (!ready || ready->inDocument)
        return 2;
    if (ready->source.kind != Kind::Queue) {
        PdfSetupDialog dialog(CurrentSettings(*ready), ready->owner);
        if (dialog.exec() != QDialog::Accepted)
            return 2;
        const PrinterSettings chosen = dialog.settings();
        // A refused choice leaves the printer, the folder and the file as they were.
        if (!ApplySettings(*ready->printer, chosen))
            return 2;
        ready->outputFolder = chosen.outputFolder;
    } else {
        // Qt's dialog puts the accepted choices into the printer object itself, so there is
        // nothing to apply afterwards.
        QPageSetupDialog dialog(ready->printer.get(), ready->owner);
        dialog.setWindowModality(Qt::ApplicationModal);
        if (dialog.exec() != QDialog::Accepted)
            return 2;
    }
    FollowPrinter(*ready);
    // A failed write does not change the result; the reason waits in VLSettingsFailure.
    SaveSettings(*ready);
    return 1;
}

int32_t VLReleasePrinter()
{
    // After the application object is gone the printer was let go with it (below), and the
    // library's own state may be gone too: a printer object discarded at the program's exit
    // finds nothing to do.
    if (!QCoreApplication::instance())
        return 1;
    // Dropping the object alone would leave the unfinished PDF in the folder; AbortDoc removes it.
    if (ReadyPrinter* ready = Ready().get(); ready && ready->inDocument)
        AbortDoc(ready->dc.get());
    Ready().reset();
    return 1;
}

namespace {

// Does not write the settings file, but the next save reads the printer and takes the orientation
// along.
int32_t SetOrientation(QPageLayout::Orientation orientation)
{
    ReadyPrinter* ready = Ready().get();
    if (!ready || ready->inDocument)
        return 0;
    ready->printer->setPageOrientation(orientation);
    FollowPrinter(*ready);
    return 1;
}

} // namespace

int32_t VLSetPortrait() { return SetOrientation(QPageLayout::Portrait); }
int32_t VLSetLandscape() { return SetOrientation(QPageLayout::Landscape); }

int32_t VLDefaultSettings()
{
    ReadyPrinter* ready = Ready().get();
    if (!ready || ready->inDocument)
        return 0;
    // Made before the old printer is let go, so a queue that has vanished leaves the present one
    // in force. A copy count set on the old object goes with it.
    auto printer = MakePrinter(ready->source);
    if (!printer)
        return 0;
    // The context draws on the printer object: a new object needs a new context.
    ready->dc.reset();
    ready->printer = std::move(printer);
    ready->outputFolder = DefaultOutputFolder();
    FollowPrinter(*ready);
    SaveSettings(*ready);
    return 1;
}

std::string VLSettingsFailure()
{
    return SettingsFailure();
}

int32_t VLGetCopies()
{
    return Ready() ? Ready()->printer->copyCount() : 1;
}

// A count of 0 or less is ignored, yet the answer is the number passed in, whether or not it was
// applied.
int32_t VLSetCopies(int32_t copies)
{
    if (Ready() && copies > 0)
        Ready()->printer->setCopyCount(copies);
    return copies;
}

// ------------------------------------------------------------------ documents

int32_t StartDoc(gdi::DeviceContext* dc, const DocInfo& info)
{
    ReadyPrinter* ready = DocumentPrinter(dc);
    if (!ready || ready->inDocument)
        return 0;
    // Cleared ahead of the checks below, so a document that fails to start does not leave the
    // previous one's path standing.
    gLastDocumentPath.clear();
    if (dc->failsNow("StartDoc"))
        return 0;
    if (ready->source.kind == Kind::Image) {
        // Wipes the last document's page, and whatever was drawn on the context outside a
        // document.
        ready->image->fill(Qt::white);
        ready->documentName = info.docName;
        ready->inDocument = true;
        return ++gJobNumber;
    }
    if (ready->source.kind == Kind::File) {
        ready->documentPath = ReserveDocumentFile(ready->outputFolder, info.docName);
        if (ready->documentPath.empty())
            return 0;
        ready->printer->setOutputFileName(QString::fromStdString(ready->documentPath));
    } else {
        // An empty file name makes Qt print to the queue instead of into a file.
        ready->printer->setOutputFileName(QString());
    }
    ready->printer->setDocName(QString::fromStdString(info.docName));
    if (!dc->beginPainting()) {
        // The name was already claimed with an empty file, which has to go; a queue has no path
        // and nothing happens.
        DropDocumentFile(*ready);
        return 0;
    }
    ready->inDocument = true;
    return ++gJobNumber;
}

int32_t StartPage(gdi::DeviceContext* dc)
{
    ReadyPrinter* ready = DocumentPrinter(dc);
    if (!ready || !ready->inDocument || ready->pageOpen || dc->failsNow("StartPage"))
        return 0;
    // Painting begins on the first page, so a new one is asked for from the second on: three
    // StartPage calls make two newPage calls. Pages of an image printer all land on the same
    // image.
    if (ready->pagesStarted > 0 && ready->source.kind != Kind::Image && !ready->printer->newPage())
        return 0;
    ready->pageOpen = true;
    ++ready->pagesStarted;
    return 1;
}

int32_t EndPage(gdi::DeviceContext* dc)
{
    ReadyPrinter* ready = DocumentPrinter(dc);
    // An open page implies an open document, since CloseDocument clears both.
    if (!ready || !ready->pageOpen || dc->failsNow("EndPage"))
        return 0;
    ready->pageOpen = false;
    return 1;
}

int32_t EndDoc(gdi::DeviceContext* dc)
{
    ReadyPrinter* ready = DocumentPrinter(dc);
    if (!ready || !ready->inDocument)
        return 0;
    if (dc->failsNow("EndDoc")) {
        AbortDoc(dc);
        return 0;
    }
    if (ready->source.kind == Kind::Image) {
        const bool done = ready->pagesStarted > 0;
        // A copy is kept because the next StartDoc paints the shared image white.
        if (done)
            gPrintedPages.push_back(PrintedPage{ready->documentName, ready->image->copy()});
        CloseDocument(*ready);
        return done ? 1 : 0;
    }
    // endPainting stands first so that it runs even when no page was started. The check of the
    // file must follow it, as the PDF's end is written only when painting ends.
    bool done = dc->endPainting() && ready->pagesStarted > 0;
    if (ready->source.kind == Kind::File)
        done = done && PdfComplete(ready->documentPath);
    // Resets the page count, so it comes after the result has been worked out.
    CloseDocument(*ready);
    if (!done) {
        DropDocumentFile(*ready);
        gLastDocumentPath.clear();
        return 0;
    }
    gLastDocumentPath = ready->documentPath;
    // The finished file is no longer the document's to delete; a path left here would be removed
    // by the next drop.
    ready->documentPath.clear();
    return 1;
}

int32_t AbortDoc(gdi::DeviceContext* dc)
{
    ReadyPrinter* ready = DocumentPrinter(dc);
    if (!ready || !ready->inDocument)
        return 0;
    if (ready->source.kind != Kind::Image) {
        // Abort comes before the end of painting, which would otherwise complete the job.
        ready->printer->abort();
        dc->endPainting();
    }
    CloseDocument(*ready);
    DropDocumentFile(*ready);
    return 1;
}

std::string OutputFolder()
{
    return Ready() && Ready()->source.kind != Kind::Queue ? Ready()->outputFolder : std::string();
}

std::string LastDocumentPath()
{
    return gLastDocumentPath;
}

// The live list, not a copy: it grows with each completed image document and is emptied by
// UseTestPrinters, while a return to the system's printers leaves it as it is.
const std::vector<PrintedPage>& PrintedPages()
{
    return gPrintedPages;
}

} // namespace vlprint
