#pragma once

#include <filesystem>
#include <string>

#include "platform/text/SheetText.h"

namespace platform {

// The path of a file that a cue sheet in `folder` names (`name` in UTF-8, as CueSheet gives it;
// backslashes count as folder separators). The name is looked for as the sheet wrote it, then in
// its other spellings (NameSpellings: files unpacked on another system keep the bytes of theirs);
// first as the path given, then as a file of that name beside the sheet (a sheet written on
// another system may name a folder that does not exist here), then as that name in another case
// ("CDDA.BIN" for cdda.bin), each way over every spelling before the next. When none exists, the
// path of the name as given, for the caller's message.
//
// Threads: may be called from any thread; reads the folder, keeps no state.
std::string FindSheetFile(const std::filesystem::path& folder, std::string name, SheetCharset charset);

} // namespace platform
