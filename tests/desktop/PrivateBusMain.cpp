#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <vector>

// The main of the desktop tests: the program runs itself again under dbus-run-session, so that
// every run (each CTest entry is one) has a session bus of its own and never reaches the user's.
// Then as every GUI test program: the offscreen platform and a settings folder of the tests'.
int main(int argc, char** argv)
{
    constexpr char kMark[] = "TOLVANE_TEST_PRIVATE_BUS";
    if (std::getenv(kMark) == nullptr) {
        ::setenv(kMark, "1", 1);
        std::vector<char*> args {const_cast<char*>("dbus-run-session"), const_cast<char*>("--")};
        args.insert(args.end(), argv, argv + argc);
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        std::perror("tolvane tests: dbus-run-session");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"))
        qputenv("XDG_CONFIG_HOME", "/tmp/tolvane-test-config");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
