#pragma once
// A page filled as a user fills one (a coloured background, a picture, a caption, the
// album's annotation lines) and the surfaces it goes to: a test printer that keeps each
// printed page as an image, the least windows' canvas and preview, page image files.

#include <QCoreApplication>
#include <QImage>
#include <QTimer>

#include "PageTestSupport.h"
#include "common/PrintTestSupport.h"
#include "model/clsAlbum.h"
#include "model/clsUniqueInfo.h"
#include "output/modUtilities.h"
#include "platform/print/VLPrint.h"

namespace modeltest {

class PageOutputTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        gCancelRequested = false;
    }

    void TearDown() override
    {
        gCancelRequested = false;
        PageTest::TearDown();
    }

    // A printer of that resolution on Letter paper with quarter-inch margins that keeps each
    // completed page as an image of its printable area (vlprint::PrintedPages).
    void UseImagePrinter(int32_t dpi)
    {
        vlprint::UseTestPrinters({{"Test Printer", "test", dpi, true, true}}, "Test Printer");
        gVLPrinter = std::make_shared<clsVLPrinter>();
        ASSERT_TRUE(gVLPrinter->ReadyPrinter(nullptr, "Test Printer", "test"));
    }

    static void Annotate(bool pageOfPage, bool title, bool date, bool printer)
    {
        gCurrentAlbum->PageOfPage(pageOfPage);
        gCurrentAlbum->AnnoteWithAlbumTitle(title);
        gCurrentAlbum->AnnoteWithDate(date);
        gCurrentAlbum->PrinterDetails(printer);
    }

    // Background, a picture and a caption on the page.
    void FillPage(clsPage& target, gdi::COLORREF background = gdi::RGB(250, 235, 200))
    {
        target.UseAlbumBackground(false);
        target.BgRed(int16_t(background & 0xFF));
        target.BgGreen(int16_t((background >> 8) & 0xFF));
        target.BgBlue(int16_t((background >> 16) & 0xFF));
        target.AddPageElement(1, 1800, 1800, PictureFile("Pictures/ramp.png", 400, 300), "");
        target.AddPageElement(2, 1800, 8000, "", "Summer by the sea");
        LoadPictures(target);
    }

    // The pictures read and prepared as the canvas does for the page it shows (a page image
    // is made of the page on the canvas).
    static void LoadPictures(clsPage& target)
    {
        for (int32_t z = 1; z <= target.PageElementCount(); ++z) {
            const auto element = target.PageElementByZOrder(z);
            if (element->IsPicture() && !element->ImageClip()->SourceImageIsLoaded()) {
                element->ImageClip()->LoadImage();
                element->ImageClip()->CreateProcessedImage();
                element->ImageClip()->CreateViewingImage();
            }
        }
    }

    // The pages the printer completed, by document name.
    static std::vector<std::string> PrintedNames()
    {
        std::vector<std::string> names;
        for (const vlprint::PrintedPage& p : vlprint::PrintedPages())
            names.push_back(p.docName);
        return names;
    }

    // The page written as an image file of that pixel width over its printable area.
    QImage PageImage(clsPage& target, int32_t pixWide, int32_t type = 2, const QString& name = "page.png")
    {
        const std::string file = Folder() + "/" + name.toStdString();
        const bool portrait = target.IsPortrait();
        target.RenderToFile(file, pixWide, type, 90, gPrinterInfo->PrintWidth(portrait),
                            gPrinterInfo->PrintHeight(portrait));
        return QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
    }

    // Runs what after the nth time the events are let run from now (1 = the next time).
    static void AtEvents(int n, std::function<void()> what)
    {
        if (n <= 1) {
            QTimer::singleShot(0, std::move(what));
            return;
        }
        QTimer::singleShot(0, [n, what = std::move(what)]() mutable { AtEvents(n - 1, std::move(what)); });
    }
};

}  // namespace modeltest
