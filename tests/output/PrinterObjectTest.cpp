// The printer object over the printing library: readying with and without settings files,
// the geometry it hands on, one document per page and what happens when one fails, and
// fonts measured and realised on the printer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <utility>
#include <vector>

#include "common/FullDisk.h"
#include "frame/MessageBox.h"
#include "frame/modCommon.h"
#include "output/clsPrinterInfo.h"
#include "output/clsVLPrinter.h"
#include "output/modPrinting.h"
#include "platform/VLError.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/print/PrinterSettings.h"
#include "platform/print/VLPrint.h"

namespace {

class PrinterObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings files live in the program folder; ctest runs each case as a process of its
        // own, in parallel, so each case gets a program folder of its own.
        ASSERT_TRUE(programFolder.isValid());
        OverrideProgramFolder(programFolder.path().toStdString());
        vlprint::UseTestPrinters({{"Retry Printer", "Test", 300, true, true},
                                  {"Gone Printer", "Test", 300, false, true},
                                  {"Zero Printer", "Test", 0, true, true},
                                  {vlprint::kPdfPrinterName}},
                                 "Retry Printer");
        savedInfo = gPrinterInfo;
        gPrinterInfo = std::make_shared<clsPrinterInfo>();
        GetPrinterSettingsAccess().savePrnSettings = [this] { return keepSettings; };
    }
    void TearDown() override
    {
        GetPrinterSettingsAccess() = {};
        gPrinterInfo = savedInfo;
        vlprint::UseSystemPrinters();
        OverrideProgramFolder({});
    }

    static std::string SettingsPath(const std::string& fileName) { return ProgramFolder() + "/" + fileName; }

    static void WriteFile(const std::string& path, const QByteArray& bytes)
    {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // Settings for A4 landscape at 150 dpi: far from a test printer's own.
    static void WriteA4Settings(const std::string& path, const std::string& folder = {})
    {
        vlprint::PrinterSettings s;
        s.paper = "A4";
        s.landscape = true;
        s.resolution = 150;
        s.marginLeft = s.marginTop = s.marginRight = s.marginBottom = 0.5;
        s.outputFolder = folder;
        ASSERT_TRUE(vlprint::WritePrinterSettings(path, s));
    }

    QTemporaryDir programFolder;
    std::shared_ptr<clsPrinterInfo> savedInfo;
    bool keepSettings = true;
};

bool Exists(const std::string& path) { return QFile::exists(QString::fromStdString(path)); }

TEST_F(PrinterObject, SettingsFileNamesAreMadeSafe)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Office Laser 2/3", "VLP_Office_Laser_2z3.dat"},
        {"  Label (A5)  ", "VLP_Label_vA5v.dat"},
        {"\\\\HOST\\Photo", "VLP_zzHOSTzPhoto.dat"},
        {"a;b:c*d.e", "VLP_azbzczdze.dat"},
        {"Caf\xC3\xA9", "VLP_Cafv.dat"},
        {"    ", ""},
    };
    clsVLPrinter printer;
    for (const auto& [device, file] : cases)
        EXPECT_EQ(printer.MakeDevModeFileName(device), file) << device;
}

TEST_F(PrinterObject, SettingsFileIsUsedAndAnUnusableOneIsDeletedForOneRetry)
{
    const std::string path = SettingsPath("VLP_Retry_Printer.dat");
    {
        WriteA4Settings(path);
        clsVLPrinter printer;
        ASSERT_TRUE(printer.ReadyPrinter(nullptr, "Retry Printer", "Test"));
        EXPECT_EQ(gPrinterInfo->PixPerInchX(true), 150.0);
        EXPECT_NEAR(gPrinterInfo->PaperWidth(true), 8.27 * 1440, 15);   // A4, stored portrait
        EXPECT_TRUE(Exists(path));
    }
    {
        // The library cannot use the file: it goes, and the second try takes the printer's own settings.
        WriteFile(path, "not a settings file");
        clsVLPrinter printer;
        ASSERT_TRUE(printer.ReadyPrinter(nullptr, "Retry Printer", "Test"));
        EXPECT_FALSE(Exists(path));
        EXPECT_EQ(gPrinterInfo->PixPerInchX(true), 300.0);
        EXPECT_EQ(gPrinterInfo->PaperWidth(true), 8.5 * 1440);
    }
    {
        // A printer that cannot be readied: with a file, the file goes too; without, none is made.
        const std::string gone = SettingsPath("VLP_Gone_Printer.dat");
        WriteA4Settings(gone);
        clsVLPrinter printer;
        EXPECT_FALSE(printer.ReadyPrinter(nullptr, "Gone Printer", "Test"));
        EXPECT_FALSE(Exists(gone));
        EXPECT_FALSE(printer.ReadyPrinter(nullptr, "Gone Printer", "Test"));
        EXPECT_FALSE(Exists(gone));
    }
}

TEST_F(PrinterObject, WithSettingsNotKeptTheFileIsDeletedAndNotRead)
{
    const std::string path = SettingsPath("VLP_Retry_Printer.dat");
    WriteA4Settings(path);
    keepSettings = false;
    clsVLPrinter printer;
    ASSERT_TRUE(printer.ReadyPrinter(nullptr, "Retry Printer", "Test"));
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(gPrinterInfo->PixPerInchX(true), 300.0);
    // Nor does a change of settings write one.
    printer.DefaultSettings();
    EXPECT_FALSE(Exists(path));
}

// Settings that cannot be written (the disk is full) are told in a box naming the file and the
// cause; the file there stays as it was, no part of the new one is left, and the settings chosen
// are used all the same.
TEST_F(PrinterObject, SettingsThatCannotBeWrittenAreToldAndTheFileStaysAsItWas)
{
    const std::string path = SettingsPath("VLP_Retry_Printer.dat");
    WriteA4Settings(path);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    const std::string savedName = std::exchange(gThisProgramName, "Velmora");
    std::vector<std::string> shown;
    const MessageSink savedSink =
        SetMessageSink([&](const std::string& title, const std::string& text) { shown.push_back(title + "|" + text); });
    {
        clsVLPrinter printer;
        ASSERT_TRUE(printer.ReadyPrinter(nullptr, "Retry Printer", "Test"));
        {
            fulldisk::FullDisk disk;
            printer.DefaultSettings();
        }
        EXPECT_EQ(gPrinterInfo->PixPerInchX(true), 300.0);
    }
    SetMessageSink(savedSink);
    gThisProgramName = savedName;
    EXPECT_EQ(shown, std::vector<std::string>{"|Can't write " + path +
                                              ": the disk is full.\r\nThe settings are used until Velmora ends."});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(QDir(programFolder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("VLP_Retry_Printer.dat")});
}

TEST_F(PrinterObject, ResolutionOfZeroIsReadAsOne)
{
    clsVLPrinter printer;
    ASSERT_TRUE(printer.ReadyPrinter(nullptr, "Zero Printer", "Test"));
    EXPECT_EQ(gPrinterInfo->PixPerInchX(true), 1.0);
    EXPECT_EQ(gPrinterInfo->PixPerInchY(true), 1.0);
    // Pixel counts are then taken as inches: 612 pixels across become 612 inches.
    EXPECT_EQ(gPrinterInfo->PaperWidth(true), 612.0 * 1440);
}

TEST_F(PrinterObject, LandscapeDocumentTurnsThePrinterButNotTheStoredGeometry)
{
    clsVLPrinter printer;
    ASSERT_TRUE(printer.ReadyPrinter(nullptr, "Retry Printer", "Test"));
    ASSERT_TRUE(printer.AStartDoc(false, "VLPage 1"));
    EXPECT_EQ(printer.DC().width(), 3150);
    EXPECT_EQ(printer.DC().height(), 2400);
    printer.DC().fillRect(gdi::Rect{0, 0, 5, 5}, gdi::Brush::solid(0));
    EXPECT_TRUE(printer.AEndDoc());
    EXPECT_EQ(gPrinterInfo->PaperWidth(true), 8.5 * 1440);
    EXPECT_EQ(gPrinterInfo->PrintWidthPix(true), 2400);
    ASSERT_EQ(vlprint::PrintedPages().size(), 1u);
    EXPECT_EQ(vlprint::PrintedPages()[0].docName, "VLPage 1");
    EXPECT_EQ(vlprint::PrintedPages()[0].image.size(), QSize(3150, 2400));

    ASSERT_TRUE(printer.AStartDoc(true, "VLPage 2"));
    EXPECT_EQ(printer.DC().width(), 2400);
    EXPECT_TRUE(printer.AEndDoc());
}

TEST_F(PrinterObject, PageThatCannotStartOrEndLeavesNoDocument)
{
    struct Case {
        const char* call;
        bool started;
    };
    const Case cases[] = {{"StartDoc", false}, {"StartPage", false}, {"EndPage", true}, {"EndDoc", true}};
    clsVLPrinter printer;
    ASSERT_TRUE(printer.ReadyPrinter(nullptr, "Retry Printer", "Test"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        printer.DC().failNextCall(c.call);
        EXPECT_EQ(printer.AStartDoc(true, "VLPage 1"), c.started);
        if (c.started) {
            EXPECT_FALSE(printer.AEndDoc());
        }
        EXPECT_TRUE(vlprint::PrintedPages().empty());
        // The printer is free for the next document.
        ASSERT_TRUE(printer.AStartDoc(true, "VLPage 2"));
        ASSERT_TRUE(printer.AEndDoc());
        EXPECT_EQ(vlprint::PrintedPages().size(), 1u);
        vlprint::UseTestPrinters({{"Retry Printer", "Test", 300, true, true}}, "Retry Printer");
        ASSERT_TRUE(printer.ReadyPrinter(nullptr, "Retry Printer", "Test"));
    }
}

TEST_F(PrinterObject, PdfThatCannotBeWrittenIsReportedAndLeavesNothing)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("pdf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    WriteA4Settings(SettingsPath("VLP_PDF_File.dat"), folder.toStdString());
    clsVLPrinter printer;
    ASSERT_TRUE(printer.ReadyPrinter(nullptr, vlprint::kPdfPrinterName, vlprint::kPdfDriverName));
    ASSERT_TRUE(printer.AStartDoc(true, "VLPage 1"));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_FALSE(printer.AEndDoc());
    EXPECT_FALSE(QDir(folder).exists());
    // A folder that is not there: the document does not start.
    EXPECT_FALSE(printer.AStartDoc(true, "VLPage 2"));
}

TEST_F(PrinterObject, FontsAreMeasuredAndRealisedOnThePrinter)
{
    clsVLPrinter printer;
    ASSERT_TRUE(printer.ReadyPrinter(nullptr, "Retry Printer", "Test"));
    clsVLFont small;
    small.Name("Arial");
    small.Size(10);
    clsVLFont big = small;
    big.Size(20);
    const double w10 = printer.TextWidthTwips("Sample Text", small);
    EXPECT_GT(w10, 0.0);
    EXPECT_NEAR(printer.TextWidthTwips("Sample Text", big) / w10, 2.0, 0.1);
    EXPECT_GT(printer.TextHeightTwips("I", big), printer.TextHeightTwips("I", small));
    EXPECT_EQ(printer.TextWidthTwips("", small), 0.0);

    // A face the printer does not have becomes the face it substitutes.
    struct Case {
        const char* asked;
        bool keepsName;
    };
    for (const Case& c : {Case{"Arial", false}, Case{"No Such Face Anywhere", false}, Case{"Liberation Sans", true}}) {
        SCOPED_TRACE(c.asked);
        clsVLFont font;
        font.Name(c.asked);
        font.Size(12);
        font.Bold(true);
        printer.CheckFont(font);
        EXPECT_FALSE(font.Name().empty());
        EXPECT_EQ(font.Name() == c.asked, c.keepsName) << font.Name();
        EXPECT_NEAR(font.Size(), 12.0, 1.0);
        EXPECT_TRUE(font.Bold());
    }
}

TEST_F(PrinterObject, DeviceContextWithoutAReadyPrinterIsAnError)
{
    clsVLPrinter printer;
    EXPECT_FALSE(printer.ReadyPrinter(nullptr, "Not Installed", "Test"));
    EXPECT_THROW(printer.DC(), VLError);
}

} // namespace
