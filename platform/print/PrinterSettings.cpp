/*
 * Moves printer settings between three forms: a small text file of key=value lines, the
 * PrinterSettings struct and a live QPrinter. Reading is strict and gives either a complete,
 * range-checked struct or nothing; writing produces the same format and replaces the old file only
 * at the end. Applying settings to a printer either succeeds or puts the printer's earlier state
 * back. Paper sizes travel through all of this as QPageSize keys, which are turned into ids or
 * display names only where needed.
 */
#include "platform/print/PrinterSettings.h"

#include <QFile>
#include <QLocale>
#include <QPageSize>
#include <QPrinter>
#include <QStringList>

#include "platform/VLError.h"
#include "platform/WholeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <map>

namespace vlprint {

namespace {

// The first line of the file, written and required word for word. Changing it makes existing files
// unreadable.
constexpr const char* kHeader = "[VLPrint settings 1]";

// Searches the whole range of Qt's page size ids for an exact, case-sensitive match; an unknown
// key gives nullopt.
std::optional<QPageSize::PageSizeId> PageSizeOfKey(const QString& key)
{
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id)
        if (QPageSize::key(QPageSize::PageSizeId(id)) == key)
            return QPageSize::PageSizeId(id);
    return std::nullopt;
}

std::optional<double> Number(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<PrinterSettings> ReadPrinterSettings(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    // The size limit is tested before readAll, so a huge file is never loaded into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024)
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty() || lines.front().trimmed() != QLatin1String(kHeader))
        return std::nullopt;
    std::map<QString, QString> values;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Files with Windows line ends are accepted: the split leaves a carriage return that would
        // otherwise become part of the value.
        const QString line = lines[i].endsWith(QLatin1Char('\r')) ? lines[i].chopped(1) : lines[i];
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Refuses a line without "=", an empty key and a repeated key. Only the first "="
        // separates, so a folder name may contain more of them.
        if (eq <= 0 || !values.emplace(line.left(eq), line.mid(eq + 1)).second)
            return std::nullopt;
    }
    const QStringList required{"Paper", "Orientation", "Resolution", "Margins", "Colour"};
    for (const QString& key : required)
        if (!values.count(key))
            return std::nullopt;
    // All required keys are present by now, so a larger map means an unknown key: five required
    // keys plus one stranger make 6 > 5.
    if (values.size() > size_t(required.size()) + (values.count("OutputFolder") ? 1 : 0))
        return std::nullopt;

    PrinterSettings s;
    if (!PageSizeOfKey(values["Paper"]))
        return std::nullopt;
    s.paper = values["Paper"].toStdString();
    if (values["Orientation"] == QLatin1String("Landscape"))
        s.landscape = true;
    else if (values["Orientation"] != QLatin1String("Portrait"))
        return std::nullopt;
    bool ok = false;
    s.resolution = values["Resolution"].toInt(&ok);
    if (!ok || s.resolution < 1 || s.resolution > 9600)
        return std::nullopt;
    // Four numbers in inches, in the order left, top, right, bottom, as WritePrinterSettings puts
    // them out.
    const QStringList margins = values["Margins"].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (margins.size() != 4)
        return std::nullopt;
    double* fields[] = {&s.marginLeft, &s.marginTop, &s.marginRight, &s.marginBottom};
    for (int i = 0; i < 4; ++i) {
        const auto m = Number(margins[i]);
        if (!m || *m < 0 || *m > 10)
            return std::nullopt;
        *fields[i] = *m;
    }
    if (values["Colour"] != QLatin1String("0") && values["Colour"] != QLatin1String("1"))
        return std::nullopt;
    s.colour = values["Colour"] == QLatin1String("1");
    // The writer leaves the line out for an empty folder, so a missing key reads back as an empty
    // string.
    s.outputFolder = values.count("OutputFolder") ? values["OutputFolder"].toStdString() : std::string();
    return s;
}

// Returns false on a VLError and stores its description in why, which may be null. Other
// exceptions pass through to the caller.
bool WritePrinterSettings(const std::string& path, const PrinterSettings& s, std::string* why)
{
    QString text = QLatin1String(kHeader) + QLatin1Char('\n');
    text += QLatin1String("Paper=") + QString::fromStdString(s.paper) + QLatin1Char('\n');
    text += QLatin1String("Orientation=") + QLatin1String(s.landscape ? "Landscape" : "Portrait") + QLatin1Char('\n');
    text += QLatin1String("Resolution=") + QString::number(s.resolution) + QLatin1Char('\n');
    text += QLatin1String("Margins=") + QString::number(s.marginLeft, 'g', 10) + QLatin1Char(' ') +
            QString::number(s.marginTop, 'g', 10) + QLatin1Char(' ') + QString::number(s.marginRight, 'g', 10) +
            QLatin1Char(' ') + QString::number(s.marginBottom, 'g', 10) + QLatin1Char('\n');
    text += QLatin1String("Colour=") + QLatin1String(s.colour ? "1" : "0") + QLatin1Char('\n');
    if (!s.outputFolder.empty())
        text += QLatin1String("OutputFolder=") + QString::fromStdString(s.outputFolder) + QLatin1Char('\n');
    // Written under a temporary name and renamed over the old file only when whole.
    const QByteArray bytes = text.toUtf8();
    try {
        PendingFile file(path);
        // O_EXCL makes the open fail if the temporary name already exists, so another file is not
        // overwritten.
        const int fd = ::open(file.path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            RaiseFileError(errno, "Can't write " + path, "VLPrint.WritePrinterSettings");
        int error = 0;
        // write may take only part of the data: of 300 bytes it may accept 120, and the loop then
        // offers the other 180. After EINTR neither branch applies and the same piece is tried
        // again.
        for (qsizetype done = 0; error == 0 && done < bytes.size();) {
            const ssize_t put = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (put < 0 && errno != EINTR)
                error = errno;
            else if (put > 0)
                done += put;
        }
        // close can report a write error that came late, so its result counts too, but an earlier
        // error is kept as the cause. The descriptor is closed before any error is raised.
        if (::close(fd) != 0 && error == 0)
            error = errno;
        if (error != 0)
            RaiseFileError(error, "Can't write " + path, "VLPrint.WritePrinterSettings");
        file.publish(WhenTaken::Replace, "VLPrint.WritePrinterSettings");
        return true;
    } catch (const VLError& e) {
        if (why)
            *why = e.description;
        return false;
    }
}

// The output folder is not a property taken from the printer, so it keeps its default value here.
PrinterSettings SettingsOf(const QPrinter& printer)
{
    PrinterSettings s;
    const QPageLayout layout = printer.pageLayout();
    s.paper = QPageSize::key(layout.pageSize().id()).toStdString();
    s.landscape = layout.orientation() == QPageLayout::Landscape;
    s.resolution = printer.resolution();
    const QMarginsF m = layout.margins(QPageLayout::Inch);
    s.marginLeft = m.left();
    s.marginTop = m.top();
    s.marginRight = m.right();
    s.marginBottom = m.bottom();
    s.colour = printer.colorMode() == QPrinter::Color;
    return s;
}

bool ApplySettings(QPrinter& printer, const PrinterSettings& s)
{
    const auto id = PageSizeOfKey(QString::fromStdString(s.paper));
    if (!id)
        return false;
    // Kept for undoing a partial change, since a later step can still fail after the layout has
    // been accepted.
    const QPageLayout before = printer.pageLayout();
    const int resolutionBefore = printer.resolution();
    // Letter paper is 8.5 inches wide, so side margins of 4.1 each would leave 0.3 inch, below the
    // 0.5 inch that the next check demands.
    QPageLayout layout(QPageSize(*id), s.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(s.marginLeft, s.marginTop, s.marginRight, s.marginBottom), QPageLayout::Inch);
    // Margins that leave no printable area are no settings of a printer.
    if (!layout.isValid() || layout.paintRect(QPageLayout::Inch).width() < 0.5 ||
        layout.paintRect(QPageLayout::Inch).height() < 0.5 || !printer.setPageLayout(layout)) {
        printer.setPageLayout(before);
        return false;
    }
    printer.setResolution(s.resolution);
    // Only PDF output must take the resolution exactly; for other formats, a different value
    // chosen by the printer is accepted.
    if (printer.resolution() != s.resolution && printer.outputFormat() == QPrinter::PdfFormat) {
        printer.setPageLayout(before);
        printer.setResolution(resolutionBefore);
        return false;
    }
    // Colour is set last, when nothing can fail any more, so the undo paths needn't restore it.
    printer.setColorMode(s.colour ? QPrinter::Color : QPrinter::GrayScale);
    return true;
}

// The spelling must match Qt's page size keys, or PageSizeOfKey won't find them. The order is the
// one shown in the setup dialog.
const std::vector<std::string>& PdfPaperKeys()
{
    static const std::vector<std::string> keys{"Letter", "Legal", "A4", "A5", "A3", "Executive", "B5"};
    return keys;
}

std::string PaperName(const std::string& key)
{
    const auto id = PageSizeOfKey(QString::fromStdString(key));
    // An unknown key is returned as its own name, so there is still something to display.
    return id ? QPageSize::name(*id).toStdString() : key;
}

std::string LocalePaper()
{
    // Only the US measurement system selects Letter; the UK variant of imperial is a separate
    // value in Qt and gets A4.
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? "Letter" : "A4";
}

} // namespace vlprint
