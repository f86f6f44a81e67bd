/*
 * Shows one of four dialogs (open, save, colour, font) with the settings held in the object's
 * public fields, and writes the user's answer back into the same fields. The Show methods and
 * Accepted both end in Answered, which asks the installed script if there is one and otherwise
 * runs the Qt dialog. They differ in how Cancel comes out: an error raised when CancelError is
 * set, or a plain false. The fields keep their values between calls, so a caller sets those it
 * depends on before each one.
 */
#include "output/clsCommonDialog.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QStringList>

#include "platform/VLError.h"

std::shared_ptr<clsCommonDialog> gCommonDialog = std::make_shared<clsCommonDialog>();

namespace {

CommonDialogScript& Script()
{
    static CommonDialogScript script;
    return script;
}

// "Pictures|*.jpg;*.png|All|*.*" -> "Pictures (*.jpg *.png);;All (*.*)"
QString QtFilter(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList out;
    // Parts are taken in pairs, so a last description without a pattern is dropped, and an empty
    // filter gives an empty string.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        out << parts[i].trimmed() + " (" + patterns + ")";
    }
    return out.join(";;");
}

}  // namespace

CommonDialogScript SetCommonDialogScript(CommonDialogScript script)
{
    CommonDialogScript previous = std::move(Script());
    // A moved-from std::function holds an unspecified value, so this assignment is what gives the
    // slot a definite state.
    Script() = std::move(script);
    return previous;
}

void clsCommonDialog::ShowOpen() { Show(Kind::Open); }
void clsCommonDialog::ShowSave() { Show(Kind::Save); }
void clsCommonDialog::ShowColor() { Show(Kind::Color); }
void clsCommonDialog::ShowFont() { Show(Kind::Font); }

void clsCommonDialog::Show(Kind kind)
{
    if (!Answered(kind) && CancelError)
        RaiseError(kCommonDialogCancelError, "Cancel was selected.", "CommonDialog");
}

bool clsCommonDialog::Accepted(Kind kind)
{
    // The flag stays set after the call, so a later Show method on the same object raises on
    // Cancel unless the caller clears it.
    CancelError = true;
    return Answered(kind);
}

bool clsCommonDialog::Answered(Kind kind) { return Script() ? Script()(kind, *this) : ShowQtDialog(kind); }

bool clsCommonDialog::ShowQtDialog(Kind kind)
{
    const QString title = QString::fromStdString(DialogTitle);
    switch (kind) {
    case Kind::Open: {
        const QString dir = QString::fromStdString(InitDir);
        if (Flags & cdlOFNAllowMultiselect) {
            const QStringList files = QFileDialog::getOpenFileNames(owner_, title, dir, QtFilter(Filter));
            if (files.isEmpty())
                return false;
            if (files.size() == 1) {
                FileName = files.front().toStdString();
                return true;
            }
            // The folder comes from the first file alone; after it each file adds just its name,
            // as in "C:/a", NUL, "1.jpg", NUL, "2.jpg".
            std::string text = QFileInfo(files.front()).absolutePath().toStdString();
            for (const QString& f : files) {
                text += '\0';
                text += QFileInfo(f).fileName().toStdString();
            }
            FileName = text;
            return true;
        }
        const QString file = QFileDialog::getOpenFileName(owner_, title, dir, QtFilter(Filter));
        if (file.isEmpty())
            return false;
        FileName = file.toStdString();
        return true;
    }
    case Kind::Save: {
        // Qt's own dialog, so that the filter entry shown first and the one chosen are known.
        QFileDialog dialog(owner_, title);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        const QStringList filters = QtFilter(Filter).split(";;", Qt::SkipEmptyParts);
        dialog.setNameFilters(filters);
        // FilterIndex counts from 1 and the list from 0; an index outside the list leaves the
        // dialog's own first choice.
        if (FilterIndex >= 1 && FilterIndex <= filters.size())
            dialog.selectNameFilter(filters[FilterIndex - 1]);
        if (!InitDir.empty())
            dialog.setDirectory(QString::fromStdString(InitDir));
        if (!FileName.empty())
            dialog.selectFile(QString::fromStdString(FileName));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        FileName = dialog.selectedFiles().front().toStdString();
        // indexOf gives -1 for an entry not in the list, which becomes 0 here; the second entry,
        // index 1, becomes 2.
        FilterIndex = static_cast<int32_t>(filters.indexOf(dialog.selectedNameFilter())) + 1;
        return true;
    }
    case Kind::Color: {
        // The lowest byte is red: 0x0080FF splits into red 255, green 128 and blue 0. The masks
        // keep each part within 0 to 255.
        const QColor initial(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
        const QColor chosen = QColorDialog::getColor(initial, owner_, title);
        if (!chosen.isValid())
            return false;
        Color = chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
        return true;
    }
    case Kind::Font: {
        QFont initial(QString::fromStdString(FontName));
        // A size of 0 means none was set, and Qt takes only point sizes above 0.
        if (FontSize > 0)
            initial.setPointSizeF(FontSize);
        initial.setBold(FontBold);
        initial.setItalic(FontItalic);
        bool ok = false;
        // CF_TTONLY: scalable faces only.
        const QFontDialog::FontDialogOptions options =
            (Flags & 0x40000) ? QFontDialog::ScalableFonts : QFontDialog::FontDialogOptions();
        const QFont chosen = QFontDialog::getFont(&ok, initial, owner_, title, options);
        if (!ok)
            return false;
        FontName = chosen.family().toStdString();
        FontSize = chosen.pointSizeF();
        FontBold = chosen.bold();
        FontItalic = chosen.italic();
        return true;
    }
    }
    return false;
}
