#include <gtest/gtest.h>

#include <QApplication>

// Tests of widgets need the application object on the main thread, which is the GUI thread. The
// offscreen platform unless the environment names another (CTest's test listing runs without the
// test's environment).
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
