// Script stack traces for the log: the text comes from the engine's managed StackTraceUtility and
// is cleaned into the console's form (engine frames dropped, one line per frame, the source
// position written as " (at file:line)").
#pragma once
#include <cstdint>
#include "engine/core/string/CoreString.h"

namespace System { class Object; }

// What GetManagedExceptionInfo fills; the caller makes it with empty strings.
struct ManagedExceptionInfo
{
    core::string message;
    core::string stackTrace;    // cleaned
    core::string rawStackTrace; // as the managed side gave it
    int32_t errorNumber = 0;
    core::string file;
    int32_t line = -1;
};

// The location text of exception entries.
inline constexpr const char* kManagedExceptionLocationUnavailable = "<Location currently not available>";

// The log system's stack-trace extractor while the scripting manager lives: fills the cleaned and
// the raw trace of a record whose type asks for a script stack trace. Only threads attached to the
// runtime get one; mode 0x40000 asks for none; unless mode 0x4000 the raw trace gets a last line
// "[file line N]", which the cleaning drops again.
void ExtractScriptStackTrace(const core::string& message, core::string& stackTrace, core::string& rawStackTrace, int32_t errorNumber,
                             core::string& file, int32_t* line, int32_t mode, int32_t instanceID);

// Writes the clean form of a raw trace into the output; a null text leaves the output unchanged.
void CleanManagedStackTrace(const char* rawText, core::string& output);

// True for lines of the engine's and the base library's frames.
bool IsEngineFrameLine(const char* line);

// The exception's text and traces as StackTraceUtility formats them; without a living scripting
// manager (or the method) the texts stay empty. Never throws.
void GetManagedExceptionInfo(System::Object* exception, ManagedExceptionInfo& info);
