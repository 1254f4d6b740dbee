#pragma once

#include <string>

// A file beside the tracks (cover, cue sheet, playlist, log) that an import could not write.
struct UnwrittenFile {
    std::string name; // in the album folder
    int writeErrno = 0; // the system's reason, 0 when it gave none
};
