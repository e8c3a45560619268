// What the engine asks the host about the machine it runs on. The host (platform/) defines these;
// a test that needs other answers uses the host's overrides or defines its own.
#pragma once
#include <cstdint>

// Physical memory in megabytes (bytes >> 20).
int64_t HostPhysicalMemoryMB();
// Processor cores, read once and cached.
int GetProcessorCount();
// The device identifier text; never null.
const char* HostDeviceIdentifier();
