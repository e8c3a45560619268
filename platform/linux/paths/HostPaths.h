// The folders the Linux host answers for the engine. Each one is worked out once, on first use,
// from the XDG folders (the bundle from the running program's folder) and can be set by the
// host's options and by tests; setting an empty value goes back to the default.
// A returned text stays valid until the same folder is set again, so set them at start-up.
//
// Defaults: the bundle is the executable's folder; data is the bundle joined with "Data"; the
// library is $XDG_CONFIG_HOME/reder3d (else ~/.config/reder3d); caches $XDG_CACHE_HOME/reder3d
// (else ~/.cache/reder3d); documents $XDG_DATA_HOME/reder3d (else ~/.local/share/reder3d); the
// asset catalog the bundle joined with "DataAssets".
#pragma once
#include "engine/files/HostFolders.h"

void SetHostBundlePath(const char* path);
void SetHostDataPath(const char* path);
void SetHostLibraryPath(const char* path);
void SetHostCachesPath(const char* path);
void SetHostDocumentsPath(const char* path);
void SetHostAssetCatalogPath(const char* path);

// Backup exclusion (HostSetExcludeFromBackup) is the user extended attribute
// "user.com.apple.MobileBackup" set to "1".
