#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// One iconv conversion descriptor (glibc), closed with the object. A conversion takes the whole
// text or nothing: a sequence that is not valid in the source code, or has no form in the target
// code, fails it. A descriptor that cannot be opened says so on stderr once, when it is made.
//
// Threads: one object serves one thread at a time; objects of other threads are independent.
class IconvConverter {
public:
    IconvConverter(const char* to, const char* from);
    ~IconvConverter();
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;

    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // The text in the target code; nothing when a byte sequence does not convert.
    std::optional<std::string> Convert(std::string_view bytes);

private:
    iconv_t m_cd;
};

} // namespace platform
