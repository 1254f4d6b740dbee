// Database entries from a server, for discs of every track count, through to the names the
// import makes of them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cdaudio/CddbRecord.h"
#include "fuzz/cdimport/NameCheck.h"
#include "platform/text/TitleCharsets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::size_t trackCount = data[0] % 100;
    const int level = data[0] >= 128 ? 6 : 5;
    const std::string_view reply(reinterpret_cast<const char*>(data + 1), size - 1);
    if (const auto entry = cdaudio::ParseCddbRecord(reply, trackCount)) {
        const cdaudio::TitleTable* rows = &entry->titles;
        for (const auto& row : *rows) {
            if (row.size() != trackCount + 1) {
                __builtin_trap();
            }
        }
        for (const auto& text : (*rows)[cdaudio::kTitleRow]) {
            CheckTitleNames(platform::CddbTextToUtf8(text, level));
        }
        CheckTitleNames(platform::CddbTextToUtf8((*rows)[cdaudio::kPerformerRow][0], level));
    }
    return 0;
}
