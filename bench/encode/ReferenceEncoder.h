#pragma once

#include <sched.h>

#include <string>

// The reference the FLAC benchmarks measure the import against: the command line encoder `flac -5`
// run once per core, on the same cores as the import.
namespace bench {

// Pins the calling thread, and every thread and process it starts from then on, to the first
// `count` cores it may run on (the environment's TOLVANE_BENCH_CORES, when set, is the count); the
// earlier set comes back with the object.
class CorePinning {
public:
    explicit CorePinning(unsigned count);
    ~CorePinning();
    CorePinning(const CorePinning&) = delete;
    CorePinning& operator=(const CorePinning&) = delete;

    // How many cores the thread runs on now.
    unsigned Cores() const { return m_cores; }

private:
    cpu_set_t m_earlier {};
    unsigned m_cores = 0;
};

bool ReferenceEncoderInstalled();

// Encodes every WAV file in `folder` beside it with `flac -5`, one process per file and `cores` at
// a time, as one would by hand on that many cores; false when one failed.
bool EncodePerCore(const std::string& folder, unsigned cores);

} // namespace bench
