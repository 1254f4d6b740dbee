#pragma once

#include <span>
#include <string>
#include <string_view>

#include "cdimport/TrackResult.h"

// What the window tells at the end of an import that copied files: the status line, and when a
// track was not written or is suspicious (counted as failed), the checksum database disagrees
// with a track, a file keeps the disc's pre-emphasis, a file beside the tracks (cue sheet, playlist, log)
// could not be written, or the database's answer could not be read, a message box naming each such track or
// file.
struct ImportOutcome {
    static constexpr const char* kCaption = "CD取込";
    static constexpr std::string_view kUnreadableReply
        = "AccurateRip の応答を読めませんでした。照合できなかった曲があります。";
    // Files that keep the disc's pre-emphasis: they sound shrill where nothing de-emphasises them.
    static constexpr std::string_view kPreEmphasis = "プリエンファシス付きの曲があります";

    // "N 曲を取り込みました", with "（M 曲は失敗）" when some were not written and
    // "。書き込めなかったファイルがあります" when a file beside them was not
    std::string statusText;
    // empty when every audio track and every file was written, no track is a mismatch and the
    // database's answer could be read
    std::string message;

    // unwrittenFiles: the names of the files beside the tracks that could not be written.
    static ImportOutcome Of(
        std::span<const TrackResult> tracks, std::span<const std::string> unwrittenFiles = {});
};
