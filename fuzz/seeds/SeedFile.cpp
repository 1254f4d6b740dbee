/*
 * Writes one seed input to a file in binary, replacing a file of that name; the byte-span form
 * only views its bytes as text and hands them to the other.
 */
#include <fstream>
#include <iostream>

#include "fuzz/seeds/SeedWriters.h"

namespace fuzzseeds {

bool WriteSeed(const std::filesystem::path& folder, const std::string& name, std::string_view text)
{
    const std::filesystem::path path = folder / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes what is still buffered, so the check below also catches a write that fails
    // this late.
    out.close();
    if (!out) {
        std::cerr << "tolvane-fuzz-seeds: cannot write " << path.string() << "\n";
        return false;
    }
    return true;
}

bool WriteSeed(
    const std::filesystem::path& folder, const std::string& name, std::span<const std::uint8_t> bytes)
{
    return WriteSeed(
        folder, name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace fuzzseeds
