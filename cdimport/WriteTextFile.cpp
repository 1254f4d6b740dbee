#include "cdimport/WriteTextFile.h"

#include <cerrno>
#include <cstdint>
#include <span>

#include "encode/TemporaryFile.h"
#include "platform/mmio/MmioFile.h"

namespace {

bool Failed(int* error, int reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

} // namespace

bool WriteTextFile(const std::string& path, std::string_view text, int* error)
{
    // The temporary name carries this process's id, so that a later import can remove it when a
    // crash left it behind.
    TemporaryFile temporary(path);
    if (!temporary.IsCreated())
        return Failed(error, temporary.Error());
    auto file = platform::MmioFile::Open(temporary.Path(), platform::MmioFile::Mode::CreateWrite);
    if (!file)
        return Failed(error, errno);
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    const bool written = file->Write(bytes) == static_cast<std::int64_t>(bytes.size());
    const bool closed = file->Close();
    const int reason = file->LastError();
    file.reset();
    if (!written || !closed)
        return Failed(error, reason);
    if (!temporary.Commit())
        return Failed(error, temporary.Error());
    return true;
}
