// The host's part in the engine's console output: the version banner at start, and the log handler
// that sends every engine log line through the platform log unless a debugger watches the process
// (a debugger shows the engine's own console output).
#pragma once
#include <cstdarg>
#include <string_view>

// Receives every engine log line (a format and its arguments); answers nonzero when it printed
// the line, so that the engine's console does not print it again.
using PlayerLogHandler = int (*)(void* user, const char* format, va_list arguments);
// Null removes the handler.
void PlayerSetLogHandler(PlayerLogHandler handler, void* user);

// "Built from '<branch>' branch, Version '<version>', Build type 'Release', Scripting Backend
// 'native'", through the platform log.
void LogVersionBanner();

// Whether a tracer (a debugger) is attached, from the "TracerPid:" line of a process status text;
// a text without the line counts as not traced.
bool IsTracedInProcessStatus(std::string_view status);
// The same for this process; a status that cannot be read counts as not traced.
bool isDebuggerAttachedToConsole();
// The platform-log handler, installed when no debugger is attached. Answers whether it was.
bool InstallPlatformLogHandlerUnlessDebugged();
