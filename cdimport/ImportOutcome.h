#pragma once

#include <span>
#include <string>
#include <string_view>

#include "cdimport/TrackResult.h"

// What the window tells at the end of an import that copied files: the status line, and when a
// track was not written or is suspicious (counted as failed), or the checksum database disagrees
// with a track, a message box naming each such track and why; also when the database's answer
// could not be read, so that no track seems verified or absent from it.
struct ImportOutcome {
    static constexpr const char* kCaption = "CD取込";
    static constexpr std::string_view kUnreadableReply
        = "AccurateRip の応答を読めませんでした。照合できなかった曲があります。";

    std::string statusText; // "N 曲を取り込みました", with "（M 曲は失敗）" when some were not written
    std::string message; // empty when every audio track was written, none is a mismatch and the
                         // database's answer could be read

    static ImportOutcome Of(std::span<const TrackResult> tracks);
};
