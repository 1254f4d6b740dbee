#include <gtest/gtest.h>

#include <QApplication>

// ThreadSanitizer reads these when the tests are built with it (and ignores the function
// otherwise). Qt is not built with TSan, and its QMutex waits on a futex that TSan cannot see, so
// Qt's own hand-overs between threads look like races: a functor queued to another thread with
// QMetaObject::invokeMethod is written by the poster and read by the receiver after Qt's
// event-queue lock, and Qt's pooled drawing threads free memory that the GUI thread handed them.
// Races in our own code have neither on their stacks.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:invokeMethod\n"
           "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n";
}

// GUI tests need a QApplication on the main thread. They run on the offscreen platform unless the
// environment names another: CTest lists the tests without the tests' environment.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test reads or writes the user's own settings.
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"))
        qputenv("XDG_CONFIG_HOME", "/tmp/tolvane-test-config");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
