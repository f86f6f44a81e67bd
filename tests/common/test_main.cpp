// Every test program runs with an offscreen QApplication, so widgets, fonts and
// painting work the same in every test, and numbers as the programs show them.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/NumberText.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    if (qgetenv("VL_TEST_PROGRAM_DIR").isEmpty())
        qputenv("VL_TEST_PROGRAM_DIR", VL_BUILD_PROGRAM_DIR);
    QApplication app(argc, argv);
    UseOneNumberFormat();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
