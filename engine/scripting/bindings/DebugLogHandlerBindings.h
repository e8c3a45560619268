// The native side of RederEngine.DebugLogHandler's exception entry.
#pragma once

// The registration function for the program's internal-call class list
// ({"RederEngine.DebugLogHandler", &RegisterDebugLogHandlerInternalCalls}).
void RegisterDebugLogHandlerInternalCalls();
