/*
 * Turns a page, a caption or a picture into the title and text of a message box, and shows it. The
 * report functions read the model and return their text without showing anything, so the three
 * commands at the end add just the box and the call trace. Lengths in twips pass through
 * FormatUnitValue, which depends on the current unit, and each finished report leaves through Cut.
 * The unit may be null, but an album must be current before PageProperties runs.
 */
#include "mainwindow/PropertyReports.h"

#include <QString>

#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "model/clsAlbum.h"
#include "model/clsCaption.h"
#include "model/clsImageClip.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"
#include "model/clsSourceImage.h"
#include "model/clsUnit.h"
#include "platform/NumberText.h"

namespace {

constexpr int kReportLimit = 1024;
constexpr int kListedElements = 31;
constexpr int kCaptionPrefix = 16;
const char* const kEol = "\r\n";

// The first count characters of the text (characters, not bytes).
std::string Left(const std::string& text, int count)
{
    // Counting on the decoded text keeps the cut from falling between the bytes of one UTF-8
    // character. Text that is short enough is returned as it came.
    const QString q = QString::fromStdString(text);
    return q.size() <= count ? text : q.left(count).toStdString();
}

std::string UnitName()
{
    // Without a current unit the name is empty and the line ends after "in ".
    return gCurrentUnit ? gCurrentUnit->Name() : std::string();
}

// "Render :", the two lengths, "in " and the unit, and the empty line.
std::string RenderLine(double first, double second)
{
    return "Render :\t" + FormatUnitValue(first) + "\t" + FormatUnitValue(second) + "\tin " + UnitName() + kEol + kEol;
}

PropertyReport Cut(PropertyReport report)
{
    // The tabs and the CR LF pairs count towards the limit, so a long caption text can push the
    // lines after it out of the report.
    report.text = Left(report.text, kReportLimit);
    return report;
}

void Show(const PropertyReport& report)
{
    ShowMessageBox(report.title, report.text);
}

}  // namespace

std::string FormatUnitValue(double twips)
{
    // With no unit, or one of zero size, the divisor is 1 and the figure is in twips. With 1440
    // twips to the unit, 2160 is written as 1.5.
    const double perUnit = gCurrentUnit && gCurrentUnit->TwipsPerThis() != 0.0 ? gCurrentUnit->TwipsPerThis() : 1.0;
    return NumberText(twips / perUnit, 1, 2);
}

PropertyReport PageReport(const clsPage& page)
{
    PropertyReport report;
    report.title = "Elements  of Page " + std::to_string(page.Ordinal());
    int listed = 0;
    // Z-orders run from 1 to the element count, so a page without elements skips the loop.
    for (int32_t z = page.PageElementCount(); z >= 1; --z) {
        const auto element = page.PageElementByZOrder(z);
        std::string line;
        if (element->IsPicture())
            line = element->ImageClip()->SourceImage().FileName();
        else
            line = element->Caption() ? Left(element->Caption()->Text(), kCaptionPrefix) : std::string();
        if (element->BackgroundFlag())
            line = "BK-" + line;
        report.text += line + kEol;
        // Counted after the line is added: 31 elements are listed and the dots stand on a line of
        // their own.
        if (++listed >= kListedElements) {
            report.text += " ...";
            break;
        }
    }
    // The count decides, not the text: a caption without words still adds a line end and is no
    // blank page.
    if (listed == 0)
        report.text = "Blank Page";
    return Cut(std::move(report));
}

PropertyReport CaptionReport(const clsPageElement& element)
{
    // The element must hold a caption; PictureReport needs an image clip in the same way.
    const clsCaption& caption = *element.Caption();
    PropertyReport report;
    report.title = "Properties of Page Element " + std::to_string(element.ZOrder()) + " - Caption";
    std::string& t = report.text;
    // The size has up to seven significant digits and no trailing zeros: 12 gives "12pt", 9.75
    // gives "9.75pt".
    t = "Font:\t" + caption.FontName() + " " +
        QString::number(static_cast<double>(caption.FontSize()), 'g', 7).toStdString() + "pt ";
    if (caption.FontBold())
        t += "Bold ";
    if (caption.FontItalic())
        t += "Italic";
    t += std::string(kEol) + kEol;
    t += std::string("\tTop\tLeft") + kEol;
    t += RenderLine(caption.FrameTop(), caption.FrameLeft());
    t += std::string("\tHeight\tWidth") + kEol;
    t += RenderLine(caption.FrameHeight(), caption.FrameWidth());
    t += "Text: " + caption.Text() + kEol + kEol;
    // Every value other than 2 and 3 is reported as left justified.
    switch (caption.Alignment()) {
    case 2: t += "Centered, "; break;
    case 3: t += "Right Justified, "; break;
    default: t += "Left Justified, "; break;
    }
    t += element.BackgroundFlag() ? "In the Background" : "In the Foreground";
    t += kEol;
    return Cut(std::move(report));
}

PropertyReport PictureReport(const clsPageElement& element)
{
    const clsImageClip& clip = *element.ImageClip();
    PropertyReport report;
    report.title = "Properties of Page Element " + std::to_string(element.ZOrder()) + " - Picture";
    std::string& t = report.text;
    t = "File:\t" + clip.SourceImage().FileName() + kEol;
    t += "Path:\t" + clip.SourceImage().FullPath() + kEol + kEol;
    t += std::string("\tTop\tLeft") + kEol;
    t += RenderLine(clip.RenderTop(), clip.RenderLeft());
    t += std::string("\tHeight\tWidth") + kEol;
    t += "Original:\t" + std::to_string(clip.SourcePixelsHigh()) + "\t" + std::to_string(clip.SourcePixelsWide()) +
         "\tin pixels" + kEol;
    // The original and cropped sizes are in pixels, while the render line below them is in the
    // current unit.
    if (clip.IsCropped())
        t += "Cropped:\t" + std::to_string(clip.CropHeight()) + "\t" + std::to_string(clip.CropWidth()) +
             "\tin pixels" + kEol;
    t += RenderLine(clip.RenderHeight(), clip.RenderWidth());
    t += std::string(element.BackgroundFlag() ? "In the Background" : "In the Foreground") + kEol;
    t += std::string(clip.FrameThickness() > 0 ? "Has Matting" : "No Matting") + kEol;
    return Cut(std::move(report));
}

void PageProperties(int32_t ordinal)
{
    // The report is built inside the traced call, so an error while reading the model falls under
    // this name too.
    Traced("frmMain.PageProperties", [&] { Show(PageReport(*gCurrentAlbum->PageByOrdinal(ordinal))); });
}

void CaptionProperties(const clsPageElement& element)
{
    Traced("frmMain.CaptionProperties", [&] { Show(CaptionReport(element)); });
}

void PictureProperties(const clsPageElement& element)
{
    Traced("frmMain.PictureProperties", [&] { Show(PictureReport(element)); });
}
