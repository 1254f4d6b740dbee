/*
 * Turns a later start's command line into one HandOver, sends it and returns the exit code: 0 when
 * taken, 1 when the send fails, 2 for options that the running window cannot adopt.
 */
#include "desktop/SecondStart.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "desktop/InstanceChannel.h"
#include "shell/CommandLineInfo.h"

namespace desktop {
namespace {

// The running window may have another working folder, so names are resolved here: in /music/new,
// "../a.flac" becomes /music/a.flac. If that fails, the name goes as given.
std::string Absolute(const std::string& name)
{
    std::error_code code;
    const std::filesystem::path full = std::filesystem::absolute(name, code);
    return code ? name : full.lexically_normal().string();
}

// What the desktop gave this start to let the window it raises take the focus.
std::string ActivationToken()
{
    // The first variable that is set and not empty wins.
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

} // namespace

int HandOverToRunningWindow(InstanceChannel& channel, const CCommandLineInfo& commandLine)
{
    // Checked before sending, so a rejected command line neither opens files nor raises the
    // window.
    if (!commandLine.audioOutput.empty() || !commandLine.cdImages.empty()) {
        std::fprintf(stderr,
            "tolvane: command line: a Tolvane window runs on this display and keeps its own audio output and "
            "drives; --audio-output and --cd-image are for another window: start it with --new-instance\n");
        return 2;
    }
    HandOver handOver;
    for (const std::string& name : commandLine.fileNames)
        handOver.paths.push_back(Absolute(name));
    handOver.activationToken = ActivationToken();
    std::string error;
    if (!channel.Send(handOver, error)) {
        std::fprintf(
            stderr, "tolvane: one window: the running window did not take the files: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace desktop
