#pragma once

#include <span>
#include <string>
#include <string_view>

#include "cdimport/TrackResult.h"
#include "cdimport/UnwrittenFile.h"

// What the window tells at the end of an import that copied files: the status line, and when a
// track was not written or is suspicious (counted as failed), the checksum database disagrees
// with a track, a file keeps the disc's pre-emphasis, a file beside the tracks (cue sheet, playlist, log)
// could not be written, the database's answer could not be read, or the folder still holds sound
// files of an earlier import, a message box naming each such track or file.
struct ImportOutcome {
    static constexpr const char* kCaption = "CD取込";
    static constexpr std::string_view kUnreadableReply
        = "AccurateRip の応答を読めませんでした。照合できなかった曲があります。";
    // Files that keep the disc's pre-emphasis: they sound shrill where nothing de-emphasises them.
    static constexpr std::string_view kPreEmphasis = "プリエンファシス付きの曲があります";
    // Sound files in the album folder that this import did not write: an earlier import's, in
    // another format or under other titles. They are left as they are.
    static constexpr std::string_view kEarlierFiles = "以前の取込のファイルが残っています";
    // The earlier files named at most; the rest are counted.
    static constexpr std::size_t kEarlierFilesShown = 5;

    // "N 曲を取り込みました", with "（M 曲は失敗）" when some were not written,
    // "。書き込めなかったファイルがあります" when a file beside them was not, and the cause of the
    // first write that failed ("。書き込みエラー（…）") when the system gave one
    std::string statusText;
    // empty when every audio track and every file was written, no track is a mismatch, the
    // database's answer could be read and no earlier import's file is left
    std::string message;

    // unwrittenFiles: the files beside the tracks that could not be written; earlierFiles: the
    // names of the sound files of an earlier import left in the folder.
    static ImportOutcome Of(std::span<const TrackResult> tracks,
        std::span<const UnwrittenFile> unwrittenFiles = {}, std::span<const std::string> earlierFiles = {});

    // What the window says of a write that failed for `error` (0: no reason known): "書き込みエラー",
    // "書き込みエラー（ディスクの空きがありません）" for a full disk or quota, else the C library's
    // text of the error in the program's locale in the brackets.
    static std::string WriteErrorText(int error);
};
