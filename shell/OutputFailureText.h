#pragma once

#include <string>
#include <string_view>

#include "platform/waveout/WaveOutOpenError.h"

namespace shell {

inline constexpr std::string_view kOutputFailureCaption = "再生";

// The message box of an output that could not be opened: what was asked (the output, the rate,
// the channels and the sample format), what the system answered, and where another output is
// chosen: 設定 > 再生, or the command line's --audio-output when that chose it (it wins over the
// settings).
std::string OutputFailureText(const platform::WaveOutOpenError& error, bool chosenOnCommandLine);

} // namespace shell
