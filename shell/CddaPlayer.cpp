/*
 * Passes the playback controller's calls on to the CDDAFile it refers to, which it does not own.
 * It keeps no state itself, so what it reports is the player's state at that moment.
 */
#include "shell/CddaPlayer.h"

#include "cdaudio/CDDAFile.h"

namespace shell {
namespace {

// The engine's buffer length for playback.
constexpr std::uint32_t kPlayBufferMs = 100;

} // namespace

bool CddaPlayer::Open(const std::string& path, SourceRange range)
{
    return m_player.OpenPart(path, range);
}

void CddaPlayer::CloseFile()
{
    m_player.CloseFile();
}

bool CddaPlayer::IsOpen() const
{
    return m_player.IsOpen();
}

bool CddaPlayer::Start()
{
    // The output is opened in the source's own format, so Open has to come first.
    return m_player.Start(m_player.m_sourceFormat, kPlayBufferMs);
}

std::optional<platform::WaveOutOpenError> CddaPlayer::OutputError() const
{
    return m_player.OpenError();
}

void CddaPlayer::Stop()
{
    m_player.Stop();
}

void CddaPlayer::TogglePause()
{
    m_player.TogglePauseDisc();
}

bool CddaPlayer::HasOutput() const
{
    return m_player.m_hWaveOut != nullptr;
}

void CddaPlayer::SeekMs(std::uint32_t ms)
{
    m_player.SeekMs(ms);
}

std::uint32_t CddaPlayer::PositionMs() const
{
    return m_player.GetPositionMs();
}

std::uint32_t CddaPlayer::LengthMs() const
{
    return m_player.GetLengthMs();
}

// The two tests must agree: a track name while the disc device is open, or a file while it is not.
// A file after a CD track gives false without reaching QueueNextPart, so nothing is queued.
bool CddaPlayer::QueueNext(const std::string& path, SourceRange range)
{
    // Anything else starts on a fresh device when its turn comes.
    return cdaudio::CDDAFile::IsTrackName(path) == m_player.IsDeviceOpen()
        && m_player.QueueNextPart(path, range);
}

void CddaPlayer::ClearQueued()
{
    m_player.ClearQueued();
}

std::uint32_t CddaPlayer::PlayNumber() const
{
    return m_player.PlayNumber();
}

bool CddaPlayer::TakePartlyPlayed(bool movedOn)
{
    return m_player.TakePartlyPlayed(movedOn);
}

} // namespace shell
