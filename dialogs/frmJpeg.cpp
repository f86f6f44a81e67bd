/*
 * Asks for a JPEG quality and keeps a text box, a preset list and a scroll bar showing the same
 * number. Each control's handler writes quality_ and calls ShowQuality, which clamps it and brings
 * the other controls into line. suppress_ is set meanwhile, so the changes made there do not come
 * back as user input. DoIt reports OK or cancel through ok_, and the caller then reads quality_.
 */
#include "dialogs/frmJpeg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "dialogs/NumericEntry.h"
#include "dialogs/TwipLayout.h"
#include "frame/MessageBox.h"

namespace {

// The presets in list order: the quality picking one sets, and the highest quality shown
// as it (each range starts above the one before).
struct Preset {
    const char* name;
    int32_t quality;
    int32_t shownUpTo;
};
constexpr Preset kPresets[] = {{"Low", 40, 57}, {"Medium", 75, 82}, {"High", 90, 95}, {"Maximum", 100, 100}};

// Finds the first range that reaches the quality: 57 is Low, 58 Medium, 83 High and 96 Maximum.
// The quality must not exceed 100, or the loop would run past the table.
int PresetShowing(int32_t quality)
{
    int index = 0;
    while (quality > kPresets[index].shownUpTo)
        ++index;
    return index;
}

} // namespace

frmJpeg::frmJpeg()
{
    setWindowTitle("JPEG Quality Level");
    setFont(QFont("Arial", 9));
    setFixedSize(TwipsToPixels(0, 0, 4545, 1260).size());

    PlaceInTwips(new QLabel("Quality:", this), 240, 210, 600);
    txtQuality_ = new QLineEdit(this);
    PlaceInTwips(txtQuality_, 900, 165, 465, 345);
    FilterNumericKeys(txtQuality_, NumericKeys::Digits);
    ddnQuality_ = new QComboBox(this);
    for (const Preset& p : kPresets)
        ddnQuality_->addItem(p.name);
    PlaceInTwips(ddnQuality_, 1500, 165, 1470);
    pbuOK_ = new QPushButton("OK", this);
    PlaceInTwips(pbuOK_, 3210, 165, 1155, 345);
    pbuOK_->setDefault(true);
    pbuCancel_ = new QPushButton("Cancel", this);
    PlaceInTwips(pbuCancel_, 3210, 690, 1155, 345);
    pbuCancel_->setAutoDefault(false);
    hScroll_ = new QScrollBar(Qt::Horizontal, this);
    hScroll_->setRange(1, 100);
    hScroll_->setSingleStep(1);
    hScroll_->setPageStep(10);
    PlaceInTwips(hScroll_, 240, 630, 2715, 240);
    PlaceInTwips(new QLabel("Small File", this), 240, 900);
    PlaceInTwips(new QLabel("Large File", this), 2130, 900);
    setTabOrder(txtQuality_, ddnQuality_);
    setTabOrder(ddnQuality_, hScroll_);
    setTabOrder(hScroll_, pbuOK_);
    setTabOrder(pbuOK_, pbuCancel_);
    CenterOnPrimaryScreen(this);

    // Connected last, because filling the list and setting the scroll range above already change
    // their values and would overwrite quality_.
    connect(ddnQuality_, &QComboBox::currentIndexChanged, this, &frmJpeg::OnPreset);
    connect(hScroll_, &QScrollBar::valueChanged, this, &frmJpeg::OnScroll);
    connect(txtQuality_, &QLineEdit::textChanged, this, &frmJpeg::OnText);
    connect(pbuOK_, &QPushButton::clicked, this, [this] {
        ok_ = true;
        hide();
    });
    connect(pbuCancel_, &QPushButton::clicked, this, &frmJpeg::reject);
}

bool frmJpeg::DoIt(int32_t startQuality)
{
    quality_ = startQuality >= 1 ? startQuality : kPresets[1].quality;
    ShowQuality();
    // Cleared for each showing, since the same form may have been left with OK before.
    ok_ = false;
    txtQuality_->setFocus();
    LieAboveProgramWindows(*this);
    // Hiding the dialog ends exec; its result is not used, as OK sets only ok_.
    exec();
    return ok_;
}

void frmJpeg::reject()
{
    ok_ = false;
    hide();
}

void frmJpeg::ShowQuality()
{
    // Comes first because PresetShowing relies on the upper limit.
    quality_ = std::clamp(quality_, 1, 100);
    // Without this, scrolling from 75 to 85 would switch the list to High, and OnPreset would then
    // push the quality on to 90.
    suppress_ = true;
    const QString text = txtQuality_->text();
    // Text that already reads as the quality is left alone, so the cursor stays put while typing.
    // An empty box may stand for 1, which lets the user clear it and type a new number.
    if (LeadingNumber(text) != quality_ && !(text.isEmpty() && quality_ == 1))
        txtQuality_->setText(QString::number(quality_));
    if (hScroll_->value() != quality_)
        hScroll_->setValue(quality_);
    const int preset = PresetShowing(quality_);
    if (ddnQuality_->currentIndex() != preset)
        ddnQuality_->setCurrentIndex(preset);
    suppress_ = false;
}

void frmJpeg::OnPreset(int index)
{
    if (suppress_ || index < 0)
        return;
    quality_ = kPresets[index].quality;
    ShowQuality();
}

void frmJpeg::OnScroll(int value)
{
    if (suppress_)
        return;
    quality_ = value;
    ShowQuality();
}

void frmJpeg::OnText()
{
    if (suppress_)
        return;
    // A pasted number beyond 32 bits reads as the largest Long and is shown as 100.
    quality_ = LongFromText(txtQuality_->text());
    ShowQuality();
}
