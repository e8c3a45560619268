// The player's installed fonts: the font catalogue over --font-dir (or the default folders),
// answering the engine's system-font lookups for the run.
#pragma once
#include <string>

struct HostOptions;

// Call after the host language is set: the fallback families follow it.
void InstallPlayerFonts(const HostOptions& options);
void UninstallPlayerFonts();
// The file of the catalogue's "System Font" face; empty before the install or when none is found.
std::string PlayerSystemFontPath(bool bold);
