// The application's folders as the engine and scripts see them.
#pragma once
#include "engine/core/string/CoreString.h"

// The data folder of the local handler; empty without a file system.
core::string GetAppDataPath();
// The data folder joined with "Raw".
core::string GetStreamingAssetsPath();
// The host's documents folder, created with its parents when missing; empty when the host has
// none or it cannot be created.
core::string GetPersistentDataPathApplicationSpecific();
// The host's caches folder, created the same way.
core::string GetTemporaryCachePath();
// Always the relative path "Shared".
core::string GetSharedFolderPath();
