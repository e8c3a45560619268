// Where the precomputed GI files of a system or probe set lie and how one is opened: one file
// per kind, named after the object's Hash128 and a three-letter tag.
#pragma once
#include <cstdint>
#include <string_view>
#include "engine/core/hash/Hash128.h"
#include "engine/core/string/CoreString.h"

class FileAccessor;

// Bit 0 of OpenGIFile's flags: no message on failure.
constexpr uint32_t kOpenGIFileQuiet = 1;

// "01/0123…ef.<extension>": the first two hex digits, "/", all 32, "." and the extension
// (left out with the "." when the extension is empty).
core::string GetGIFileRelativePath(const Hash128& hash, std::string_view extension);
// 0 "ref", 1 "sse", 2-4 "nil", 5 "neo"; -1 gives "neo", other indices "nil".
const char* GISolverPlatformName(int32_t index);
// Opens folder/relativePath for reading; a folder below "archive:/" whose file is missing is
// tried again in the "Lightmaps" folder two levels up. Only paths inside the data folder or
// "archive:/" are opened: anything else counts as missing.
bool OpenGIFile(FileAccessor& accessor, std::string_view folder, std::string_view relativePath, uint32_t flags);
