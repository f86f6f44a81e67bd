#pragma once
// The tests named "...UnderAnyLocale" run twice: in the suite's own locale and once more under
// LC_ALL=de_DE.UTF-8 (ctest's "locale." tests), where the machine writes a decimal comma. In
// that run the German locale must really be in force, else the run would prove nothing.

#include <gtest/gtest.h>

#include <QLocale>
#include <QString>
#include <QtGlobal>

inline void ExpectCommaLocaleWhereAsked()
{
    if (qEnvironmentVariable("LC_ALL").startsWith(QLatin1String("de_DE"))) {
        ASSERT_EQ(QLocale::system().decimalPoint(), QStringLiteral(","))
            << "the locale de_DE.UTF-8 is not installed (scripts/install-deps.sh)";
    }
}
