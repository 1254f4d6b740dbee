#pragma once

#include <string>
#include <string_view>

// Writes `text` as the file `path`, through a temporary file beside it that replaces `path` only
// once it is complete: the import's log, cue sheet and playlist. False, with the reason on
// stderr, when it cannot be written; `path` is then as it was, and `*error` (when given) holds the
// system's reason, 0 when it gave none.
bool WriteTextFile(const std::string& path, std::string_view text, int* error = nullptr);
