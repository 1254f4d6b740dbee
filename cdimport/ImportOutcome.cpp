#include "cdimport/ImportOutcome.h"

namespace {

const char* Reason(TrackResult::Status status)
{
    switch (status) {
    case TrackResult::Status::ReadError:
        return "読み取りエラー";
    case TrackResult::Status::WriteError:
        return "書き込みエラー";
    case TrackResult::Status::Suspicious:
        return "読み取りが一致しないセクタあり";
    default:
        return "中止";
    }
}

} // namespace

ImportOutcome ImportOutcome::Of(
    std::span<const TrackResult> tracks, std::span<const std::string> unwrittenFiles)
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
        if (track.status == TrackResult::Status::Ok)
            ++written;
        if (track.Written() && track.verification && track.verification->Mismatch())
            mismatches += "\n" + track.rowText;
        if (track.Written() && track.preEmphasis && !track.deEmphasized)
            emphasised += "\n" + track.rowText;
        if (!track.Failed())
            continue;
        ++failed;
        lines += "\n" + track.rowText + "：" + Reason(track.status);
        if (track.status == TrackResult::Status::Suspicious && track.verification
            && track.verification->suspicious)
            lines += "（" + std::to_string(*track.verification->suspicious) + " セクタ）";
    }
    ImportOutcome outcome;
    outcome.statusText = std::to_string(written) + " 曲を取り込みました";
    if (failed > 0) {
        outcome.statusText += "（" + std::to_string(failed) + " 曲は失敗）";
        outcome.message = "取り込めなかった曲があります。" + lines;
    }
    if (!mismatches.empty()) {
        outcome.message += outcome.message.empty() ? "" : "\n\n";
        outcome.message += "AccurateRip のデータベースと一致しない曲があります。" + mismatches;
    }
    if (!emphasised.empty()) {
        outcome.message += outcome.message.empty() ? "" : "\n\n";
        outcome.message += std::string(kPreEmphasis) + emphasised;
    }
    if (!unwrittenFiles.empty()) {
        outcome.statusText += "。書き込めなかったファイルがあります";
        outcome.message += outcome.message.empty() ? "" : "\n\n";
        outcome.message += "書き込めなかったファイルがあります。";
        for (const std::string& name : unwrittenFiles)
            outcome.message += "\n" + name;
    }
    if (unreadable) {
        outcome.message += outcome.message.empty() ? "" : "\n\n";
        outcome.message += std::string(kUnreadableReply);
    }
    return outcome;
}
