// The Linux host's answers about the machine (declared by the engine in HostFacts.h). Tests may
// override each answer.
#pragma once
#include "engine/core/system/HostFacts.h"

// Overrides for tests; a negative value goes back to the real answer.
void SetHostPhysicalMemoryMBForTests(int64_t megabytes);
void SetHostProcessorCountForTests(int count);
// The host's option (--abort-on-script-exception); off by default.
void SetHostAbortOnScriptException(bool abort);
