// The small text files of the asset-bundle cache: "__info" in the cache folder (expiration time,
// format version, oldest use) and "__info" in each bundle folder (marker -1, last-used time, the
// bundle's file names). Both are replaced whole: written to a temporary sibling, flushed, renamed.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"

inline constexpr const char* kCacheInfoFileName = "__info";

// Leading blanks, one optional sign, then decimal digits up to the first other character, into a
// 32-bit signed value (0 without digits).
int32_t ParseCacheInfoInteger(std::string_view text);
// The file's lines without empty ones; false when the file cannot be read whole.
bool ReadCacheInfoLines(const char* path, dynamic_array<core::string>& lines);
// Writes the text to "<path>.tmp", flushes it to disk, renames it over the path and keeps the
// file out of backups. False when any step fails (the old file then stays as it was).
bool WriteCacheFileReplacing(const char* path, std::string_view text);

// Times are written as 32-bit "%i" and read back unsigned, so times after 2038 keep their order.
// Answers the length of the text written, 0 on failure.
size_t WriteBundleInfo(const core::string& folder, const dynamic_array<core::string>& files, int64_t time);
// Valid: a negative marker, a time and a non-negative count, and at least max(count, 1) names
// when files are asked for.
bool ReadBundleInfo(const core::string& folder, int64_t* time, dynamic_array<core::string>* files);

