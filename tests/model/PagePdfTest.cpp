// Pages printed on the PDF printer into a folder: each page a PDF file of one page of the
// paper's size, the same picture as the page image of the same pixel size, straight and
// composed first, portrait and landscape; a folder that cannot take the file stops the job.
// The PDF files and the page image of the first case stay in the build folder
// (tests/printed/pages/) for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>

#include "PageOutputSupport.h"
#include "model/modPrintJob.h"
#include "platform/print/PrinterSettings.h"
#include "common/LeastWindows.h"

using namespace modeltest;

namespace {

class PagePdfTest : public PageOutputTest {
protected:
    // The PDF printer, writing into the folder, on Letter paper at 600 dpi with quarter-inch
    // margins (the settings file the printer object hands to the library).
    void UsePdfPrinter(const QString& folder)
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        vlprint::PrinterSettings s;
        s.paper = "Letter";
        s.resolution = vlprint::kPdfResolution;
        s.marginLeft = s.marginTop = s.marginRight = s.marginBottom = 0.25;
        s.outputFolder = folder.toStdString();
        vlprint::UseTestPrinters({{vlprint::kPdfPrinterName}}, vlprint::kPdfPrinterName);
        gVLPrinter = std::make_shared<clsVLPrinter>();
        ASSERT_TRUE(vlprint::WritePrinterSettings(
            ProgramFolder() + "/" + gVLPrinter->MakeDevModeFileName(vlprint::kPdfPrinterName), s));
        ASSERT_TRUE(gVLPrinter->ReadyPrinter(nullptr, vlprint::kPdfPrinterName, vlprint::kPdfDriverName));
        ASSERT_EQ(vlprint::OutputFolder(), folder.toStdString());
    }

    void TwoFilledPages()
    {
        FillPage(*page);
        gCurrentAlbum->AddPageAtOrdinal(2);
        FillPage(*gCurrentAlbum->PageByOrdinal(2), gdi::RGB(200, 225, 250));
        Annotate(true, true, true, true);
    }

    static QStringList PdfFiles(const QString& folder)
    {
        return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }
};

}  // namespace

TEST_F(PagePdfTest, EachPageIsOnePdfOfThePaperSizeShowingThePageImage)
{
    const QString kept = QDir::current().filePath(QStringLiteral("printed/pages"));
    QDir(kept).removeRecursively();
    const struct {
        const char* name;
        bool composed;
        bool portrait;
    } cases[] = {{"straight-portrait", false, true},
                 {"composed-150dpi-portrait", true, true},
                 {"straight-landscape", false, false},
                 {"composed-150dpi-landscape", true, false}};
    TwoFilledPages();
    gUniqueInfo.VirtualPrintDPI(150);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = QDir(kept).filePath(QString::fromLatin1(c.name));
        UsePdfPrinter(folder);
        gUniqueInfo.VirtualPrintRender(c.composed);
        for (int32_t ordinal : {1, 2})
            gCurrentAlbum->PageByOrdinal(ordinal)->IsPortrait(c.portrait);
        DoPrint(1, 2, 1);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].second,
                  "Saved 2 pages as PDF files in " + folder.toStdString() + ": VLPage 1.pdf, VLPage 2.pdf");
        messages.clear();
        ASSERT_EQ(PdfFiles(folder), (QStringList{QStringLiteral("VLPage 1.pdf"), QStringLiteral("VLPage 2.pdf")}));

        for (int32_t ordinal : {1, 2}) {
            SCOPED_TRACE(ordinal);
            const QString pdf = QDir(folder).filePath(QStringLiteral("VLPage %1.pdf").arg(ordinal));
            const auto info = RunTool(QStringLiteral("pdfinfo"), {pdf});
            ASSERT_TRUE(info) << "pdfinfo (poppler-utils) is needed";
            EXPECT_TRUE(info->contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
            EXPECT_TRUE(info->contains(QRegularExpression(
                c.portrait ? QStringLiteral("Page size:\\s+612 x 792 pts") : QStringLiteral("Page size:\\s+792 x 612 pts"))));

            // At 72 dpi the printable area lies 18 pixels in from each edge of the sheet.
            const QImage sheet = RasterisePdf(pdf, 72);
            ASSERT_EQ(sheet.size(), c.portrait ? QSize(612, 792) : QSize(792, 612));
            const QImage image = PageImage(*gCurrentAlbum->PageByOrdinal(ordinal), c.portrait ? 576 : 756,
                                           2, QStringLiteral("page-%1.png").arg(ordinal));
            ASSERT_EQ(image.size(), c.portrait ? QSize(576, 756) : QSize(756, 576));
            const QImage printable = sheet.copy(18, 18, image.width(), image.height()).convertToFormat(QImage::Format_RGB32);
            // Edges of text and pictures fall a little differently at other resolutions.
            EXPECT_LT(DifferingPixels(printable, image, 48), image.width() * image.height() * 3 / 100);
            EXPECT_EQ(qGray(sheet.pixel(5, 5)), 255);
            if (ordinal == 1 && c.portrait && !c.composed)
                image.save(QDir(kept).filePath(QStringLiteral("VLPage 1 image.png")));
        }
    }
}

// When the job ends, one message names the folder (the home folder as "~") and every file
// written, copies and names already taken included; a printer that writes no file, as a
// print queue, says nothing.
TEST_F(PagePdfTest, JobEndsWithOneMessageNamingTheFolderAndTheFiles)
{
    TwoFilledPages();
    const QByteArray home = qgetenv("HOME");
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", home); });
    qputenv("HOME", QByteArray::fromStdString(Folder()));
    const QString documents = QString::fromStdString(Folder()) + QStringLiteral("/Documents");
    UsePdfPrinter(documents);
    const struct {
        int32_t first, last, copies;
        std::string message;
    } jobs[] = {
        {1, 2, 1, "Saved 2 pages as PDF files in ~/Documents: VLPage 1.pdf, VLPage 2.pdf"},
        {2, 2, 1, "Saved 1 page as a PDF file in ~/Documents: VLPage 2 (2).pdf"},
        {1, 2, 2,
         "Saved 4 pages as PDF files in ~/Documents: VLPage 1 (2).pdf, VLPage 2 (3).pdf, VLPage 1 (3).pdf, "
         "VLPage 2 (4).pdf"},
    };
    for (const auto& job : jobs) {
        SCOPED_TRACE(job.message);
        messages.clear();
        DoPrint(job.first, job.last, job.copies);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].first, "Velmora Explanation");
        EXPECT_EQ(messages[0].second, job.message);
        EXPECT_FALSE(GetLeastWindows().progressVisible) << "the message comes after the progress window";
    }

    messages.clear();
    UseImagePrinter(300);
    DoPrint(1, 2, 1);
    EXPECT_EQ(vlprint::PrintedPages().size(), 2u);
    EXPECT_TRUE(messages.empty());
}

TEST(SavedFiles, FolderIsShownFromHomeAsTilde)
{
    const QString home = QDir::cleanPath(QDir::homePath());
    const struct {
        QString folder;
        QString shown;
    } cases[] = {
        {home, QStringLiteral("~")},
        {home + QStringLiteral("/Documents"), QStringLiteral("~/Documents")},
        {home + QStringLiteral("/Documents/"), QStringLiteral("~/Documents")},
        {home + QStringLiteral("x/Documents"), home + QStringLiteral("x/Documents")},
        {QStringLiteral("/srv/albums"), QStringLiteral("/srv/albums")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderAsShown(c.folder.toStdString()), c.shown.toStdString()) << c.folder.toStdString();
    EXPECT_EQ(SavedFilesMessage({}), "");
}

// The folder went away, or the PDF could not be written in full: the warning, the job ends
// and no file is left.
TEST_F(PagePdfTest, FolderThatCannotTakeTheFileEndsTheJobAndLeavesNothing)
{
    TwoFilledPages();
    for (const bool folderGone : {true, false}) {
        SCOPED_TRACE(folderGone ? "folder gone" : "file not completed");
        messages.clear();
        const QString folder = QString::fromStdString(Folder()) + QStringLiteral("/out");
        UsePdfPrinter(folder);
        if (folderGone)
            QDir(folder).removeRecursively();
        else
            gVLPrinter->DC().failNextCall("EndDoc");
        DoPrint(1, 2, 1);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].first, "Velmora Warning");
        EXPECT_TRUE(PdfFiles(folder).isEmpty());
        EXPECT_FALSE(GetLeastWindows().progressVisible);
        QDir(folder).removeRecursively();
    }
}
