#include "api/core/DebugLogHandler.h"

#include "api/core/Object.h"
#include "engine/scripting/bindings/DebugLogHandlerABI.h"
#include "engine/scripting/bindings/SystemInfoABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
void DebugLogHandler::Internal_Log(LogType level, Ref<System::String> msg, Ref<RederEngine::Object> obj)
{
    InternalCall<icall::DebugLogHandler_Internal_Log>()(static_cast<int32_t>(level), {msg.Get()}, obj.Get());
}

void DebugLogHandler::Internal_LogException(Ref<System::Exception> exception, Ref<RederEngine::Object> obj)
{
    InternalCall<icall::DebugLogHandler_Internal_LogException>()(exception.Get(), obj.Get());
}

void DebugLogHandler::LogFormat(LogType logType, Ref<RederEngine::Object> context, Ref<System::String> format, Ref<System::Array<System::Object>> args)
{
    Internal_Log(logType, System::String::Format(format, args), context);
}

void DebugLogHandler::LogException(Ref<System::Exception> exception, Ref<RederEngine::Object> context)
{
    if (exception.Get() == nullptr)
        ThrowNew<System::ArgumentNullException>(Str("exception"));
    Internal_LogException(exception, context);
}

void DebugLogHandler::LogEngineException(Ref<System::Exception> exception, Ref<RederEngine::Object> context)
{
    try
    {
        Internal_LogException(exception, context);
    }
    catch (const ThrownException& thrown)
    {
        LogThrownExceptionAsError("Could not log an exception: ", thrown);
    }
}

REDER_CLASS_BEGIN(DebugLogHandler, "RederEngine", "DebugLogHandler")
    REDER_IMPLEMENTS(ILogMessageHandler);
    REDER_METHOD(Internal_Log);
    REDER_METHOD(Internal_LogException);
    REDER_METHOD(LogFormat);
    REDER_METHOD(LogException);
    REDER_METHOD(LogEngineException);
    REDER_INTERNAL_CALL_SITE(icall::DebugLogHandler_Internal_Log);
    REDER_INTERNAL_CALL_SITE(icall::DebugLogHandler_Internal_LogException);
REDER_CLASS_END()
} // namespace RederEngine
