/*
 * Writes the text to path plus ".part" in one call, closes that file and renames it onto path.
 * Once the file is open, a failure in any step removes it and returns false.
 */
#include "cdimport/WriteTextFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>

#include "platform/mmio/MmioFile.h"

bool WriteTextFile(const std::string& path, std::string_view text)
{
    const std::string temporary = path + ".part";
    auto file = platform::MmioFile::Open(temporary, platform::MmioFile::Mode::CreateWrite);
    if (!file)
        return false;
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    const bool written = file->Write(bytes) == static_cast<std::int64_t>(bytes.size());
    const bool closed = file->Close();
    file.reset();
    // The rename is tried only after a full write and a good close, so the message below concerns
    // the rename alone.
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        if (written && closed)
            std::fprintf(stderr, "tolvane: cd import: renaming %s to %s failed: %s\n", temporary.c_str(),
                path.c_str(), std::strerror(errno));
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
