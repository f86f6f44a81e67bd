// The printing library: installed printers and the current one, readying with settings
// files, the printer's page geometry, and one PDF file per document.
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "common/PrintTestSupport.h"

using namespace vlprint;

namespace {

// Exercises the printing library through its public calls: a printer is readied, its one shared
// context is asked for geometry or drawn on, and the files or page images that result are
// inspected. Documents follow a fixed order of StartDoc, StartPage, drawing, EndPage and EndDoc,
// with AbortDoc as the way out when a page fails. Settings files decide paper, resolution, margins
// and output folder at the moment of readying. Caps reads the ready printer's context without a
// null check, so a test calls it only after a successful VLReadyPrinter.
int32_t Caps(int32_t index) { return VLPrinterDC()->getDeviceCaps(index); }

// One document of one page with a black square of an inch at the origin.
int32_t PrintSquare(const std::string& docName)
{
    // Needs a ready printer. The result is 0 when the document is refused, otherwise whatever
    // EndDoc answers. The page calls use EXPECT rather than ASSERT, so a failed page is reported
    // and EndDoc is still reached.
    gdi::DeviceContext* dc = VLPrinterDC();
    if (StartDoc(dc, DocInfo{12, docName}) <= 0)
        return 0;
    EXPECT_EQ(StartPage(dc), 1);
    // Coordinates are device pixels, so the side follows the resolution: at 600 dpi the square is
    // 600 x 600.
    const int32_t inch = dc->dpiX();
    dc->fillRect(gdi::Rect{0, 0, inch, inch}, gdi::Brush::solid(0));
    EXPECT_EQ(EndPage(dc), 1);
    return EndDoc(dc);
}

} // namespace

TEST_F(PrintTest, CurrentPrinterIsTheDefaultElseTheFirstAndIsChosenByExactName)
{
    // The PDF printer comes last, after the queues. "Gone Queue" is listed too, although readying
    // it fails: being installed does not mean being usable.
    const std::vector<InstalledPrinter> expected{
        {"Office Laser", "Laser 9000"}, {"Gone Queue", "Inkjet 2"}, {kPdfPrinterName, kPdfDriverName}};
    EXPECT_EQ(InstalledPrinters(), expected);
    EXPECT_EQ(CurrentSystemPrinter().deviceName, "Office Laser");

    // A name that differs only in case is refused, and a refused name must leave the current
    // printer as it was.
    EXPECT_FALSE(SetCurrentSystemPrinter("office laser"));
    EXPECT_EQ(CurrentSystemPrinter().deviceName, "Office Laser");
    EXPECT_TRUE(SetCurrentSystemPrinter(kPdfPrinterName));
    EXPECT_EQ(CurrentSystemPrinter(), (InstalledPrinter{kPdfPrinterName, kPdfDriverName}));

    // The default named here is not in the list, so the first entry becomes current. The PDF
    // printer chosen above must not carry over to the new list.
    UseTestPrinters({{"First"}, {"Second"}}, "Not Installed");
    EXPECT_EQ(CurrentSystemPrinter().deviceName, "First");
}

// A plain TEST without the fixture: it reads the queues of the machine it runs on, so it may check
// only what holds for any set of queues.
TEST(InstalledPrinters, ThePdfPrinterIsAlwaysThere)
{
    vlprint::UseSystemPrinters();
    const std::vector<InstalledPrinter> list = InstalledPrinters();
    // An assertion, because back() on an empty vector is undefined.
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back().deviceName, kPdfPrinterName);
    // Only the PDF printer's name holds a space: no print queue's name can.
    for (size_t i = 0; i + 1 < list.size(); ++i)
        EXPECT_EQ(list[i].deviceName.find(' '), std::string::npos);
    // The default must be one of the listed names. On a machine without queues the list holds the
    // PDF printer alone, so that has to be the default.
    const std::string def = SystemDefaultPrinterName();
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](const auto& p) { return p.deviceName == def; }));
    EXPECT_EQ(CurrentSystemPrinter().deviceName, def);
}

TEST_F(PrintTest, OnlyAnInstalledUsablePrinterIsReadied)
{
    EXPECT_EQ(VLPrinterDC(), nullptr);
    // Both an unknown name and an installed but unusable queue answer 0, and neither may leave a
    // context behind.
    EXPECT_EQ(VLReadyPrinter(nullptr, "Not Installed", "", ""), 0);
    EXPECT_EQ(VLReadyPrinter(nullptr, "Gone Queue", "Inkjet 2", ""), 0);
    EXPECT_EQ(VLPrinterDC(), nullptr);
    EXPECT_EQ(VLReadyPrinter(nullptr, "Office Laser", "Laser 9000", ""), 1);
    ASSERT_NE(VLPrinterDC(), nullptr);
    EXPECT_EQ(Caps(gdi::LOGPIXELSX), 300);
    VLReleasePrinter();
    EXPECT_EQ(VLPrinterDC(), nullptr);
}

TEST_F(PrintTest, DeviceContextAnswersThePageGeometryOfEachOrientationBeforeAnyDocument)
{
    // The figures below follow from 8.5 x 11 inches at 600 dpi: 8.5 x 600 = 5100 and 11 x 600 =
    // 6600 for the sheet, 0.25 x 600 = 150 for the offset, and 5100 - 2 x 150 = 4800 by 6600 - 300
    // = 6300 for the printable area.
    ASSERT_EQ(VLReadyPrinter(nullptr, kPdfPrinterName, kPdfDriverName, settingsFile("Letter.dat")), 1);
    gdi::DeviceContext* dc = VLPrinterDC();
    EXPECT_FALSE(dc->isPainting());
    // Letter at 600 dpi with a quarter inch all round.
    EXPECT_EQ(Caps(gdi::LOGPIXELSX), 600);
    EXPECT_EQ(Caps(gdi::LOGPIXELSY), 600);
    EXPECT_EQ(Caps(gdi::PHYSICALWIDTH), 5100);
    EXPECT_EQ(Caps(gdi::PHYSICALHEIGHT), 6600);
    EXPECT_EQ(Caps(gdi::PHYSICALOFFSETX), 150);
    EXPECT_EQ(Caps(gdi::PHYSICALOFFSETY), 150);
    EXPECT_EQ(Caps(gdi::HORZRES), 4800);
    EXPECT_EQ(Caps(gdi::VERTRES), 6300);

    // Turning the page swaps the two sides without readying again. The pointer taken above is used
    // after both turns, so the context must stay the same object.
    EXPECT_EQ(VLSetLandscape(), 1);
    EXPECT_EQ(Caps(gdi::PHYSICALWIDTH), 6600);
    EXPECT_EQ(Caps(gdi::HORZRES), 6300);
    EXPECT_EQ(Caps(gdi::VERTRES), 4800);
    EXPECT_EQ(VLSetPortrait(), 1);
    EXPECT_EQ(Caps(gdi::HORZRES), 4800);

    // Text is measured at the printer's resolution without a document.
    gdi::LogFont lf;
    lf.faceName = "Arial";
    // In the LOGFONT convention a negative height is the character height without internal
    // leading, so the measured line must be at least 100 pixels high. At 600 dpi that is 100 / 600
    // x 72 = 12 points.
    lf.height = -100;
    dc->selectFont(gdi::Font::fromLogFont(lf));
    const gdi::Size size = dc->getTextExtent("Printer text");
    EXPECT_GT(size.cx, 300);
    EXPECT_GE(size.cy, 100);
    EXPECT_FALSE(dc->isPainting());

    EXPECT_EQ(VLSetCopies(3), 3);
    EXPECT_EQ(VLGetCopies(), 3);
}

TEST_F(PrintTest, SettingsFileIsReadWhenReadyingAndWrittenByDefaults)
{
    // Sizes come from whole points: 842 / 72 x 300 = 3508.3 gives 3508, and 595 / 72 x 300 =
    // 2479.2 gives 2479. The half-inch margin gives 0.5 x 300 = 150.
    const std::string file = settingsFile("A4.dat", "A4", true, 300, 0.5);
    ASSERT_EQ(VLReadyPrinter(nullptr, kPdfPrinterName, kPdfDriverName, file), 1);
    // A4 landscape (842 x 595 points) at 300 dpi, half an inch all round.
    EXPECT_EQ(Caps(gdi::LOGPIXELSX), 300);
    EXPECT_EQ(Caps(gdi::PHYSICALWIDTH), 3508);
    EXPECT_EQ(Caps(gdi::PHYSICALHEIGHT), 2479);
    EXPECT_EQ(Caps(gdi::PHYSICALOFFSETX), 150);
    EXPECT_EQ(OutputFolder(), dir.path().toStdString());

    // Restoring the defaults changes the live context and also rewrites the file the printer was
    // readied with, which is why the same path is read back below.
    ASSERT_EQ(VLDefaultSettings(), 1);
    EXPECT_EQ(Caps(gdi::LOGPIXELSX), kPdfResolution);
    // The same 150 as before the reset, but now from 0.25 x 600 instead of 0.5 x 300. The
    // resolution check above is what tells the two apart.
    EXPECT_EQ(Caps(gdi::PHYSICALOFFSETX), 150);
    const auto written = ReadPrinterSettings(file);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->paper, LocalePaper());
    EXPECT_FALSE(written->landscape);
    // Exact comparison works here because 0.25 has an exact binary form.
    EXPECT_EQ(written->marginLeft, 0.25);
    EXPECT_EQ(written->outputFolder, OutputFolder());
    // The output folder is reset as well: it no longer is the one the settings file named.
    EXPECT_NE(OutputFolder(), dir.path().toStdString());
}

TEST_F(PrintTest, UnusableSettingsFileIsRefused)
{
    struct Case {
        const char* what;
        const char* content;
    };
    // Each text that has the header carries one fault only, so a refusal can be traced to its
    // rule. In the A5 case the sheet is about 5.83 inches wide, and margins of 3 + 3 = 6 leave no
    // width to print on.
    const Case cases[] = {
        {"empty", ""},
        {"not ours", "\x89PNG\r\n"},
        {"no header", "Paper=Letter\nOrientation=Portrait\nResolution=600\nMargins=0 0 0 0\nColour=1\n"},
        {"key missing", "[VLPrint settings 1]\nPaper=Letter\nOrientation=Portrait\nResolution=600\nColour=1\n"},
        {"unknown paper", "[VLPrint settings 1]\nPaper=Napkin\nOrientation=Portrait\nResolution=600\nMargins=0 0 0 0\nColour=1\n"},
        {"bad orientation", "[VLPrint settings 1]\nPaper=A4\nOrientation=Sideways\nResolution=600\nMargins=0 0 0 0\nColour=1\n"},
        {"zero resolution", "[VLPrint settings 1]\nPaper=A4\nOrientation=Portrait\nResolution=0\nMargins=0 0 0 0\nColour=1\n"},
        {"negative margin", "[VLPrint settings 1]\nPaper=A4\nOrientation=Portrait\nResolution=600\nMargins=-1 0 0 0\nColour=1\n"},
        {"margins eat the page", "[VLPrint settings 1]\nPaper=A5\nOrientation=Portrait\nResolution=600\nMargins=3 3 3 3\nColour=1\n"},
        {"key twice", "[VLPrint settings 1]\nPaper=A4\nPaper=A4\nOrientation=Portrait\nResolution=600\nMargins=0 0 0 0\nColour=1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = path("bad.dat");
        QFile f(QString::fromStdString(file));
        // The same path serves every case, so Truncate is needed to keep the tail of a longer text
        // from surviving under a shorter one.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        // Closing flushes the buffered text. Without it the library could read an incomplete file
        // and refuse it for the wrong reason.
        f.close();
        EXPECT_EQ(VLReadyPrinter(nullptr, kPdfPrinterName, kPdfDriverName, file), 0);
        EXPECT_EQ(VLPrinterDC(), nullptr);
        // Deleting a file the library refused is its caller's decision.
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(file)));
    }
    // Values picked to strain the round trip: 0.1 has no exact binary form, so it must be written
    // with enough digits to read back equal, and the folder holds a space and an equals sign, so
    // only the first "=" of a line may split key from value.
    PrinterSettings s;
    s.paper = "Legal";
    s.landscape = true;
    s.resolution = 1200;
    s.marginLeft = 0.1;
    s.marginBottom = 1.5;
    s.colour = false;
    s.outputFolder = "/a folder/with=sign";
    ASSERT_TRUE(WritePrinterSettings(path("round.dat"), s));
    EXPECT_EQ(ReadPrinterSettings(path("round.dat")), s);
}

TEST_F(PrintTest, EachDocumentIsOnePdfPageDrawnFromThePrintableCornerNeverOverAnExistingFile)
{
    ASSERT_EQ(VLReadyPrinter(nullptr, kPdfPrinterName, kPdfDriverName, settingsFile("Letter.dat")), 1);
    // Planted before printing so that "VLPage 4" collides with a file the library did not write
    // itself.
    QFile existing(dir.filePath("VLPage 4.pdf"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("kept");
    existing.close();

    EXPECT_GT(PrintSquare("VLPage 3"), 0);
    EXPECT_EQ(LastDocumentPath(), path("VLPage 3.pdf"));
    // A taken name gets " (2)" before the extension, whether the earlier file came from this run
    // or was there already.
    EXPECT_GT(PrintSquare("VLPage 3"), 0);
    EXPECT_EQ(LastDocumentPath(), path("VLPage 3 (2).pdf"));
    EXPECT_GT(PrintSquare("VLPage 4"), 0);
    EXPECT_EQ(LastDocumentPath(), path("VLPage 4 (2).pdf"));
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("kept"));

    const auto info = RunTool(QStringLiteral("pdfinfo"), {dir.filePath("VLPage 3 (2).pdf")});
    ASSERT_TRUE(info) << "pdfinfo (poppler-utils) is needed";
    // The newline in the pattern keeps a count such as 10 from passing as 1.
    EXPECT_TRUE(info->contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info->toStdString();
    EXPECT_TRUE(info->contains(QRegularExpression(QStringLiteral("Page size:\\s+612 x 792 pts")))) << info->toStdString();

    // The square's corner is the printable area's, a quarter inch (18 points) into the sheet.
    const QImage page = RasterisePdf(dir.filePath("VLPage 3.pdf"), 72);
    ASSERT_EQ(page.size(), QSize(612, 792));
    // At 72 dpi one pixel is one point, so the one-inch square covers 18 to 90 both ways. Pixels
    // 20 and 88 lie just inside it, 15 is in the margin and 92 is past its right edge. The grey
    // limits leave room for the rasteriser's smoothing.
    EXPECT_LT(qGray(page.pixel(20, 20)), 40);
    EXPECT_LT(qGray(page.pixel(88, 88)), 40);
    EXPECT_GT(qGray(page.pixel(15, 15)), 220);
    EXPECT_GT(qGray(page.pixel(92, 50)), 220);
}

TEST_F(PrintTest, DocumentThatCannotBeCompletedLeavesNothing)
{
    const std::string settings = settingsFile("Letter.dat");
    struct Case {
        const char* what;
        const char* failingCall;      // made to fail on the context
        bool removeFolder;            // the folder goes away while the page is drawn
        bool started, paged, pageEnded, ended;
    };
    // Each row stops one step later than the row before, and the flags say which steps still
    // succeed. With the folder gone, drawing and ending the page still work and only EndDoc fails.
    const Case cases[] = {
        {"document refused", "StartDoc", false, false, false, false, false},
        {"page refused", "StartPage", false, true, false, false, false},
        {"page end refused", "EndPage", false, true, true, false, false},
        {"document end refused", "EndDoc", false, true, true, true, false},
        {"folder gone", "", true, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round removes the folder at its end, so it has to be made again before the printer
        // is readied with it.
        QDir(dir.path()).mkpath(QStringLiteral("out"));
        vlprint::PrinterSettings s = *ReadPrinterSettings(settings);
        s.outputFolder = path(QStringLiteral("out"));
        ASSERT_TRUE(WritePrinterSettings(settings, s));
        ASSERT_EQ(VLReadyPrinter(nullptr, kPdfPrinterName, kPdfDriverName, settings), 1);
        gdi::DeviceContext* dc = VLPrinterDC();
        // Armed after readying, so the failure hits the document calls. The empty name of the last
        // case matches none of them, and there the missing folder causes the failure.
        dc->failNextCall(c.failingCall);
        const bool started = StartDoc(dc, DocInfo{12, "VLPage 1"}) > 0;
        EXPECT_EQ(started, c.started);
        if (started) {
            const bool paged = StartPage(dc) > 0;
            EXPECT_EQ(paged, c.paged);
            dc->fillRect(gdi::Rect{0, 0, 100, 100}, gdi::Brush::solid(0));
            if (c.removeFolder)
                QDir(QString::fromStdString(s.outputFolder)).removeRecursively();
            // A page that did not start or end is dropped with its document.
            const bool pageEnded = paged && EndPage(dc) > 0;
            EXPECT_EQ(pageEnded, c.pageEnded);
            // A document whose page failed is still open and must be aborted. A failing EndDoc
            // closes the document itself, so no AbortDoc follows it.
            if (pageEnded)
                EXPECT_EQ(EndDoc(dc) > 0, c.ended);
            else
                EXPECT_EQ(AbortDoc(dc), 1);
        }
        EXPECT_FALSE(dc->isPainting());
        EXPECT_TRUE(QDir(QString::fromStdString(s.outputFolder)).isEmpty()) << "a partial file was left";
        // The previous round completed "VLPage 2", so an empty path also shows that an earlier
        // document's path does not linger after a failure.
        EXPECT_TRUE(LastDocumentPath().empty());
        // The printer goes on: the next document is written.
        QDir(dir.path()).mkpath(QStringLiteral("out"));
        // The same context is used without readying again: the armed failure counts for one call
        // only, and a dropped document must not block the next.
        EXPECT_GT(PrintSquare("VLPage 2"), 0);
        EXPECT_TRUE(QFileInfo::exists(QDir(QString::fromStdString(s.outputFolder)).filePath("VLPage 2.pdf")));
        QDir(QString::fromStdString(s.outputFolder)).removeRecursively();
    }
}

TEST_F(PrintTest, DocumentCallsAnswerOnlyOnTheReadyPrintersContext)
{
    ASSERT_EQ(VLReadyPrinter(nullptr, "Office Laser", "Laser 9000", settingsFile("Office.dat", "Letter", false, 300)), 1);
    QImage image(10, 10, QImage::Format_RGB32);
    // A working context that is not the printer's. StartDoc must compare it with the ready
    // printer's context, not merely check for null.
    gdi::DeviceContext other(image);
    EXPECT_EQ(StartDoc(&other, DocInfo{12, "x"}), 0);
    EXPECT_EQ(StartDoc(nullptr, DocInfo{12, "x"}), 0);
    // Calls out of order answer 0 and must leave the context able to start a document just after.
    EXPECT_EQ(StartPage(VLPrinterDC()), 0);    // no document yet
    EXPECT_EQ(EndDoc(VLPrinterDC()), 0);
    const int32_t first = StartDoc(VLPrinterDC(), DocInfo{12, "VLPage 1"});
    EXPECT_GT(first, 0);
    EXPECT_EQ(StartDoc(VLPrinterDC(), DocInfo{12, "VLPage 1"}), 0);   // one at a time
    EXPECT_EQ(VLSetLandscape(), 0);                                    // not within a document
    // Releasing the printer drops the open document.
    VLReleasePrinter();
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.pdf")}).isEmpty());
}

TEST_F(PrintTest, TestPrinterDrawingOnImagesKeepsEachCompletedPage)
{
    UseTestPrinters({{"Image Printer", "Test", 300, true, true}}, "Image Printer");
    ASSERT_EQ(VLReadyPrinter(nullptr, "Image Printer", "Test", ""), 1);
    ASSERT_EQ(VLSetLandscape(), 1);
    gdi::DeviceContext* dc = VLPrinterDC();
    EXPECT_TRUE(dc->isReadable());
    // No settings file is given, so the default quarter inch applies: 0.25 x 300 = 75.
    EXPECT_EQ(dc->getDeviceCaps(gdi::PHYSICALOFFSETX), 75);
    ASSERT_GT(StartDoc(dc, DocInfo{12, "VLPage 2"}), 0);
    ASSERT_EQ(StartPage(dc), 1);
    dc->fillRect(gdi::Rect{0, 0, 10, 10}, gdi::Brush::solid(gdi::RGB(255, 0, 0)));
    ASSERT_EQ(EndPage(dc), 1);
    ASSERT_EQ(EndDoc(dc), 1);
    // A dropped document keeps nothing.
    ASSERT_GT(StartDoc(dc, DocInfo{12, "VLPage 3"}), 0);
    ASSERT_EQ(AbortDoc(dc), 1);

    // An assertion, because front() is taken next. One entry means the finished page was kept and
    // the aborted document added none.
    ASSERT_EQ(PrintedPages().size(), 1u);
    const PrintedPage& page = PrintedPages().front();
    EXPECT_EQ(page.docName, "VLPage 2");
    // The printable area of the landscape sheet.
    EXPECT_EQ(page.image.size(), QSize(dc->getDeviceCaps(gdi::HORZRES), dc->getDeviceCaps(gdi::VERTRES)));
    // The two side margins take 2 x 75 = 150 pixels off the sheet's width.
    EXPECT_EQ(page.image.width(), dc->getDeviceCaps(gdi::PHYSICALWIDTH) - 150);
    EXPECT_GT(page.image.width(), page.image.height());
    // The image starts at the printable corner, so no margin is added to the coordinates: pixel 5
    // lies in the 10-pixel square, and pixel 15 is past it, on paper that starts out white.
    EXPECT_EQ(page.image.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(page.image.pixel(15, 5), qRgb(255, 255, 255));
}
