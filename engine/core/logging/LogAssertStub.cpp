// Temporary printer until the log system lands.
#include "engine/core/logging/LogAssert.h"
#include <csignal>
#include <cstdio>

static void RaiseTrap(const LogRecord&) { std::raise(SIGTRAP); }
static FatalErrorFunction s_FatalError = RaiseTrap;

void SetFatalErrorFunction(FatalErrorFunction function) { s_FatalError = function ? function : RaiseTrap; }
FatalErrorFunction GetFatalErrorFunction() { return s_FatalError; }

void EmitLogMessage(const LogRecord& record)
{
    std::printf("%s\n", record.message);
    std::fflush(stdout);
    if (record.mode & kFatal)
        s_FatalError(record);
}

void DebugStringToFile(const char* message, const char* file, int32_t line, int32_t mode, int32_t instanceID, int32_t errorNumber)
{
    LogRecord r{message, "", "", "", errorNumber, file ? file : "", line, mode, instanceID, 0, true, nullptr};
    EmitLogMessage(r);
}
