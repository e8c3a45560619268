#include "api/core/ScriptLogger.h"

#include "api/core/Object.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
namespace
{
const char kScriptLoggerSingleFormat[] = "{0}";
const char kScriptLoggerTaggedFormat[] = "{0}: {1}";
} // namespace

void ScriptLogger::ctor(Ref<ILogMessageHandler> logHandler)
{
    handler = logHandler;
    enabled = true;
    filter = LogType::Log;
}

bool ScriptLogger::IsTypeAllowed(LogType logType)
{
    if (!enabled)
        return false;
    if (logType == LogType::Exception)
        return true;
    return filter != LogType::Exception && static_cast<int32_t>(filter) >= static_cast<int32_t>(logType);
}

void ScriptLogger::Log(LogType logType, Ref<System::Object> message)
{
    Log(logType, message, nullptr);
}

void ScriptLogger::Log(LogType logType, Ref<System::Object> message, Ref<RederEngine::Object> context)
{
    if (!IsTypeAllowed(logType))
        return;
    Ref<System::Array<System::Object>> args = System::Array<System::Object>::New(1);
    (*args)[0] = MessageText(message);
    handler->LogFormat(logType, context, Str(kScriptLoggerSingleFormat), args);
}

void ScriptLogger::Log(Ref<System::Object> message)
{
    Log(LogType::Log, message);
}

void ScriptLogger::LogTagged(LogType logType, Ref<System::String> tag, Ref<System::Object> message)
{
    if (!IsTypeAllowed(logType))
        return;
    Ref<System::Array<System::Object>> args = System::Array<System::Object>::New(2);
    (*args)[0] = tag;
    (*args)[1] = MessageText(message);
    handler->LogFormat(logType, nullptr, Str(kScriptLoggerTaggedFormat), args);
}

void ScriptLogger::Log(Ref<System::String> tag, Ref<System::Object> message) { LogTagged(LogType::Log, tag, message); }
void ScriptLogger::LogWarning(Ref<System::String> tag, Ref<System::Object> message) { LogTagged(LogType::Warning, tag, message); }
void ScriptLogger::LogError(Ref<System::String> tag, Ref<System::Object> message) { LogTagged(LogType::Error, tag, message); }

void ScriptLogger::LogFormat(LogType logType, Ref<System::String> format, Ref<System::Array<System::Object>> args)
{
    LogFormat(logType, nullptr, format, args);
}

void ScriptLogger::LogFormat(LogType logType, Ref<RederEngine::Object> context, Ref<System::String> format, Ref<System::Array<System::Object>> args)
{
    if (IsTypeAllowed(logType))
        handler->LogFormat(logType, context, format, args);
}

void ScriptLogger::LogException(Ref<System::Exception> exception, Ref<RederEngine::Object> context)
{
    if (enabled)
        handler->LogException(exception, context);
}

Ref<System::String> ScriptLogger::MessageText(Ref<System::Object> message)
{
    if (message.Get() == nullptr)
        return Str("Null");
    return message->ToString();
}

REDER_CLASS_BEGIN(ILogMessageHandler, "RederEngine", "ILogMessageHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ScriptLogger, "RederEngine", "ScriptLogger")
    REDER_CONSTRUCTOR(void(Ref<ILogMessageHandler>));
    REDER_FIELD_ACCESS(handler, kFieldPrivate);
    REDER_FIELD_ACCESS(enabled, kFieldPrivate);
    REDER_FIELD_ACCESS(filter, kFieldPrivate);
    REDER_METHOD(get_handler);
    REDER_METHOD(set_handler);
    REDER_METHOD(get_enabled);
    REDER_METHOD(set_enabled);
    REDER_METHOD(get_filter);
    REDER_METHOD(set_filter);
    REDER_METHOD(IsTypeAllowed);
    REDER_METHOD_SIGNATURE(Log, void(LogType, Ref<System::Object>));
    REDER_METHOD_SIGNATURE(Log, void(LogType, Ref<System::Object>, Ref<RederEngine::Object>));
    REDER_METHOD_SIGNATURE(Log, void(Ref<System::Object>));
    REDER_METHOD_SIGNATURE(Log, void(Ref<System::String>, Ref<System::Object>));
    REDER_METHOD(LogWarning);
    REDER_METHOD(LogError);
    REDER_METHOD_SIGNATURE(LogFormat, void(LogType, Ref<System::String>, Ref<System::Array<System::Object>>));
    REDER_METHOD_SIGNATURE(LogFormat, void(LogType, Ref<RederEngine::Object>, Ref<System::String>, Ref<System::Array<System::Object>>));
    REDER_METHOD(LogException);
    REDER_METHOD(MessageText);
REDER_CLASS_END()
} // namespace RederEngine
