#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "encode/EncodeResult.h"
#include "encode/TrackTags.h"
#include "platform/waveout/WaveFormat.h"

// Encodes tracks to FLAC files on a few worker threads, so that the thread that reads the tracks
// goes on reading while earlier ones are encoded.
//
// Threads: one thread (the reader) calls Submit and Finish; the workers run EncodeFlac. The stop
// flag may be set from any thread: a worker then abandons its track at the next block and every
// track still waiting ends Stopped without a file.
class FlacEncodePool {
public:
    struct Track {
        std::size_t index = 0; // the caller's own number for the track
        std::string path;
        std::vector<std::uint8_t> samples;
        TrackTags tags;
    };
    struct Outcome {
        std::size_t index = 0;
        EncodeResult result = EncodeResult::Failed;
    };

    // Waiting tracks may hold this much before Submit waits for a worker: about half an hour of
    // CD audio, far more than a drive reads while the workers encode one track each.
    static constexpr std::size_t kDefaultWaitingBytes = 320u << 20;

    // The number of cores the calling thread may run on (its affinity), at most 8, at least 1.
    static unsigned DefaultWorkerCount();

    FlacEncodePool(const platform::WAVEFORMATEX& format, const std::atomic<bool>* stop,
        unsigned workers = DefaultWorkerCount(), std::size_t maxWaitingBytes = kDefaultWaitingBytes);
    // Waits for the tracks queued (or abandons them when stopped).
    ~FlacEncodePool();
    FlacEncodePool(const FlacEncodePool&) = delete;
    FlacEncodePool& operator=(const FlacEncodePool&) = delete;

    // Queues a track. Returns at once unless the tracks no worker has taken yet hold more than the
    // limit; then it waits until a worker takes one.
    void Submit(Track track);
    // Waits until every queued track is done; their outcomes in the order they finished. Outcomes
    // returned before are not returned again.
    std::vector<Outcome> Finish();

private:
    void Work();

    const platform::WAVEFORMATEX m_format;
    const std::atomic<bool>* const m_stop;
    const std::size_t m_maxWaitingBytes;

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Track> m_waiting;
    std::size_t m_waitingBytes = 0;
    std::size_t m_running = 0;
    bool m_closing = false;
    std::vector<Outcome> m_outcomes;
    std::vector<std::jthread> m_workers; // last: started after, joined before the members above go
};
