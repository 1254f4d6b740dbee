#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The name a file is written under before it is renamed onto its target: "<target>.part-<pid>-<n>",
// with the writing process's id so that a later run can tell a file left by a process that died.
namespace platform {

// The most bytes PartFileName adds to the target's name: ".part-", "-" and two numbers of ten
// digits at most (a pid_t and an unsigned 32-bit counter).
inline constexpr std::size_t kMaxPartSuffixBytes = 6 + 10 + 1 + 10;

std::string PartFileName(std::string_view target, pid_t pid, std::uint32_t n);

// The process id in a file name PartFileName made (the name alone, no folder); nothing for every
// other name, including an empty target name, signs, leading zeros or anything after the counter.
std::optional<pid_t> PartFileOwner(std::string_view fileName);

} // namespace platform
