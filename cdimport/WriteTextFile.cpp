#include "cdimport/WriteTextFile.h"

#include <cstdint>
#include <span>

#include "encode/TemporaryFile.h"
#include "platform/mmio/MmioFile.h"

bool WriteTextFile(const std::string& path, std::string_view text)
{
    // The temporary name carries this process's id, so that a later import can remove it when a
    // crash left it behind.
    TemporaryFile temporary(path);
    if (!temporary.IsCreated())
        return false;
    auto file = platform::MmioFile::Open(temporary.Path(), platform::MmioFile::Mode::CreateWrite);
    if (!file)
        return false;
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    const bool written = file->Write(bytes) == static_cast<std::int64_t>(bytes.size());
    const bool closed = file->Close();
    file.reset();
    return written && closed && temporary.Commit();
}
