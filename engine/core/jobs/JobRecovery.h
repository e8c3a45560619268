// Recovery points for job code compiled ahead of time by the Vevov compiler. Such code reports a
// managed exception through the abort entry, which logs it and jumps back to the recovery point
// of the current thread. Code run under a recovery point must not hold objects with destructors
// across the abort: the jump skips them.
#pragma once
#include "engine/core/jobs/JobTypes.h"

inline constexpr int kJobRecoveryRecordCount = 128;

// Calls function(userData) under a recovery point; false when it aborted. Recovery points nest.
bool RunWithJobRecoveryPoint(JobFunction function, void* userData);

// The abort entry, registered with the Vevov compiler service as "burst_abort": logs
// "<exceptionName>: <message>" with the note about limited exception support and returns to the
// thread's recovery point. Without one it ends in a fatal error instead.
void VevovAbort(const char* exceptionName, const char* message);
