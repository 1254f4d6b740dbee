#include <gtest/gtest.h>

#include <QApplication>

// The main of every GUI test program: widgets need the application object on the main thread,
// which is the GUI thread. CTest gives each test the offscreen platform and a settings folder of
// its own, but not while it lists the tests, and a program started by hand has neither: both are
// the defaults here too, so that no run needs a display or touches the user's own settings.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", "/tmp/tolvane-test-config");
    }
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
