// RederEngine.DebugLogHandler: the default logger's handler, which formats entries and hands them
// to the engine log.
#pragma once
#include "api/core/ScriptLogger.h"

namespace RederEngine
{
class DebugLogHandler final : public System::Object, public ILogMessageHandler
{
    REDER_CLASS(DebugLogHandler, System::Object);

    static void Internal_Log(LogType level, Ref<System::String> msg, Ref<RederEngine::Object> obj);
    static void Internal_LogException(Ref<System::Exception> exception, Ref<RederEngine::Object> obj);
    // Composite formatting of format and args, then one entry of that type.
    void LogFormat(LogType logType, Ref<RederEngine::Object> context, Ref<System::String> format, Ref<System::Array<System::Object>> args) override;
    // System.ArgumentNullException for a null exception.
    void LogException(Ref<System::Exception> exception, Ref<RederEngine::Object> context) override;

    // For engine code that caught an exception where nothing may escape: logs it with its stack
    // trace; an exception of its own (the engine side missing) is printed as an error instead.
    static void LogEngineException(Ref<System::Exception> exception, Ref<RederEngine::Object> context);
};
} // namespace RederEngine
