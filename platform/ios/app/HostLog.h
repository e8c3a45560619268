// The host's part in the engine's console output: the version banner at start, and the log handler
// that sends every engine log line through the platform log unless a debugger watches the process
// (a debugger shows the engine's own console output).
#pragma once
#include <cstdarg>

// Receives every engine log line (a format and its arguments); answers nonzero when it printed
// the line, so that the engine's console does not print it again.
using PlayerLogHandler = int (*)(void* user, const char* format, va_list arguments);
// Null removes the handler.
void PlayerSetLogHandler(PlayerLogHandler handler, void* user);

// "Built from '<branch>' branch, Version '<version>', Build type 'Release', Scripting Backend
// 'native'", through the platform log.
void LogVersionBanner();

// Whether the traced flag of this process's own record is set (a debugger is attached); a record
// that cannot be read counts as not traced.
bool isDebuggerAttachedToConsole();
// The platform-log handler, installed when no debugger is attached. Answers whether it was.
bool InstallPlatformLogHandlerUnlessDebugged();
