// Every test program runs with an offscreen QApplication, so widgets, fonts and
// painting work the same in every test.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    if (qgetenv("VL_TEST_PROGRAM_DIR").isEmpty())
        qputenv("VL_TEST_PROGRAM_DIR", VL_BUILD_PROGRAM_DIR);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
