#pragma once
// The JPEG quality dialog: the quality 1 to 100 asked before a page is saved as a JPEG file.
// The number can be typed, dragged on a scroll bar or picked as one of four presets; the
// three stay in step. An ordinary captioned window with standard controls; Enter is OK and
// Esc Cancel.

#include <QDialog>
#include <cstdint>

#include "dialogs/FormInstance.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

class frmJpeg : public QDialog {
    Q_OBJECT
public:
    frmJpeg();

    // Shows the dialog modally from the quality (from "Medium", 75, when it is below 1);
    // True when left with OK.
    bool DoIt(int32_t startQuality);
    // The quality shown when the dialog was left, 1 to 100.
    int32_t GetQuality() const { return quality_; }

    QLineEdit* txtQuality() const { return txtQuality_; }
    QComboBox* ddnQuality() const { return ddnQuality_; }
    QScrollBar* HScrollQuality() const { return hScroll_; }
    QPushButton* pbuOK() const { return pbuOK_; }
    QPushButton* pbuCancel() const { return pbuCancel_; }

    void reject() override;

private:
    void ShowQuality();
    void OnPreset(int index);
    void OnScroll(int value);
    void OnText();

    QLineEdit* txtQuality_;
    QComboBox* ddnQuality_;
    QScrollBar* hScroll_;
    QPushButton* pbuOK_;
    QPushButton* pbuCancel_;
    int32_t quality_ = 75;
    bool ok_ = false;
    bool suppress_ = false;
};

using JpegForm = FormInstance<frmJpeg>;
