// The folders the engine asks the host for. The host (platform/) works each one out and defines
// these; a returned text stays valid until the host sets that folder again.
#pragma once

// The application bundle: the folder that holds "Data".
const char* HostBundlePath();
// The data folder inside the bundle.
const char* HostDataPath();
// The application's library folder (preferences, persistent engine data).
const char* HostLibraryPath();
// Caches that may be thrown away.
const char* HostCachesPath();
// The player's own documents (the persistent data path scripts see).
const char* HostDocumentsPath();
// Where the named data assets of the application's asset catalog lie, one file per asset.
const char* HostAssetCatalogPath();

// Marks a file to be left out of backups or clears the mark. False when the file system refuses.
bool HostSetExcludeFromBackup(const char* path, bool exclude);
