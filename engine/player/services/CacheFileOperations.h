// File operations of the asset-bundle cache. Moves and folder replacements only ever write inside
// the cache root: a destination that does not lie strictly inside it (after resolving ".", ".."
// and repeated separators) is refused with an error.
#pragma once
#include "engine/core/string/CoreString.h"

// The folder every cache destination must lie in; an empty root refuses every destination.
void SetCacheRoot(const char* path);
const core::string& GetCacheRoot();

// The path when it names an existing folder; otherwise creates it with its missing parents
// (serialised by a process-wide lock) and answers the path, or "" on failure.
core::string EnsureFolderExists(const core::string& path);
// Fails, with an error, when the destination exists or the move fails.
bool MoveCacheFile(const core::string& source, const core::string& destination);
// Deletes an existing destination folder, makes its parent, then moves the source there.
bool ReplaceCacheFolder(const core::string& source, const core::string& destination);

// The absolute path with "." and ".." resolved and one "/" between components (relative paths
// start from the process's working folder); "" when ".." climbs above the top.
core::string NormalizeAbsolutePath(const core::string& path);
// True when path lies below root (never the root itself).
bool IsPathInsideRoot(const core::string& path, const core::string& root);
