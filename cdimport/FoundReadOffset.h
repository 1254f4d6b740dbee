#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cdimport/TrackResult.h"

// The drive's read offset as an import's verdicts tell it: what the outcome box says and offers
// to save.
namespace cdimport {

inline constexpr std::string_view kSaveOffsetButton = "オフセットを保存";

// The read offset other than `readOffset` (the one the tracks were read at) at which most of the
// tracks the database has entries for would match; nothing when the tracks do not agree on one,
// or agree on `readOffset`.
std::optional<std::int32_t> FoundReadOffset(std::span<const TrackResult> tracks, std::int32_t readOffset);

// "このドライブの読み取りオフセットは +6 サンプルのようです。…": the offset and where it is set.
std::string FoundReadOffsetText(std::int32_t offset);

} // namespace cdimport
