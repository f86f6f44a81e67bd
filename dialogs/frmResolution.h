#pragma once
// The output size dialog: the width in pixels of the image a page is saved into. It shows
// three linked values, width and height in pixels and the resolution in dots per inch, for
// the page's printable area in inches; editing one recomputes the other two, so the image
// keeps the page's proportions. "72 dpi" and "300 dpi" set the resolution. Enter is OK; Esc
// does nothing (Cancel is an ordinary button).
//
// The values are worked in 64 bits, so no typed or pasted number overflows; GetWidth brings
// a width whose page image would be larger than the imaging layer makes down to the largest
// that fits.

#include <QDialog>
#include <cstdint>

#include "dialogs/FormInstance.h"

class QLineEdit;
class QPushButton;

class frmResolution : public QDialog {
    Q_OBJECT
public:
    frmResolution();

    // Stores the printable size, starts from the width (1024 when below 1), fills the three
    // boxes and shows the dialog modally; True when left with OK.
    bool DoIt(int32_t startWidth, double printWidthInches, double printHeightInches);
    // The width in pixels: at least 32, and at most the widest page image the imaging layer
    // can make for this printable area. The value brought into range is kept.
    int32_t GetWidth();

    // The widest image of the printable area whose width x height (the height as the page
    // renderer computes it: width x height / width in inches, made whole) stays within the
    // imaging layer's pixel limit.
    static int64_t LargestWidth(double printWidthInches, double printHeightInches);

    QLineEdit* txtWidth() const { return txtWidth_; }
    QLineEdit* txtHeight() const { return txtHeight_; }
    QLineEdit* txtRes() const { return txtRes_; }
    QPushButton* pbuOK() const { return pbuOK_; }
    QPushButton* pbuCancel() const { return pbuCancel_; }
    QPushButton* pbuScreenRes() const { return pbuScreenRes_; }
    QPushButton* pbuPrintRes() const { return pbuPrintRes_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void FromWidth();
    void FromHeight();
    void FromRes();
    // The resolution and the other side from the side typed: its pixels over its printed
    // inches give the exact resolution, and the other side is that times its own inches.
    void FromSide(int64_t typed, double typedInches, double otherInches, int64_t& other, QLineEdit* otherBox);
    // Writes the two boxes with the suppress flag set; empty when the value is cleared.
    void WriteBoxes(QLineEdit* a, int64_t va, QLineEdit* b, int64_t vb);
    void ClearBoxes(QLineEdit* a, QLineEdit* b);

    QLineEdit* txtWidth_;
    QLineEdit* txtHeight_;
    QLineEdit* txtRes_;
    QPushButton* pbuOK_;
    QPushButton* pbuCancel_;
    QPushButton* pbuScreenRes_;
    QPushButton* pbuPrintRes_;
    int64_t width_ = 0;
    int64_t height_ = 0;
    int64_t res_ = 0;
    double printWidth_ = 0;
    double printHeight_ = 0;
    bool ok_ = false;
    bool suppress_ = false;
};

using ResolutionForm = FormInstance<frmResolution>;
