// The navigation widgets need a QApplication (widgets, palettes, synthetic input), so this
// suite brings its own main in place of gtest_main's.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // ctest lists the tests without the suite's environment; widgets need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
