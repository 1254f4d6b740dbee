#pragma once

#include "shell/PlaybackPlayer.h"

namespace cdaudio {
class CDDAFile;
} // namespace cdaudio

namespace shell {

// The one player of the run (files and CD tracks alike) as the playback controller drives it.
//
// Threads: the GUI thread only, as the player's controlling calls.
class CddaPlayer final : public PlaybackPlayer {
public:
    explicit CddaPlayer(cdaudio::CDDAFile& player)
        : m_player(player)
    {
    }

    bool Open(const std::string& path, SourceRange range) override;
    void CloseFile() override;
    bool IsOpen() const override;
    bool Start() override;
    std::optional<platform::WaveOutOpenError> OutputError() const override;
    void Stop() override;
    void TogglePause() override;
    bool HasOutput() const override;
    void SeekMs(std::uint32_t ms) override;
    std::uint32_t PositionMs() const override;
    std::uint32_t LengthMs() const override;
    // A CD track follows a track of the same disc, and a file a file of the same format.
    bool QueueNext(const std::string& path, SourceRange range) override;
    void ClearQueued() override;
    std::uint32_t PlayNumber() const override;
    bool TakePartlyPlayed(bool movedOn) override;

private:
    cdaudio::CDDAFile& m_player;
};

} // namespace shell
