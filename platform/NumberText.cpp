/*
 * Formats doubles with a full stop and a bounded number of decimals, reads typed numbers back, and
 * sets the locale defaults of the process to match.
 */
#include "platform/NumberText.h"

#include <QLocale>
#include <QRegularExpression>
#include <QString>

#include <clocale>
#include <cmath>

std::string NumberText(double value, int minDecimals, int maxDecimals)
{
    QString text = QString::number(value, 'f', maxDecimals);
    if (maxDecimals > minDecimals) {
        // The length with just minDecimals left: 1.5 with (1, 2) is "1.50", keep is 3, and one
        // zero goes.
        const qsizetype keep = text.size() - (maxDecimals - minDecimals);
        qsizetype end = text.size();
        while (end > keep && text[end - 1] == QLatin1Char('0'))
            --end;
        text.truncate(end);
        // With minDecimals 0 every decimal can go, which leaves "2." for 2.
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // No "-0.00" for a value that rounds to nothing.
    if (text.startsWith(QLatin1Char('-')) && text.count(QLatin1Char('0')) + text.count(QLatin1Char('.')) == text.size() - 1)
        text.remove(0, 1);
    return text.toStdString();
}

std::optional<double> ParseNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+[.,]?\\d*|[.,]\\d+)\\s*$"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return std::nullopt;
    // The pattern has let through one separator at most, so this changes no more than one
    // character.
    QString point = trimmed;
    point.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = point.toDouble(&ok);
    // A long enough run of digits passes the pattern but does not fit a double.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void UseOneNumberFormat()
{
    std::setlocale(LC_NUMERIC, "C");
    QLocale fixed = QLocale::c();
    fixed.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    QLocale::setDefault(fixed);
}
