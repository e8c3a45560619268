// Settings and services of the log system around EmitLogMessage.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/string/CoreString.h"

// Returns true when the text is to be printed on standard output as well.
using ConsoleHook = bool (*)(int32_t level, const char* format, va_list arguments);
void SetConsoleHook(ConsoleHook hook);   // null clears it

// Fills the two stack traces of a record and may replace its file and line.
using StackTraceExtractor = void (*)(const core::string& message, core::string& stackTrace, core::string& consoleStackTrace,
    int32_t errorNumber, core::string& file, int32_t* line, int32_t mode, int32_t instanceID);
void SetStackTraceExtractor(StackTraceExtractor extractor);   // null clears it

// The default console printer: formats onto the standard output stream and flushes it.
void WriteToStandardOutput(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));
// The stream the default printer writes to; standard output unless set. Null prints nothing.
void SetStandardOutputStream(FILE* stream);

// Stack-trace kinds per log type: 0 none, 1 the managed trace from the extractor, 2 full
// (not supported here: the trace reads "Stacktrace is not supported on this platform.").
enum StackTraceLogType : int32_t
{
    kStackTraceLogNone = 0,
    kStackTraceLogScriptOnly = 1,
    kStackTraceLogFull = 2,
};
constexpr int32_t kNoStackTraceOverride = -1;

int32_t GetStackTraceLogType(LogType type);
// From the player settings: the command line's override, when there is one, wins.
void SetStackTraceLogTypeFromSettings(int32_t logType, int32_t value);
// From the command line: value -1 removes the override and leaves the setting as it is.
void OverrideStackTraceLogType(int32_t logType, int32_t value);
void OverrideAllStackTraceLogTypes(int32_t value);

// Prints a multi-line text one line at a time, cutting lines into pieces of at most maxPiece
// characters (-1: 1,023).
void PrintLongTextToConsole(const char* text, int32_t maxPiece = -1);

// Emits the message unless the same (message, mode, instanceID) was emitted before.
void LogStringOnce(const core::string& message, int32_t mode, int32_t instanceID = 0);
void ClearLogStringOnce();

// Engine shut-down, after the run-time clean-up: releases the log system's buffers.
void CleanupLogSystem();
