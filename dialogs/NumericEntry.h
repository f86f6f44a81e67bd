#pragma once
// What the number boxes of the dialogs share: which typed characters a box admits, and how
// its text is read. A box filters only what is typed; pasted text may hold anything and is
// read by its leading number, so no text a user can put into a box ends the program.

#include <QObject>
#include <QString>
#include <cstdint>

class QLineEdit;

// The leading number of the text: blanks before it skipped, an optional sign, digits, an
// optional full stop or comma and more digits; whatever follows is ignored. Text without a
// leading number reads as 0 ("1.2.3" 1.2, ".5" 0.5, "0,25" 0.25, "" and "." 0, "12abc" 12).
// No exponent.
double LeadingNumber(const QString& text);

// The nearest whole number, halves to the even neighbour, as RoundToLong gives it; a value
// beyond the 32-bit range (infinite included) becomes the nearest end of the range instead of
// an overflow. NaN reads as 0.
int32_t RoundToLongSaturated(double value);

// RoundToLongSaturated(LeadingNumber(text)).
int32_t LongFromText(const QString& text);

enum class NumericKeys {
    Digits,                 // 0 to 9 and Backspace
    DigitsAndFullStop,      // also "."; a typed "," goes in as "."
    DigitsAndLeadingMinus,  // also one "-", only as the first character
};

// Drops every typed printable character the box does not admit. Backspace, Delete, the
// arrow keys, Esc, Enter and shortcuts (Ctrl+V, Ctrl+A ...) pass. The filter lives as long
// as the box; what it admits can be changed (a dialog that asks several questions).
class NumericKeyFilter : public QObject {
public:
    NumericKeyFilter(QLineEdit* box, NumericKeys keys);
    void SetKeys(NumericKeys keys) { keys_ = keys; }
    NumericKeys Keys() const { return keys_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Admits(const QString& typed) const;
    bool MinusFitsAtCursor() const;

    QLineEdit* box_;
    NumericKeys keys_;
};

NumericKeyFilter* FilterNumericKeys(QLineEdit* box, NumericKeys keys);
