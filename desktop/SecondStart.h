#pragma once

struct CCommandLineInfo;

namespace desktop {

class InstanceChannel;

// A start while a window runs on this display: its files, as absolute paths, go to that window
// (which raises itself), and this process ends. Options that only a window of its own can use
// (the audio output, disc images) are refused with a word on --new-instance. The exit status: 0
// when the window took them, 1 when it refused or did not answer, 2 for such an option.
int HandOverToRunningWindow(InstanceChannel& channel, const CCommandLineInfo& commandLine);

} // namespace desktop
