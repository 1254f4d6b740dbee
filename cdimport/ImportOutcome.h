#pragma once

#include <span>
#include <string>

#include "cdimport/TrackResult.h"

// What the window tells at the end of an import that copied files: the status line, and when a
// track was not written or is suspicious (counted as failed), or the checksum database disagrees
// with a track, a message box naming each such track and why.
struct ImportOutcome {
    static constexpr const char* kCaption = "CD取込";

    std::string statusText; // "N 曲を取り込みました", with "（M 曲は失敗）" when some were not written
    std::string message; // empty when every audio track was written and none is a mismatch

    static ImportOutcome Of(std::span<const TrackResult> tracks);
};
