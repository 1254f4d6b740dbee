/*
 * Converts whole strings between two character codes through one iconv descriptor. The descriptor
 * carries shift state from call to call, so each conversion first resets it, then feeds the input,
 * then flushes. Both loops append to the same buffer and double it whenever iconv reports that it
 * is full.
 */
#include "platform/text/IconvConverter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

IconvConverter::IconvConverter(const char* to, const char* from)
    : m_cd(iconv_open(to, from))
{
    if (!Valid())
        std::fprintf(
            stderr, "tolvane: text: iconv_open(\"%s\", \"%s\") failed: %s\n", to, from, std::strerror(errno));
}

IconvConverter::~IconvConverter()
{
    if (Valid())
        iconv_close(m_cd);
}

std::optional<std::string> IconvConverter::Convert(std::string_view bytes)
{
    if (!Valid())
        return std::nullopt;
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr); // back to the initial shift state
    std::string in(bytes);
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    // Only a first guess. The 16 keeps the size above zero for empty input, so that doubling makes
    // room.
    std::string out(in.size() * 2 + 16, '\0');
    std::size_t used = 0;
    while (true) {
        // Worked out anew each round, since resize may move the buffer; inPtr and inLeft stay
        // where iconv stopped, so no input is converted twice.
        char* outPtr = out.data() + used;
        std::size_t outLeft = out.size() - used;
        const std::size_t rc = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
        used = out.size() - outLeft;
        if (rc != static_cast<std::size_t>(-1))
            break;
        if (errno != E2BIG)
            return std::nullopt; // EILSEQ or EINVAL: a sequence that does not convert
        out.resize(out.size() * 2);
    }
    // Flush what a stateful target code still holds.
    while (true) {
        char* outPtr = out.data() + used;
        std::size_t outLeft = out.size() - used;
        const std::size_t rc = iconv(m_cd, nullptr, nullptr, &outPtr, &outLeft);
        used = out.size() - outLeft;
        if (rc != static_cast<std::size_t>(-1))
            break;
        if (errno != E2BIG)
            return std::nullopt;
        out.resize(out.size() * 2);
    }
    out.resize(used);
    return out;
}

} // namespace platform
