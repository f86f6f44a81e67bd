// A page written as an image file in each of the nine export types, read back by a reader
// that is not ours; the size of a landscape page's image; the JPEG settings; the status
// lines; and the one box when the file cannot be written or the image does not fit in memory.
#include <gtest/gtest.h>

#include <optional>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "PageOutputSupport.h"
#include "imaging/ImgX.h"
#include "imaging/ImgX_Export.h"
#include "imaging/ImgX_Import.h"
#include "common/FullDisk.h"
#include "common/LeastWindows.h"

using namespace modeltest;

namespace {

enum class Reader { Qt, Pillow, Wmf2Svg, EmfHeader };

struct ExportType {
    const char* name;
    int32_t type;
    Reader reader;
    bool lossless;
};

// Pillow turns the file into a PNG that Qt reads. The system's Python holds Pillow.
QImage ReadWithPillow(const QString& file)
{
    const QString png = file + QStringLiteral(".pillow.png");
    const auto done = RunTool(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"),
                               QStringLiteral("import sys\nfrom PIL import Image\n"
                                              "Image.open(sys.argv[1]).convert('RGB').save(sys.argv[2])"),
                               file, png});
    return done ? QImage(png) : QImage();
}

// libwmf's picture of the file: the size of its drawing and the picture it holds, which
// wmf2svg writes beside the SVG.
QImage ReadWithWmf2Svg(const QString& file, QSize& size)
{
    const QString svg = file + QStringLiteral(".svg");
    if (!RunTool(QStringLiteral("wmf2svg"), {QStringLiteral("-o"), svg, file}))
        return {};
    QFile f(svg);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    const auto w = QRegularExpression(QStringLiteral("<svg[^>]*\\swidth=\"([0-9.]+)")).match(text);
    const auto h = QRegularExpression(QStringLiteral("<svg[^>]*\\sheight=\"([0-9.]+)")).match(text);
    const auto picture = QRegularExpression(QStringLiteral("xlink:href=\"([^\"]+)\"")).match(text);
    if (!w.hasMatch() || !h.hasMatch() || !picture.hasMatch())
        return {};
    size = QSize(qRound(w.captured(1).toDouble()), qRound(h.captured(1).toDouble()));
    return QImage(picture.captured(1));
}

// An enhanced metafile's header: record type 1 and its bounds (inclusive device pixels).
QSize ReadEmfHeader(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.read(88);
    auto i32 = [&](int at) {
        return int32_t(uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
                       uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24);
    };
    if (b.size() < 88 || i32(0) != 1 || i32(40) != 0x464D4520)
        return {};
    return QSize(i32(16) - i32(8) + 1, i32(20) - i32(12) + 1);
}

}  // namespace

TEST_F(PageOutputTest, PageImageInEveryTypeIsReadByAnotherReader)
{
    UseImagePrinter(72);
    FillPage(*page);
    Annotate(true, true, true, true);
    const QImage reference = PageImage(*page, 288, 2, QStringLiteral("reference.png"));
    ASSERT_EQ(reference.size(), QSize(288, 378));

    const ExportType types[] = {{"jpg", 1, Reader::Qt, false},        {"png", 2, Reader::Qt, true},
                                {"tif", 3, Reader::Qt, true},         {"pcx", 4, Reader::Pillow, true},
                                {"tga", 5, Reader::Qt, true},         {"bmp", 6, Reader::Qt, true},
                                {"wmf", 7, Reader::Wmf2Svg, true},   {"emf", 8, Reader::EmfHeader, false},
                                {"psd", 9, Reader::Pillow, true}};
    for (const ExportType& t : types) {
        SCOPED_TRACE(t.name);
        const QString file = QString::fromStdString(Folder()) + QStringLiteral("/page.") + QLatin1String(t.name);
        page->RenderToFile(file.toStdString(), 288, t.type, 90, gPrinterInfo->PrintWidth(true),
                           gPrinterInfo->PrintHeight(true));
        EXPECT_TRUE(messages.empty());
        ASSERT_TRUE(QFile::exists(file));
        switch (t.reader) {
        case Reader::Qt:
        case Reader::Pillow: {
            const QImage read = (t.reader == Reader::Qt ? QImage(file) : ReadWithPillow(file))
                                    .convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(read.size(), reference.size());
            if (t.lossless)
                EXPECT_EQ(DifferingPixels(read, reference, 0), 0);
            else
                EXPECT_LT(DifferingPixels(read, reference, 48), 288 * 378 / 50);
            break;
        }
        case Reader::Wmf2Svg: {
            QSize size;
            const QImage read = ReadWithWmf2Svg(file, size).convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(read.isNull()) << "wmf2svg (libwmf-bin, fonts-urw-base35) is needed";
            EXPECT_EQ(size, reference.size());
            ASSERT_EQ(read.size(), reference.size());
            EXPECT_EQ(DifferingPixels(read, reference, 0), 0);
            break;
        }
        case Reader::EmfHeader:
            EXPECT_EQ(ReadEmfHeader(file), reference.size());
            break;
        }
    }
}

TEST_F(PageOutputTest, LandscapePageImageHasTheLandscapeProportions)
{
    UseImagePrinter(72);
    page->IsPortrait(false);
    AddCaption("wide");
    const QImage image = PageImage(*page, 1000);
    EXPECT_EQ(image.size(), QSize(1000, RoundToLong(1000 * gPrinterInfo->PrintHeight(false) / gPrinterInfo->PrintWidth(false))));
    EXPECT_GT(image.width(), image.height());
}

// Every file records the resolution the page was saved at; the JPEG also carries the chosen
// quality and the floating-point transform: each file is the one the imaging layer writes
// from the same pixels so.
TEST_F(PageOutputTest, JpegTakesItsQualityAndTransformAndOtherTypesNoAttribute)
{
    UseImagePrinter(72);
    FillPage(*page);
    QImage pixels = PageImage(*page, 288);
    gdi::DeviceContext dc(pixels);
    const struct {
        const char* name;
        int32_t type;
        int32_t quality;
    } cases[] = {{"jpg 35", 1, 35}, {"jpg 95", 1, 95}, {"png", 2, 35}, {"bmp", 6, 35}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Folder() + "/out", expected = Folder() + "/expected";
        page->RenderToFile(file, 288, c.type, c.quality, gPrinterInfo->PrintWidth(true), gPrinterInfo->PrintHeight(true));
        ImgX image;
        image.Import().FromDeviceContext(&dc, 0, 0, 288, 378);
        image.SetAttrib(ixaDotsPerInchX, RoundToLong(288 * 1440.0 / gPrinterInfo->PrintWidth(true)));
        image.SetAttrib(ixaDotsPerInchY, RoundToLong(378 * 1440.0 / gPrinterInfo->PrintHeight(true)));
        if (c.type == 1) {
            image.SetAttrib(ixaJPGDCT, 3);
            image.SetAttrib(ixaJPGQuality, c.quality);
        }
        image.Export().ToFile(expected, c.type, 0);
        QFile a(QString::fromStdString(file)), b(QString::fromStdString(expected));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        ASSERT_TRUE(b.open(QIODevice::ReadOnly));
        EXPECT_TRUE(a.readAll() == b.readAll());
    }
}

TEST_F(PageOutputTest, ExportStatusLinesStandUnderTheCallersMessage)
{
    FillPage(*page);
    GetProgressWindow().setMessage("Saving page to file.");
    GetLeastWindows().progressMessages.clear();
    page->RenderToFile(Folder() + "/page.png", 200, 2, 0, gPrinterInfo->PrintWidth(true), gPrinterInfo->PrintHeight(true));
    EXPECT_EQ(GetLeastWindows().progressMessages,
              (std::vector<std::string>{"Saving page to file.\r\nCreating Page Background",
                                        "Saving page to file.\r\nRendering Page Element 1 of 2",
                                        "Saving page to file.\r\nRendering Page Element 2 of 2",
                                        "Saving page to file.\r\nWriting Page to disk"}));
}

// A file that cannot be written, or an image too large for memory (the size dialog has no
// upper limit): the three-line box once, and the program goes on.
TEST_F(PageOutputTest, PageImageThatCannotBeWrittenShowsTheBoxOnce)
{
    AddCaption("not written");
    const std::string box =
        "There was an error in attempting to write the page image.\r\n"
        "It could be because of a full disk, a write-protected disk,\r\n"
        "or a damaged or malfunctioning disk. Try saving to a different disk.";
    // A file that cannot be written is named with the cause above the box's text; no part of
    // it is left.
    const struct {
        const char* name;
        std::string path;
        int32_t pixWide;
        bool full;
        std::string cause;
    } cases[] = {{"folder missing", Folder() + "/missing/page.png", 200, false,
                  "Can't write " + Folder() + "/missing/page.png: it does not exist.\r\n\r\n"},
                 {"a folder in the way", Folder(), 200, false, "Can't write " + Folder() + ": Is a directory.\r\n\r\n"},
                 {"the disk is full", Folder() + "/full.png", 200, true,
                  "Can't write " + Folder() + "/full.png: the disk is full.\r\n\r\n"},
                 {"too large for memory", Folder() + "/huge.png", 2000000, false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        {
            std::optional<fulldisk::FullDisk> disk;
            if (c.full)
                disk.emplace();
            page->RenderToFile(c.path, c.pixWide, 2, 0, gPrinterInfo->PrintWidth(true),
                               gPrinterInfo->PrintHeight(true));
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], std::make_pair(std::string("Velmora Error"), c.cause + box));
        for (const QString& name : QDir(QString::fromStdString(Folder())).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(name.contains("full.png")) << name.toStdString();
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Folder() + "/huge.png")));
    // The program goes on: the next export is written.
    messages.clear();
    page->RenderToFile(Folder() + "/after.png", 200, 2, 0, gPrinterInfo->PrintWidth(true), gPrinterInfo->PrintHeight(true));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(QImage(QString::fromStdString(Folder() + "/after.png")).width(), 200);
}
