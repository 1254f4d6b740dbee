#include <sys/stat.h>

#include <QApplication>
#include <QDBusConnection>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/InstanceChannel.h"
#include "desktop/MprisService.h"
#include "desktop/SecondStart.h"
#include "platform/cdrom/DriveTable.h"
#include "platform/ui/qt/QtDialogs.h"
#include "platform/ui/qt/QtJapaneseTranslator.h"
#include "platform/ui/qt/QtProfile.h"
#include "platform/waveout/WaveOutLayer.h"
#include "shell/CommandIds.h"
#include "shell/CommandLineInfo.h"
#include "shell/EventLoopRun.h"
#include "shell/MainFrame.h"
#include "shell/TolvaneApp.h"

namespace {

std::vector<std::string> Arguments(int argc, char** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return args;
}

// Options that QApplication takes out of argv itself (with one dash or two).
bool IsQtOption(std::string_view arg)
{
    static constexpr std::string_view kQtOptions[]
        = {"platform", "platformpluginpath", "platformtheme", "plugin", "style", "stylesheet", "display",
            "geometry", "qwindowgeometry", "qwindowtitle", "qwindowicon", "reverse", "session", "name",
            "title", "widgetcount", "qmljsdebugger", "nograb", "dograb", "sync"};
    while (arg.starts_with('-'))
        arg.remove_prefix(1);
    arg = arg.substr(0, arg.find('='));
    return std::find(std::begin(kQtOptions), std::end(kQtOptions), arg) != std::end(kQtOptions);
}

int ReportError(const CCommandLineInfo& info)
{
    std::fprintf(
        stderr, "tolvane: command line: %s\n%s", info.error.c_str(), CCommandLineInfo::Usage().c_str());
    return 2;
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

// A FIFO or device named as a file would hang the start (reading it waits for a writer, or
// never ends): it is refused before anything opens it. Folders and missing names are left to the
// document's own message.
bool IsUsableFileName(const std::string& name)
{
    struct stat st { };
    if (name.empty() || ::stat(name.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
        return true;
    std::fprintf(stderr, "tolvane: command line: \"%s\" is not a regular file\n", name.c_str());
    return false;
}

// The sound output, the disc images (D:, E:, ...) and the file of the command line, set up or
// checked before the player looks for its drive. False, with the reason on stderr, for a value
// that cannot be used.
bool SetUpPlatform(const CCommandLineInfo& info)
{
    for (const std::string& name : info.fileNames) {
        if (!IsUsableFileName(name))
            return false;
    }
    if (!info.audioOutput.empty() && !platform::SelectWaveOutput(info.audioOutput))
        return false;
    for (const std::string& image : info.cdImages) {
        if (!platform::AttachImage(image))
            return false;
    }
    return true;
}

// The player speaks Japanese whatever the locale, so Qt's own dialogs and buttons do too, where
// Qt's translations are installed.
void InstallJapaneseQtTexts(QApplication& application)
{
    platform::QtJapaneseTranslator::Install(application);
}

// Media keys and the desktop's media widgets reach the window through MPRIS; without a bus the
// player runs as ever, and says so once. A --new-instance window claims no name.
std::unique_ptr<desktop::MprisService> StartRemoteControl(
    CMainFrame& frame, const QDBusConnection& bus, bool newInstance)
{
    if (!bus.isConnected()) {
        std::fprintf(stderr, "tolvane: remote control: off: no session bus (%s)\n",
            qPrintable(bus.lastError().message()));
        return nullptr;
    }
    if (newInstance)
        return nullptr;
    const std::filesystem::path pictures
        = std::filesystem::path(
              QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation).toStdString())
        / "tolvane" / "pictures";
    auto service = std::make_unique<desktop::MprisService>(frame.Remote(), bus, desktop::CoverArt(pictures));
    if (!service->Start())
        return nullptr;
    return service;
}

} // namespace

int main(int argc, char** argv)
{
    // A usage error is told before a display is needed, unless it may be one of Qt's own options.
    const CCommandLineInfo early = CCommandLineInfo::Parse(Arguments(argc, argv));
    if (AnswerInfoOptions(early))
        return 0;
    const bool parsedEarly = early.action != CCommandLineInfo::Action::Error;
    if (!parsedEarly && !IsQtOption(early.errorArgument))
        return ReportError(early);
    // So are a sound output or a disc image that cannot be used, when no Qt option is in the way.
    if (parsedEarly && !SetUpPlatform(early))
        return 2;

    // Qt takes its own options (-platform, -style, ...) out of argv; ours are what remains.
    QApplication application(argc, argv);
    InstallJapaneseQtTexts(application);
    const CCommandLineInfo commandLine = CCommandLineInfo::Parse(Arguments(argc, argv));
    if (AnswerInfoOptions(commandLine))
        return 0;
    if (commandLine.action == CCommandLineInfo::Action::Error)
        return ReportError(commandLine);
    if (!parsedEarly && !SetUpPlatform(commandLine))
        return 2;

    // One window per display: a later start hands its files to the first and ends.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    std::unique_ptr<desktop::InstanceChannel> window;
    if (!commandLine.newInstance) {
        window = desktop::OpenInstanceChannel(bus);
        if (window && window->ClaimWindow() == desktop::InstanceChannel::Claim::Running)
            return desktop::HandOverToRunningWindow(*window, commandLine);
    }

    platform::CarryOverQtProfile({shell::kOldProfileOrganisation, shell::kOldProfileApplication},
        {shell::kProfileOrganisation, shell::kProfileApplication});
    // The playlist is kept beside the profile.
    const std::filesystem::path profileFile
        = platform::QtProfileFileName({shell::kProfileOrganisation, shell::kProfileApplication});
    // Another window keeps no playlist: the first one's would be overwritten.
    CTolvaneApp app(platform::CreateQtDialogs(),
        platform::CreateQtProfile(shell::kProfileOrganisation, shell::kProfileApplication),
        commandLine.newInstance ? std::string() : (profileFile.parent_path() / "playlist.m3u8").string());
    // A logout or Ctrl+C ends the program as closing its window does, keeping the playlist, also
    // while a dialog is open.
    shell::EventLoopRun run(app);
    if (!app.InitInstance(commandLine))
        return 1;
    const std::unique_ptr<desktop::MprisService> remote
        = StartRemoteControl(*app.GetMainFrame(), bus, commandLine.newInstance);
    if (window)
        window->Serve(app.GetMainFrame()->Remote());
    return run.Run();
}
