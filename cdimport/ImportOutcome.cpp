#include "cdimport/ImportOutcome.h"

namespace {

const char* Reason(TrackResult::Status status)
{
    switch (status) {
    case TrackResult::Status::ReadError:
        return "読み取りエラー";
    case TrackResult::Status::WriteError:
        return "書き込みエラー";
    default:
        return "中止";
    }
}

} // namespace

ImportOutcome ImportOutcome::Of(std::span<const TrackResult> tracks)
{
    int written = 0;
    int failed = 0;
    std::string lines;
    for (const TrackResult& track : tracks) {
        if (track.Written())
            ++written;
        if (!track.Failed())
            continue;
        ++failed;
        lines += "\n" + track.rowText + "：" + Reason(track.status);
    }
    ImportOutcome outcome;
    outcome.statusText = std::to_string(written) + " 曲を取り込みました";
    if (failed > 0) {
        outcome.statusText += "（" + std::to_string(failed) + " 曲は失敗）";
        outcome.message = "取り込めなかった曲があります。" + lines;
    }
    return outcome;
}
