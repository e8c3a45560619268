// Raises the managed ReflectionProbe's two static events when the probe manager reports a probe
// added or removed, or a new default reflection.
#pragma once

void InstallReflectionProbeScriptEvents();
