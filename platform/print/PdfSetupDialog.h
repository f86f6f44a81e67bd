#pragma once
// The PDF printer's setup dialog: paper, orientation, margins and the folder the PDF files
// go to. OK is open only while the folder exists.

#include <QDialog>

#include "platform/print/PrinterSettings.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vlprint {

class PdfSetupDialog : public QDialog {
    Q_OBJECT
public:
    PdfSetupDialog(const PrinterSettings& settings, QWidget* parent = nullptr);
    // The settings as the dialog shows them (resolution and colour as they came in).
    PrinterSettings settings() const;

private:
    void checkFolder();
    void browse();

    PrinterSettings initial_;
    QComboBox* paper_ = nullptr;
    QRadioButton* portrait_ = nullptr;
    QRadioButton* landscape_ = nullptr;
    QDoubleSpinBox* margins_[4] = {};
    QLineEdit* folder_ = nullptr;
    QLabel* folderProblem_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace vlprint
