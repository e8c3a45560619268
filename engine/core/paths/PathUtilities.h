// Building and taking apart paths. '/' is the only separator; callers that may hold
// backslashes convert them first (ConvertBackslashesToSlashes, RebasePath).
#pragma once
#include <cstddef>
#include "engine/core/string/CoreString.h"

// Exactly one '/' between a and b; an empty part gives the other part.
core::string JoinPathNames(std::string_view a, std::string_view b);
// path + "." + extension; an empty extension leaves the path unchanged.
core::string AppendPathExtension(std::string_view path, std::string_view extension);
// The text after the last '.' when no '/' follows it; otherwise empty.
core::string GetPathExtension(std::string_view path);
// The text before the last '.' when that '.' comes after the last '/'; otherwise the path.
core::string StripPathExtension(std::string_view path);
// Trailing separators are ignored and runs of separators count as one: "a/b/c/" gives "a/b",
// "/x" gives "/", "x" and "" give "".
core::string GetParentPath(std::string_view path);
// The text after the last '/', or the whole path.
core::string GetLastPathComponent(std::string_view path);
// The text after the first '/', or empty.
core::string SkipFirstPathComponent(std::string_view path);
// Drops one leading '/' unless the path is "/" alone or starts with "//".
core::string RemoveLeadingSlash(std::string_view path);
// In place; returns the terminating NUL.
char* ConvertBackslashesToSlashes(char* path);
// Anchored: a path that starts with the prefix loses it and the '/' characters after it; any
// other path is returned unchanged. Not anchored: skips up to and including the first
// occurrence of the prefix (nothing when absent), then the '/' characters after it.
const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, bool anchored);
// Moves a path from below oldRoot to below newRoot; the path must start with oldRoot.
core::string RebasePath(std::string_view path, std::string_view oldRoot, std::string_view newRoot);
// One or more ASCII letters followed by "://".
bool StartsWithURLScheme(std::string_view text);
inline bool IsPathSeparator(char c) { return c == '/'; }
// A name that may become one file name below a root: not empty, not "." or "..", and without
// '/', '\\' or NUL. Names from data must pass this before they are joined to a path.
bool IsPlainPathComponent(std::string_view name);
