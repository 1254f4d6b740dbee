#pragma once

#include <memory>
#include <string>

#include "engine/PcmSource.h"

// The source for the file at `path`: a RIFF, RF64 or BW64 WAVE file read as it is, any other file
// decoded when it is a FLAC, Ogg or MP3 file. Null otherwise, with what is wrong with the file in
// `problem` ("wav: PATH: block align is 0"); an opened source may leave a note there too (a WAV
// file without a frame). Says nothing itself but for a file the system refuses to open. The one
// place that knows the kinds of source: a new format is a class and a line here.
std::unique_ptr<PcmSource> OpenPcmSource(const std::string& path, std::string& problem);
