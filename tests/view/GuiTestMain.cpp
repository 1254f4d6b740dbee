#include <gtest/gtest.h>

#include <QApplication>

// Widgets need the application object on the main thread, which is the GUI thread. CTest sets the
// offscreen platform for each test, but not while it lists the tests, so it is the default here too.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
