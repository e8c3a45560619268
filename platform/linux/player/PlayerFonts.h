// The player's installed fonts: the font catalogue over --font-dir (or the default folders),
// answering the engine's system-font lookups for the run.
#pragma once

struct HostOptions;

// Call after the host language is set: the fallback families follow it.
void InstallPlayerFonts(const HostOptions& options);
void UninstallPlayerFonts();
