#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "encode/EncodeResult.h"
#include "encode/FlacCueSheet.h"
#include "encode/TrackTags.h"
#include "platform/waveout/WaveFormat.h"

// Encodes tracks to FLAC files on a few worker threads while the thread that reads them goes on
// reading: a track's samples reach its encoder as they are read (Begin, Add..., End), or whole
// (Submit). A worker takes the oldest track that has none, and encodes what has come of it. A
// track read again (Restart) keeps its first read aside, unfinished, until the second read is
// known to be whole: the file is written from one of the two reads, never from a mix of them.
//
// Threads: one thread (the reader) calls Begin, Add, End, Abandon, Restart, Revert, Submit and
// Finish; the workers
// encode. The stop flag may be set from any thread: a worker then abandons its track at the next
// piece, and every track not finished ends Stopped without a file.
class FlacEncodePool {
public:
    struct Track {
        std::size_t index = 0; // the caller's own number for the track
        std::string path;
        std::vector<std::uint8_t> samples; // for Submit; Begin's come through Add
        TrackTags tags;
        std::optional<FlacCueSheet> cueSheet; // for a file that holds a whole disc
    };
    struct Outcome {
        std::size_t index = 0;
        EncodeResult result = EncodeResult::Failed;
        int writeErrno = 0; // the system's reason of a failed write, 0 when it gave none
    };

    // Samples given and not yet encoded may hold this much before the reader waits for the
    // workers: about half an hour of CD audio, far more than a drive reads while the workers
    // encode one track each.
    static constexpr std::size_t kDefaultWaitingBytes = 320u << 20;

    // Two for each core the calling thread may run on (its affinity), at most 16: with more tracks
    // than cores at work the cores share them out, so the last ones to finish keep every core busy
    // instead of leaving some idle while others end a track each.
    static unsigned DefaultWorkerCount();

    FlacEncodePool(const platform::WAVEFORMATEX& format, const std::atomic<bool>* stop,
        unsigned workers = DefaultWorkerCount(), std::size_t maxWaitingBytes = kDefaultWaitingBytes);
    // Abandons the track still open, then waits for the tracks given (or abandons them when
    // stopped).
    ~FlacEncodePool();
    FlacEncodePool(const FlacEncodePool&) = delete;
    FlacEncodePool& operator=(const FlacEncodePool&) = delete;

    // Opens a track of `frames` frames whose samples follow through Add; a track still open is
    // ended first. Returns at once.
    void Begin(Track track, std::uint64_t frames);
    // The next samples of the open track, whole frames. Returns at once unless the samples not yet
    // encoded hold more than the limit; then it waits for the workers.
    void Add(std::span<const std::uint8_t> samples);
    // The open track is complete: its file is written once encoded. A read put aside for it
    // ends without a file and without an outcome.
    void End();
    // The open track ends without a file (Stopped): a failed read, a stop. So does a read put
    // aside for it, without an outcome of its own.
    void Abandon();
    // The open track is read again: what came of it is put aside, its encoder waiting without a
    // worker, and the same track (index, path, tags, length) opens afresh for the samples of the
    // new read.
    void Restart();
    // The new read failed: it ends without a file or an outcome, and the read put aside becomes
    // the open track again, complete (End). Without a read aside, Abandon.
    void Revert();
    // A whole track at once: Begin, Add and End.
    void Submit(Track track);
    // Ends the track still open, then waits until every track is done; their outcomes in the order
    // they finished. Outcomes returned before are not returned again.
    std::vector<Outcome> Finish();

private:
    struct Stream;

    // Opens a track without ending the one open.
    void Open(Track track, std::uint64_t frames);
    // Hands a piece of the open track to its worker.
    void Push(std::vector<std::uint8_t> piece);
    void Work();
    // Encodes the stream as its pieces come; called and returning with the lock held. Nothing
    // when the stream was put aside and has no piece left: it waits for the reader's choice
    // without a worker.
    std::optional<Outcome> Encode(Stream& stream, std::unique_lock<std::mutex>& lock);
    // The reader's choice for the stream put aside: ended (kept) or abandoned without an outcome.
    void Settle(std::shared_ptr<Stream> stream, bool keep);

    const platform::WAVEFORMATEX m_format;
    const std::atomic<bool>* const m_stop;
    const std::size_t m_maxWaitingBytes;

    // The reader's: the open track, and what was added to it since the last piece.
    std::shared_ptr<Stream> m_open;
    std::shared_ptr<Stream> m_aside; // the first read of the open track, while it is read again
    std::vector<std::uint8_t> m_pending;

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<Stream>> m_waiting; // begun, not yet taken by a worker
    std::size_t m_waitingBytes = 0; // of every piece not yet encoded
    std::size_t m_running = 0;
    bool m_closing = false;
    std::vector<Outcome> m_outcomes;
    std::vector<std::jthread> m_workers; // last: started after, joined before the members above go
};
