// The Linux host's answers about the device (declared by the engine in HostFacts.h). Tests may
// override each answer.
#pragma once
#include "engine/core/system/HostFacts.h"

// Overrides for tests; a negative value (or null) goes back to the real answer.
void SetHostPhysicalMemoryMBForTests(int64_t megabytes);
void SetProcessorCountForTests(int count);
void SetHostDeviceIdentifierForTests(const char* identifier);
