// What the engine asks the host about the device. Tests may override each answer.
#pragma once
#include <cstdint>

// Physical memory in megabytes (bytes >> 20).
int64_t HostPhysicalMemoryMB();
// Processor cores, read once and cached.
int GetProcessorCount();
// The device identifier text; never null.
const char* HostDeviceIdentifier();

// Overrides for tests; a negative value (or null) goes back to the real answer.
void SetHostPhysicalMemoryMBForTests(int64_t megabytes);
void SetProcessorCountForTests(int count);
void SetHostDeviceIdentifierForTests(const char* identifier);
