/*
 * Runs one read-offset detection at a time on a worker thread and words its outcome for display.
 * Start launches the worker, which calls Detect and posts the result through m_calls; the posted
 * call clears m_running and then runs the caller's callback. Both threads share m_cancel, which
 * Detect passes on by reference.
 */
#include "shell/OffsetDetectionRun.h"

#include <utility>

#include "cdaudio/CDDAFile.h"
#include "cdaudio/DiscToc.h"
#include "rip/RipSettings.h"

namespace {

rip::OffsetDetection Detect(char letter, const std::string& serverUrl, const std::atomic<bool>& cancel)
{
    // A player of its own: the table of contents is read as every disc's is.
    cdaudio::CDDAFile disc(nullptr);
    rip::OffsetDetection found;
    if (!disc.OpenDrive(letter) || !disc.m_hDevice) {
        found.status = rip::OffsetDetection::Status::ReadError;
        return found;
    }
    return rip::DetectReadOffset(*disc.m_hDevice, cdaudio::TocOf(disc), serverUrl, cancel);
}

} // namespace

OffsetDetectionRun::~OffsetDetectionRun()
{
    // Set before the join, so that a detection under way can end early instead of being waited
    // out.
    m_cancel = true;
    m_calls.Close();
    if (m_worker.joinable())
        m_worker.join();
}

bool OffsetDetectionRun::Start(char letter, const std::string& serverUrl, Done done)
{
    if (m_running.load())
        return false;
    // A worker that has finished stays joinable until joined, and assigning over a joinable
    // std::thread terminates the program.
    if (m_worker.joinable())
        m_worker.join();
    m_cancel = false;
    m_running = true;
    m_worker = std::thread([this, letter, serverUrl, done = std::move(done)] {
        const rip::OffsetDetection found = Detect(letter, serverUrl, m_cancel);
        m_calls.Post([this, done, found] {
            // Cleared before the callback, so that a Start made from inside it is not refused.
            m_running = false;
            done(found);
        });
    });
    return true;
}

std::string OffsetDetectionText(const rip::OffsetDetection& found)
{
    using Status = rip::OffsetDetection::Status;
    switch (found.status) {
    case Status::Found:
        return "このドライブの読み取りオフセットは " + rip::OffsetText(found.offset) + " サンプルのようです（"
            + std::to_string(found.tracksRead) + " 曲中 " + std::to_string(found.tracksMatching)
            + " 曲が一致）。OK を押すと保存します。";
    case Status::NotInDatabase:
        return "このディスクは AccurateRip のデータベースにありません。ほかのディスクで試してください。";
    case Status::NoMatch:
        return "データベースと一致する読み取りオフセットが見つかりませんでした。ほかのディスクで試してくださ"
               "い。";
    case Status::Unreachable:
        return "AccurateRip のデータベースに問い合わせできませんでした。";
    case Status::ReadError:
        return "CDが読めません。";
    case Status::Stopped:
        break;
    }
    return "検出を中止しました。";
}
