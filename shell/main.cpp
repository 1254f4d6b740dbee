/*
 * Starts the program: answers the information options, sets up audio output and disc images, then
 * builds the application object and runs Qt's event loop. The exit code is 0 after help or
 * version, 2 for a bad command line, output or image, 1 when InitInstance fails, and otherwise the
 * event loop's own.
 */
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cdrom/DriveTable.h"
#include "platform/ui/qt/QtDialogs.h"
#include "platform/ui/qt/QtProfile.h"
#include "platform/waveout/WaveOut.h"
#include "shell/CommandIds.h"
#include "shell/CommandLineInfo.h"
#include "shell/TolvaneApp.h"

namespace {

std::vector<std::string> Arguments(int argc, char** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return args;
}

// --help and --version answer before any window system is needed.
bool AnswerInfoOptions(const CCommandLineInfo& info)
{
    if (info.action == CCommandLineInfo::Action::Help) {
        std::fputs(CCommandLineInfo::Usage().c_str(), stdout);
        return true;
    }
    if (info.action == CCommandLineInfo::Action::Version) {
        std::fputs(CCommandLineInfo::VersionText().c_str(), stdout);
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // This first parse still sees Qt's options, so an Error result is ignored here and judged only
    // after QApplication has removed them.
    if (AnswerInfoOptions(CCommandLineInfo::Parse(Arguments(argc, argv))))
        return 0;

    // Qt takes its own options (-platform, -style, ...) out of argv; ours are what remains.
    QApplication application(argc, argv);
    const CCommandLineInfo commandLine = CCommandLineInfo::Parse(Arguments(argc, argv));
    if (AnswerInfoOptions(commandLine))
        return 0;
    if (commandLine.action == CCommandLineInfo::Action::Error) {
        std::fprintf(stderr, "tolvane: %s\n%s", commandLine.error.c_str(), CCommandLineInfo::Usage().c_str());
        return 2;
    }
    if (!commandLine.audioOutput.empty() && !platform::SelectWaveOutput(commandLine.audioOutput))
        return 2;
    // Disc images become drives D:, E:, ... before the player looks for its drive.
    for (const std::string& image : commandLine.cdImages) {
        if (!platform::AttachImage(image))
            return 2;
    }

    // Declared after the QApplication, so it is destroyed before it, on the early return too.
    CTolvaneApp app(platform::CreateQtDialogs(),
        platform::CreateQtProfile(shell::kProfileOrganisation, shell::kProfileApplication));
    if (!app.InitInstance(commandLine))
        return 1;
    return QApplication::exec();
}
