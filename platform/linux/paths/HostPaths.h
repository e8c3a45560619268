// The folders the Linux host answers for the engine. Each one is worked out once, on first use,
// from the XDG folders (the bundle from the running program's folder) and can be set by the
// host's options and by tests; setting an empty value goes back to the default.
// A returned text stays valid until the same folder is set again, so set them at start-up.
#pragma once

// The application bundle: the folder that holds "Data". Default: the executable's folder.
const char* HostBundlePath();
// The data folder. Default: the bundle joined with "Data".
const char* HostDataPath();
// The application's library folder (preferences, persistent engine data).
// Default: $XDG_CONFIG_HOME/reder3d, else ~/.config/reder3d.
const char* HostLibraryPath();
// Caches that may be thrown away. Default: $XDG_CACHE_HOME/reder3d, else ~/.cache/reder3d.
const char* HostCachesPath();
// The player's own documents (the persistent data path scripts see).
// Default: $XDG_DATA_HOME/reder3d, else ~/.local/share/reder3d.
const char* HostDocumentsPath();
// Where the named data assets of the application's asset catalog lie, one file per asset.
// Default: the bundle joined with "DataAssets".
const char* HostAssetCatalogPath();

void SetHostBundlePath(const char* path);
void SetHostDataPath(const char* path);
void SetHostLibraryPath(const char* path);
void SetHostCachesPath(const char* path);
void SetHostDocumentsPath(const char* path);
void SetHostAssetCatalogPath(const char* path);

// Marks a file to be left out of backups (the user extended attribute
// "user.com.apple.MobileBackup" set to "1") or clears the mark. False when the file system
// refuses the attribute.
bool HostSetExcludeFromBackup(const char* path, bool exclude);
