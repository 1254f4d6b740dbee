/*
 * Turns the results of an import into a status line and the text of a message box. Of walks the
 * tracks once, counting them and collecting row texts for each kind of trouble, then adds the
 * sections in a fixed order: failed tracks, mismatches, pre-emphasis, unwritten files, unreadable
 * reply, earlier files. The message stays empty when no section applies. WriteCause words the
 * system's reason for tracks, files and the status line alike.
 */
#include "cdimport/ImportOutcome.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::string_view kWriteError = "書き込みエラー";

// The reason in the brackets of a write error; empty when the system gave none.
std::string WriteCause(int error)
{
    if (error == 0)
        return {};
    if (error == ENOSPC || error == EDQUOT)
        return "ディスクの空きがありません";
    // The C library's text in the program's locale (the GNU strerror_r, safe on any thread).
    char text[256];
    // The GNU function may return a fixed string and leave `text` untouched, so its result must be
    // used, not the buffer. The return copies it into a std::string before `text` goes away.
    return ::strerror_r(error, text, sizeof text);
}

std::string Bracketed(const std::string& cause)
{
    // An empty cause gives no brackets at all, so callers can append the result without a check.
    return cause.empty() ? std::string() : "（" + cause + "）";
}

std::string Reason(const TrackResult& track)
{
    switch (track.status) {
    case TrackResult::Status::ReadError:
        return "読み取りエラー";
    case TrackResult::Status::WriteError:
        return ImportOutcome::WriteErrorText(track.writeErrno);
    case TrackResult::Status::Suspicious:
        return "読み取りが一致しないセクタあり";
    // Every status not named above reads as stopped. Of asks only for tracks that Failed(), so Ok
    // needs no case of its own as long as that holds.
    default:
        return "中止";
    }
}

// The reason of the first write that failed with one, track or file; 0 when none did.
int FirstWriteErrno(std::span<const TrackResult> tracks, std::span<const UnwrittenFile> files)
{
    // Tracks are searched before files, so a track's reason wins over a file's, whatever the order
    // in which they failed.
    for (const TrackResult& track : tracks)
        if (track.status == TrackResult::Status::WriteError && track.writeErrno != 0)
            return track.writeErrno;
    for (const UnwrittenFile& file : files)
        if (file.writeErrno != 0)
            return file.writeErrno;
    return 0;
}

// The names, one a line, the first few of many and how many more there are.
std::string ShortList(std::span<const std::string> names)
{
    std::string list;
    const std::size_t shown = std::min(names.size(), ImportOutcome::kEarlierFilesShown);
    for (std::size_t i = 0; i < shown; ++i)
        list += "\n" + names[i];
    // With seven names the first five are listed and the last line is "ほか 2 ファイル".
    if (names.size() > shown)
        list += "\nほか " + std::to_string(names.size() - shown) + " ファイル";
    return list;
}

void AddSection(std::string& message, const std::string& section)
{
    // The blank line goes only between sections, so whichever section comes first starts the
    // message.
    message += message.empty() ? "" : "\n\n";
    message += section;
}

} // namespace

std::string ImportOutcome::WriteErrorText(int error)
{
    return std::string(kWriteError) + Bracketed(WriteCause(error));
}

ImportOutcome ImportOutcome::Of(std::span<const TrackResult> tracks,
    std::span<const UnwrittenFile> unwrittenFiles, std::span<const std::string> earlierFiles)
{
    int written = 0;
    int failed = 0;
    std::string lines;
    std::string mismatches;
    std::string emphasised;
    bool unreadable = false;
    for (const TrackResult& track : tracks) {
        unreadable
            = unreadable || (track.Written() && track.verification && track.verification->Unreadable());
        // Only Ok counts as written here; a suspicious track adds nothing to this number even if
        // its file exists.
        if (track.status == TrackResult::Status::Ok)
            ++written;
        if (track.Written() && track.verification && track.verification->Mismatch())
            mismatches += "\n" + track.rowText;
        if (track.Written() && track.preEmphasis && !track.deEmphasized)
            emphasised += "\n" + track.rowText;
        // The checks above must stay before this line: a track that did not fail can still be a
        // mismatch or keep its pre-emphasis. They are independent, so one track can be named in
        // several sections.
        if (!track.Failed())
            continue;
        ++failed;
        // Each entry brings its own leading line break, so the collected list can be appended
        // straight to a heading, and an empty list means that there is nothing to tell.
        lines += "\n" + track.rowText + "：" + Reason(track);
        if (track.status == TrackResult::Status::Suspicious && track.verification
            && track.verification->suspicious)
            lines += "（" + std::to_string(*track.verification->suspicious) + " セクタ）";
    }
    ImportOutcome outcome;
    outcome.statusText = std::to_string(written) + " 曲を取り込みました";
    // With 10 tracks written and 2 failed the status reads "10 曲を取り込みました（2 曲は失敗）". The message is
    // assigned, not added to, because this is its first section.
    if (failed > 0) {
        outcome.statusText += "（" + std::to_string(failed) + " 曲は失敗）";
        outcome.message = "取り込めなかった曲があります。" + lines;
    }
    if (!mismatches.empty())
        AddSection(outcome.message, "AccurateRip のデータベースと一致しない曲があります。" + mismatches);
    if (!emphasised.empty())
        AddSection(outcome.message, std::string(kPreEmphasis) + emphasised);
    if (!unwrittenFiles.empty()) {
        outcome.statusText += "。書き込めなかったファイルがあります";
        std::string section = "書き込めなかったファイルがあります。";
        for (const UnwrittenFile& file : unwrittenFiles)
            section += "\n" + file.name + Bracketed(WriteCause(file.writeErrno));
        AddSection(outcome.message, section);
    }
    // The status line names the cause too: a full disk is what the user must act on.
    if (const int error = FirstWriteErrno(tracks, unwrittenFiles); error != 0)
        outcome.statusText += "。" + WriteErrorText(error);
    // One flag for all tracks, so the sentence appears once however many of them it concerns.
    if (unreadable)
        AddSection(outcome.message, std::string(kUnreadableReply));
    if (!earlierFiles.empty())
        AddSection(outcome.message, std::string(kEarlierFiles) + ShortList(earlierFiles));
    return outcome;
}
