/*
 * Starts flac through the shell and narrows the calling thread's CPU affinity. Child processes
 * inherit that affinity, so a CorePinning must already be alive when EncodePerCore runs.
 */
#include "bench/encode/ReferenceEncoder.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {
namespace {

// A word for sh -c that stays one word, whatever it holds.
std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    // A single quote closes the quoting, adds an escaped quote and opens it again: it's becomes
    // 'it'\''s'.
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

CorePinning::CorePinning(unsigned count)
{
    if (const char* wanted = std::getenv("TOLVANE_BENCH_CORES"))
        count = static_cast<unsigned>(std::strtoul(wanted, nullptr, 10));
    CPU_ZERO(&m_earlier);
    if (::sched_getaffinity(0, sizeof m_earlier, &m_earlier) != 0) {
        std::perror("bench: sched_getaffinity");
        return;
    }
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    for (int cpu = 0; cpu < CPU_SETSIZE && m_cores < count; ++cpu) {
        if (CPU_ISSET(cpu, &m_earlier)) {
            CPU_SET(cpu, &pinned);
            ++m_cores;
        }
    }
    // With a count of 0 no core is picked, so the affinity stays as it was and Cores() reports the
    // whole earlier set.
    if (m_cores == 0 || ::sched_setaffinity(0, sizeof pinned, &pinned) != 0) {
        std::perror("bench: sched_setaffinity");
        m_cores = static_cast<unsigned>(CPU_COUNT(&m_earlier));
    }
}

CorePinning::~CorePinning()
{
    ::sched_setaffinity(0, sizeof m_earlier, &m_earlier);
}

bool ReferenceEncoderInstalled()
{
    return std::system("flac --version >/dev/null 2>&1") == 0;
}

bool EncodePerCore(const std::string& folder, unsigned cores)
{
    // The NUL separators keep names with spaces whole, and -f lets a repeated run overwrite its
    // earlier output.
    const std::string command = "cd " + ShellQuoted(folder) + " && printf '%s\\0' *.wav | xargs -0 -n 1 -P "
        + std::to_string(cores) + " flac -5 -s -f --";
    return std::system(command.c_str()) == 0;
}

} // namespace bench
