/*
 * Builds a modal form from a set of printer settings and reads the edited values back out of its
 * widgets. The constructor fills the widgets, wires the signals and runs the folder check once;
 * after that, each change of the folder text runs it again, whether typed or picked in the file
 * dialog. The widgets hold the edited state, while the settings passed in are kept untouched as
 * the base for the result. Nothing is saved or applied to a printer here: the caller takes the
 * result from settings().
 */
#include "platform/print/PdfSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/print/VLPrint.h"

namespace vlprint {

namespace {

// Plain text format keeps Qt from reading a label as rich text when it happens to contain markup
// characters.
QLabel* PlainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A margin box that shows its value with a full stop whatever the locale, and takes a typed
// decimal comma as that full stop.
class MarginBox : public QDoubleSpinBox {
public:
    explicit MarginBox(QWidget* parent) : QDoubleSpinBox(parent) { setLocale(QLocale::c()); }

    QValidator::State validate(QString& text, int& pos) const override
    {
        // The edit happens in the caller's string, so the box itself then shows the full stop:
        // "1,25" becomes "1.25". One character replaces one, so pos stays valid.
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        return QDoubleSpinBox::validate(text, pos);
    }
};

} // namespace

PdfSetupDialog::PdfSetupDialog(const PrinterSettings& settings, QWidget* parent)
    : QDialog(parent), initial_(settings)
{
    setWindowTitle(QStringLiteral("%1 Setup").arg(QLatin1String(kPdfPrinterName)));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);

    auto* explanation = PlainLabel(
        QStringLiteral("Each printed page is written as a PDF file named after its document, at %1 dots per inch.")
            .arg(kPdfResolution),
        this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);

    auto* paperBox = new QGroupBox(QStringLiteral("Paper"), this);
    auto* paperForm = new QFormLayout(paperBox);
    paper_ = new QComboBox(paperBox);
    paper_->setObjectName(QStringLiteral("paper"));
    // The item shows the readable name and carries the key as its data; settings() reads only the
    // key.
    for (const std::string& key : PdfPaperKeys())
        paper_->addItem(QString::fromStdString(PaperName(key)), QString::fromStdString(key));
    int paperIndex = paper_->findData(QString::fromStdString(settings.paper));
    // A paper outside the offered list is appended, so opening the dialog and pressing OK doesn't
    // change it to another size.
    if (paperIndex < 0) {
        paper_->addItem(QString::fromStdString(PaperName(settings.paper)), QString::fromStdString(settings.paper));
        paperIndex = paper_->count() - 1;
    }
    paper_->setCurrentIndex(paperIndex);
    paperForm->addRow(QStringLiteral("Size:"), paper_);
    auto* orientation = new QHBoxLayout;
    portrait_ = new QRadioButton(QStringLiteral("Portrait"), paperBox);
    portrait_->setObjectName(QStringLiteral("portrait"));
    landscape_ = new QRadioButton(QStringLiteral("Landscape"), paperBox);
    // The two buttons exclude each other because they share the parent paperBox, so checking one
    // is enough and settings() needs to ask only landscape_.
    landscape_->setObjectName(QStringLiteral("landscape"));
    (settings.landscape ? landscape_ : portrait_)->setChecked(true);
    orientation->addWidget(portrait_);
    orientation->addWidget(landscape_);
    orientation->addStretch();
    paperForm->addRow(QStringLiteral("Orientation:"), orientation);
    layout->addWidget(paperBox);

    auto* marginBox = new QGroupBox(QStringLiteral("Margins (inches)"), this);
    auto* marginGrid = new QGridLayout(marginBox);
    // The order left, top, right, bottom is shared by names, values, margins_ and the fields array
    // in settings(); change all of them together.
    const char* names[] = {"Left", "Top", "Right", "Bottom"};
    const double values[] = {settings.marginLeft, settings.marginTop, settings.marginRight, settings.marginBottom};
    for (int i = 0; i < 4; ++i) {
        margins_[i] = new MarginBox(marginBox);
        margins_[i]->setObjectName(QString::fromLatin1(names[i]).toLower());
        // Range and decimals are set before the value because setValue limits and rounds to them:
        // 2.5 would show as 2.00.
        margins_[i]->setRange(0.0, 2.0);
        margins_[i]->setDecimals(2);
        margins_[i]->setSingleStep(0.05);
        margins_[i]->setValue(values[i]);
        // Two margins per row, each a label and a box: i = 2 (Right) goes to row 1, columns 0 and
        // 1, and i = 3 to columns 2 and 3.
        marginGrid->addWidget(PlainLabel(QString::fromLatin1(names[i]) + QLatin1Char(':'), marginBox), i / 2, (i % 2) * 2);
        marginGrid->addWidget(margins_[i], i / 2, (i % 2) * 2 + 1);
    }
    layout->addWidget(marginBox);

    auto* folderBox = new QGroupBox(QStringLiteral("Save PDF files in"), this);
    auto* folderLayout = new QVBoxLayout(folderBox);
    auto* folderRow = new QHBoxLayout;
    folder_ = new QLineEdit(QString::fromStdString(settings.outputFolder), folderBox);
    folder_->setObjectName(QStringLiteral("folder"));
    folder_->setMinimumWidth(320);
    auto* browse = new QPushButton(QStringLiteral("Browse..."), folderBox);
    browse->setObjectName(QStringLiteral("browse"));
    folderRow->addWidget(folder_);
    folderRow->addWidget(browse);
    folderLayout->addLayout(folderRow);
    folderProblem_ = PlainLabel(QString(), folderBox);
    folderProblem_->setObjectName(QStringLiteral("folderProblem"));
    folderLayout->addWidget(folderProblem_);
    layout->addWidget(folderBox);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &PdfSetupDialog::browse);
    connect(folder_, &QLineEdit::textChanged, this, &PdfSetupDialog::checkFolder);
    // textChanged reports only later edits, so the initial folder is checked by hand. This must
    // come after folderProblem_ and ok_ are set, as checkFolder uses both.
    checkFolder();
}

// Spaces around the path are ignored here and in settings(), so the folder tested is the one
// returned. A path that names an ordinary file counts as not existing.
void PdfSetupDialog::checkFolder()
{
    const QString folder = folder_->text().trimmed();
    const bool usable = !folder.isEmpty() && QFileInfo(folder).isDir();
    folderProblem_->setText(usable ? QString()
                                   : folder.isEmpty() ? QStringLiteral("Choose the folder for the PDF files.")
                                                      : QStringLiteral("This folder does not exist."));
    folderProblem_->setVisible(!usable);
    ok_->setEnabled(usable);
}

void PdfSetupDialog::browse()
{
    const QString chosen =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Save PDF files in"), folder_->text().trimmed());
    // The result is empty when the user cancels, and the old text then stays. Otherwise setText
    // triggers checkFolder through textChanged.
    if (!chosen.isEmpty())
        folder_->setText(QDir::toNativeSeparators(chosen));
}

PrinterSettings PdfSetupDialog::settings() const
{
    // Starting from the initial settings carries over the fields that have no widget here.
    PrinterSettings s = initial_;
    s.paper = paper_->currentData().toString().toStdString();
    s.landscape = landscape_->isChecked();
    double* fields[] = {&s.marginLeft, &s.marginTop, &s.marginRight, &s.marginBottom};
    for (int i = 0; i < 4; ++i)
        *fields[i] = margins_[i]->value();
    // cleanPath removes doubled and trailing slashes, so "/a//b/" is returned as "/a/b".
    s.outputFolder = QDir::cleanPath(folder_->text().trimmed()).toStdString();
    return s;
}

} // namespace vlprint
