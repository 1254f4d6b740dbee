#include "shell/PlayingDiscLookup.h"

#include <string_view>
#include <utility>

PlayingDiscLookup::~PlayingDiscLookup()
{
    m_cancel = true;
    m_calls.Close();
    if (m_worker.joinable())
        m_worker.join();
}

void PlayingDiscLookup::Start(cdimport::DiscQuery disc, Done done, Asking asking)
{
    ++m_generation;
    m_pending = true;
    Request request {std::move(disc), std::move(done), std::move(asking)};
    if (m_running.load()) {
        m_cancel = true;
        m_waiting = std::move(request);
        return;
    }
    m_waiting.reset();
    Launch(std::move(request));
}

void PlayingDiscLookup::Abandon()
{
    ++m_generation;
    m_pending = false;
    m_waiting.reset();
    m_cancel = true;
}

void PlayingDiscLookup::Launch(Request request)
{
    // The last worker has handed its result over: all it has left to do is to return.
    if (m_worker.joinable())
        m_worker.join();
    m_cancel = false;
    m_running = true;
    request.disc.cancel = &m_cancel;
    if (request.asking) {
        // Said on the GUI thread, and only while the lookup is still wanted.
        request.disc.asking
            = [this, generation = m_generation, asking = request.asking](std::string_view service) {
                  m_calls.Post([this, generation, asking, name = std::string(service)] {
                      if (generation == m_generation)
                          asking(name);
                  });
              };
    }
    const std::uint64_t launch = ++m_launches;
    m_worker = std::thread([this, launch, generation = m_generation, request = std::move(request)] {
        const cdimport::FoundTitles found = cdimport::LookUpDiscTitles(request.disc, {});
        m_calls.Post([this, launch, generation, found, done = request.done] {
            Ended(launch, generation, found, done);
        });
        m_running = false;
    });
}

void PlayingDiscLookup::Ended(
    std::uint64_t launch, std::uint64_t generation, const cdimport::FoundTitles& found, const Done& done)
{
    if (generation == m_generation) {
        m_pending = false;
        if (done)
            done(found);
    }
    // Only the end of the newest worker starts the lookup that waits for it.
    if (launch == m_launches && m_waiting) {
        Request request = std::move(*m_waiting);
        m_waiting.reset();
        Launch(std::move(request));
    }
}
