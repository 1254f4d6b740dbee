#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// ThreadSanitizer reads this when the tests are built with it. The tests start playerctl and
// dbus-send through QProcess from a program whose Qt and bus threads run; the child only execs.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the name TSan looks up
extern "C" const char* __tsan_default_options()
{
    return "die_after_fork=0";
}

// The main of the desktop tests: the program runs itself again under dbus-run-session, so that
// every run (each CTest entry is one) has a session bus of its own and never reaches the user's.
// Then as every GUI test program: the offscreen platform and a settings folder of the tests'; and
// every player a test starts, when built with ThreadSanitizer, ignores what the test programs
// ignore of Qt and the bus library.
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
    const char* tsanOptions = std::getenv("TSAN_OPTIONS");
    const std::string options = (tsanOptions != nullptr ? std::string(tsanOptions) + ":" : std::string())
        + "suppressions=" TOLVANE_TSAN_SUPPRESSIONS;
    ::setenv("TSAN_OPTIONS", options.c_str(), 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"))
        qputenv("XDG_CONFIG_HOME", "/tmp/tolvane-test-config");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
