// The text files a person hands the player and its tools (input scripts, bundle descriptions):
// read whole, and only when they are regular files of a sane size, so that a folder or a device
// named by mistake is refused with its reason instead of reading as empty or without end.
#pragma once
#include <cstdint>
#include <string>

inline constexpr uint64_t kMaxInputFileBytes = uint64_t(64) << 20;

// False with the reason ("is a directory", "is not a regular file", "is larger than 64 MiB", or
// the system's, e.g. "No such file or directory") when the file cannot be taken.
bool ReadInputFile(const std::string& path, std::string& contents, std::string& reason);
