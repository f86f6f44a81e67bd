/*
 * Reads numbers leniently from box text and filters what is typed into a box. The two halves are
 * independent: the filter judges single key presses, while LongFromText takes whatever text is
 * there, cuts out its leading number and rounds it into the 32-bit range.
 */
#include "dialogs/NumericEntry.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <cmath>
#include <limits>

#include "frame/modCommon.h"

double LeadingNumber(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    bool digits = false;
    while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        ++i;
        digits = true;
    }
    // One separator at most is taken, so a second one ends the number. "-3,5cm" stops at the c and
    // leaves "-3,5", which becomes -3.5; "12." loses its bare point and reads as 12.
    if (i < n && (text[i] == QLatin1Char('.') || text[i] == QLatin1Char(','))) {
        ++i;
        while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
            ++i;
            digits = true;
        }
    }
    // A sign or separator without a digit, such as "-" or ".", is no number.
    if (!digits)
        return 0.0;
    QString number = text.mid(start, i - start);
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    // C-locale digits; a run too long for a double reads as infinite.
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (ok)
        return value;
    return number.startsWith(QLatin1Char('-')) ? -std::numeric_limits<double>::infinity()
                                                : std::numeric_limits<double>::infinity();
}

int32_t RoundToLongSaturated(double value)
{
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    // Tested first because each comparison with NaN is false, so NaN would pass both range checks
    // below and reach RoundToLong.
    if (std::isnan(value))
        return 0;
    if (value <= lo - 0.5)
        return std::numeric_limits<int32_t>::min();
    // The bound itself is included: 2147483647.5 lies halfway and its even neighbour, 2147483648,
    // does not fit. 2147483647.4 passes on and rounds down to the maximum.
    if (value >= hi + 0.5)
        return std::numeric_limits<int32_t>::max();
    return RoundToLong(value);
}

int32_t LongFromText(const QString& text)
{
    return RoundToLongSaturated(LeadingNumber(text));
}

NumericKeyFilter::NumericKeyFilter(QLineEdit* box, NumericKeys keys) : QObject(box), box_(box), keys_(keys)
{
    box->installEventFilter(this);
}

bool NumericKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != box_ || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    if (text.isEmpty() || !text[0].isPrint())
        return false;  // Backspace, Delete, arrows, Esc, Enter
    // A decimal comma goes in as the full stop the box shows numbers with.
    if (text == QLatin1String(",") && keys_ == NumericKeys::DigitsAndFullStop) {
        // insert replaces any selection, as typing would; returning true then keeps the comma
        // itself out.
        box_->insert(QStringLiteral("."));
        return true;
    }
    return !Admits(text);
}

bool NumericKeyFilter::Admits(const QString& typed) const
{
    for (const QChar c : typed) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            continue;
        if (c == QLatin1Char('.') && keys_ == NumericKeys::DigitsAndFullStop)
            continue;
        if (c == QLatin1Char('-') && keys_ == NumericKeys::DigitsAndLeadingMinus && MinusFitsAtCursor())
            continue;
        return false;
    }
    return true;
}

// The box's text after the minus replaces the selection (or goes in at the caret) holds
// exactly one minus, and in front.
bool NumericKeyFilter::MinusFitsAtCursor() const
{
    // Tries the minus on a copy of the text. With "-12" wholly selected the result is "-", which
    // fits; with the caret at the front it is "--12", and with "12" and the caret after the 1 it
    // is "1-2", both refused.
    QString after = box_->text();
    const qsizetype at = box_->hasSelectedText() ? box_->selectionStart() : box_->cursorPosition();
    if (box_->hasSelectedText())
        after.remove(at, box_->selectedText().size());
    after.insert(at, QLatin1Char('-'));
    return after.startsWith(QLatin1Char('-')) && after.count(QLatin1Char('-')) == 1;
}

NumericKeyFilter* FilterNumericKeys(QLineEdit* box, NumericKeys keys)
{
    return new NumericKeyFilter(box, keys);
}
