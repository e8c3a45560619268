// File operations of the asset-bundle cache. Moves and folder replacements only ever write inside
// the cache root, which the caching manager sets where it makes its caches: a destination that
// does not lie strictly inside it is refused with an error.
#pragma once
#include <string_view>
#include "engine/core/string/CoreString.h"

// The folder every cache destination must lie in; an empty root refuses every destination.
void SetCacheRoot(const char* path);
core::string GetCacheRoot();

// The path when it names an existing folder; otherwise creates it with its missing parents
// (serialised by a process-wide lock) and answers the path, or "" on failure.
core::string EnsureFolderExists(const core::string& path);
// Fails, with an error, when the destination exists or the move fails.
bool MoveCacheFile(const core::string& source, const core::string& destination);
// Deletes an existing destination folder, makes its parent, then moves the source there.
bool ReplaceCacheFolder(const core::string& source, const core::string& destination);

// The path lies strictly below the root, without empty, "." or ".." components, and none of its
// existing components below the root is a symbolic link, so it lies there on disk too.
bool IsPathInsideRoot(std::string_view path, std::string_view root);
