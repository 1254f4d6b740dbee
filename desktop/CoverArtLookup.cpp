/*
 * Looks up pictures on a worker thread so that the asking thread never waits for the disk. Known
 * answers at once or queues the path and returns null; Run takes it, searches, and posts the
 * result to m_gui, whose function fills m_known and calls m_found. Only m_requests is under
 * m_lock, so Known must run on the thread that runs the posted functions.
 */
#include "desktop/CoverArtLookup.h"

#include <utility>

namespace desktop {

CoverArtLookup::CoverArtLookup(CoverArt art, std::function<void()> found)
    : m_found(std::move(found))
    , m_art(std::move(art))
    , m_thread([this](const std::stop_token& stop) { Run(stop); })
{
}

CoverArtLookup::~CoverArtLookup()
{
    m_thread.request_stop();
    m_thread.join();
    // Closed after the join, when the worker can post nothing more.
    m_gui.Close();
}

const std::string* CoverArtLookup::Known(const std::string& path)
{
    if (const auto known = m_known.find(path); known != m_known.end())
        return &known->second;
    // A path already waiting is not queued twice.
    if (m_asked.insert(path).second) {
        {
            const std::lock_guard hold(m_lock);
            m_requests.push_back(path);
        }
        m_wake.notify_one();
    }
    return nullptr;
}

void CoverArtLookup::Run(const std::stop_token& stop)
{
    while (!stop.stop_requested()) {
        std::string path;
        {
            std::unique_lock hold(m_lock);
            if (!m_wake.wait(hold, stop, [this] { return !m_requests.empty(); }))
                return;
            path = std::move(m_requests.front());
            m_requests.pop_front();
        }
        std::string picture = m_art.Find(path);
        m_gui.Post([this, path = std::move(path), picture = std::move(picture)]() mutable {
            m_asked.erase(path);
            m_known.emplace(std::move(path), std::move(picture));
            if (m_found)
                m_found();
        });
    }
}

} // namespace desktop
