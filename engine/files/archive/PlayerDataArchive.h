// The player data archive ("data.reder3d" in the data folder) installed over the data folder:
// a path there is looked up in the archive first and on the local disk when the archive does
// not hold it. The archive and the local disk are chained in one handler, mounted in the global
// file system for the paths the archive claims, so every other path keeps its own handler.
#pragma once

// Called once by the player start-up. False without a message when the archive file does not
// exist; prints "Failed to install Player data archive" when it cannot be mounted (the local
// disk still serves the data folder).
bool InstallPlayerDataArchive(const char* mountPrefix, const char* archivePath);
// Unmounts and destroys the archive handler (also done by the run-time clean-up).
void UninstallPlayerDataArchive();
