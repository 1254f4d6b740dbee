#pragma once

#include <optional>
#include <string>

#include "platform/cdrom/CueSheet.h"

// The cue sheet a FLAC file carries about itself: the text of its CUESHEET Vorbis comment, read
// as an album sheet, else its CUESHEET metadata block (the track and index points, with the
// album's title and performer from its ALBUM and ALBUMARTIST or ARTIST comments). The sheet names
// one FILE, the FLAC file itself. Nothing with `error` empty for a file that carries neither, or
// that is no FLAC file; nothing with `error` set ("<path>:<line>: ...") for a comment that is no
// usable sheet. A FIFO or device is not opened.
//
// Threads: any thread.
std::optional<platform::CueSheet> EmbeddedCueSheet(const std::string& path, std::string& error);
