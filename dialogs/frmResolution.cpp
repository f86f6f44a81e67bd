/*
 * Keeps a width, a height and a resolution in step while one of them is typed, and hands back a
 * width that can be rendered. Each box's textChanged handler stores the parsed number and calls
 * its From method, which computes the other two values and writes them with suppress_ set, so
 * those writes set off no further handlers. DoIt must run first, since it supplies the print size
 * the sums use; GetWidth is read after it returns.
 */
#include "dialogs/frmResolution.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <limits>

#include "dialogs/NumericEntry.h"
#include "dialogs/TwipLayout.h"
#include "frame/MessageBox.h"
#include "platform/Rounding.h"
#include "platform/imglib/ISLib.h"

namespace {

// Made whole (halves to even) in 64 bits; beyond that range, its nearest end.
int64_t Whole(double value)
{
    // std::clamp passes NaN through, and casting NaN to an integer is undefined.
    if (std::isnan(value))
        return 0;
    // Just below 2^63 (about 9.22e18), so the cast below stays defined.
    constexpr double lim = 9.0e18;
    return static_cast<int64_t>(RoundHalfEven(std::clamp(value, -lim, lim)));
}

// The page renderer's height for a width.
int64_t PageHeight(int64_t width, double printWidth, double printHeight)
{
    return Whole(double(width) * printHeight / printWidth);
}

QLineEdit* NumberBox(QWidget* parent, int32_t left, int32_t top)
{
    auto* box = new QLineEdit(parent);
    PlaceInTwips(box, left, top, 735, 345);
    FilterNumericKeys(box, NumericKeys::Digits);
    return box;
}

} // namespace

frmResolution::frmResolution()
{
    setWindowTitle("Image Resolution");
    setFont(QFont("Arial", 9));
    setFixedSize(TwipsToPixels(0, 0, 5535, 1650).size());

    PlaceInTwips(new QLabel("Width:", this), 240, 210);
    txtWidth_ = NumberBox(this, 780, 165);
    PlaceInTwips(new QLabel("pixels", this), 1530, 210);
    PlaceInTwips(new QLabel("Height:", this), 2130, 210);
    txtHeight_ = NumberBox(this, 2745, 165);
    PlaceInTwips(new QLabel("pixels", this), 3495, 210);
    PlaceInTwips(new QLabel("Resolution:", this), 240, 690);
    txtRes_ = NumberBox(this, 1215, 645);
    PlaceInTwips(new QLabel("dots per inch", this), 1965, 690);
    pbuOK_ = new QPushButton("OK", this);
    PlaceInTwips(pbuOK_, 4200, 165, 1155, 345);
    pbuOK_->setDefault(true);
    pbuCancel_ = new QPushButton("Cancel", this);
    PlaceInTwips(pbuCancel_, 4200, 690, 1155, 345);
    pbuScreenRes_ = new QPushButton("72 dpi", this);
    PlaceInTwips(pbuScreenRes_, 240, 1125, 900, 345);
    PlaceInTwips(new QLabel("Screen Resolution", this), 1200, 1185);
    pbuPrintRes_ = new QPushButton("300 dpi", this);
    PlaceInTwips(pbuPrintRes_, 2835, 1125, 900, 345);
    PlaceInTwips(new QLabel("Print Resolution", this), 3795, 1185);
    // Qt makes push buttons in a dialog auto-default, so with the focus on one of these Enter
    // would press it instead of OK.
    for (QPushButton* b : {pbuCancel_, pbuScreenRes_, pbuPrintRes_})
        b->setAutoDefault(false);
    setTabOrder(txtWidth_, txtHeight_);
    setTabOrder(txtHeight_, txtRes_);
    setTabOrder(txtRes_, pbuOK_);
    setTabOrder(pbuOK_, pbuCancel_);
    setTabOrder(pbuCancel_, pbuScreenRes_);
    setTabOrder(pbuScreenRes_, pbuPrintRes_);
    CenterOnPrimaryScreen(this);

    connect(txtWidth_, &QLineEdit::textChanged, this, [this] {
        if (suppress_)
            return;
        width_ = LongFromText(txtWidth_->text());
        FromWidth();
    });
    connect(txtHeight_, &QLineEdit::textChanged, this, [this] {
        if (suppress_)
            return;
        height_ = LongFromText(txtHeight_->text());
        FromHeight();
    });
    connect(txtRes_, &QLineEdit::textChanged, this, [this] {
        if (suppress_)
            return;
        res_ = LongFromText(txtRes_->text());
        FromRes();
    });
    connect(pbuScreenRes_, &QPushButton::clicked, this, [this] { txtRes_->setText("72"); });
    connect(pbuPrintRes_, &QPushButton::clicked, this, [this] { txtRes_->setText("300"); });
    connect(pbuOK_, &QPushButton::clicked, this, [this] {
        // Hiding the dialog ends the exec() loop in DoIt, which then returns ok_.
        ok_ = true;
        hide();
    });
    connect(pbuCancel_, &QPushButton::clicked, this, &frmResolution::reject);
}

bool frmResolution::DoIt(int32_t startWidth, double printWidthInches, double printHeightInches)
{
    printWidth_ = printWidthInches;
    printHeight_ = printHeightInches;
    width_ = startWidth >= 1 ? startWidth : 1024;
    suppress_ = true;
    txtWidth_->setText(QString::number(width_));
    suppress_ = false;
    // Called directly, as the handler is suppressed and setText signals nothing when the text is
    // unchanged; the print size may still differ from the last run.
    FromWidth();
    ok_ = false;
    txtWidth_->setFocus();
    txtWidth_->selectAll();
    LieAboveProgramWindows(*this);
    exec();
    return ok_;
}

int32_t frmResolution::GetWidth()
{
    // The inner max keeps the upper bound from falling below 32, as std::clamp needs its bounds in
    // order. A width of 0 comes back as 32.
    width_ = std::clamp<int64_t>(width_, 32, std::max<int64_t>(32, LargestWidth(printWidth_, printHeight_)));
    return static_cast<int32_t>(width_);
}

int64_t frmResolution::LargestWidth(double printWidth, double printHeight)
{
    constexpr int64_t maxPixels = static_cast<int64_t>(islib::kMaxPixels);
    constexpr int64_t maxLong = std::numeric_limits<int32_t>::max();
    // Written as negated tests so that NaN is caught too.
    if (!(printWidth > 0) || !(printHeight > 0))
        return maxLong;
    const auto fits = [&](int64_t w) {
        const int64_t h = std::max<int64_t>(1, PageHeight(w, printWidth, printHeight));
        return w <= maxLong && w * h <= maxPixels;
    };
    // Solves w * (w * printHeight / printWidth) = maxPixels for w. For 8 x 10 inches and a limit
    // of, say, 80,000,000 pixels that is sqrt(64,000,000) = 8000, with a height of 10000. Rounding
    // can put the result slightly off, so the loops step to the last width that fits.
    int64_t w = std::clamp<int64_t>(Whole(std::sqrt(double(maxPixels) * printWidth / printHeight)), 1, maxLong);
    while (w > 1 && !fits(w))
        --w;
    while (fits(w + 1))
        ++w;
    return w;
}

void frmResolution::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();  // Cancel is no cancel button: Esc leaves the dialog as it is
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmResolution::reject()
{
    ok_ = false;
    hide();
}

void frmResolution::FromWidth()
{
    FromSide(width_, printWidth_, printHeight_, height_, txtHeight_);
}

void frmResolution::FromHeight()
{
    FromSide(height_, printHeight_, printWidth_, width_, txtWidth_);
}

void frmResolution::FromSide(int64_t typed, double typedInches, double otherInches, int64_t& other,
                             QLineEdit* otherBox)
{
    if (typed == 0 || !(typedInches > 0)) {
        ClearBoxes(otherBox, txtRes_);
        return;
    }
    // The other side comes from the unrounded resolution. A width of 1000 typed for 8.5 x 11
    // inches gives 117.647, shown as 118, and a height of 1294; the rounded 118 would give 1298.
    const double exactRes = double(typed) / typedInches;
    res_ = Whole(exactRes);
    other = Whole(exactRes * otherInches);
    WriteBoxes(otherBox, other, txtRes_, res_);
}

void frmResolution::FromRes()
{
    if (res_ == 0) {
        ClearBoxes(txtWidth_, txtHeight_);
        return;
    }
    width_ = Whole(double(res_) * printWidth_);
    height_ = Whole(double(res_) * printHeight_);
    WriteBoxes(txtWidth_, width_, txtHeight_, height_);
}

void frmResolution::WriteBoxes(QLineEdit* a, int64_t va, QLineEdit* b, int64_t vb)
{
    // setText fires textChanged. Unsuppressed, a resolution of 118 written here would run FromRes
    // and turn a typed width of 1000 into 1003 on 8.5 inches.
    suppress_ = true;
    a->setText(QString::number(va));
    b->setText(QString::number(vb));
    suppress_ = false;
}

void frmResolution::ClearBoxes(QLineEdit* a, QLineEdit* b)
{
    suppress_ = true;
    a->clear();
    b->clear();
    suppress_ = false;
}
