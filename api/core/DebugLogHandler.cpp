#include "api/core/DebugLogHandler.h"

#include "api/core/Object.h"
#include "engine/scripting/bindings/DebugLogHandlerABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
void DebugLogHandler::LogException(Ref<System::Exception> exception, Ref<RederEngine::Object> context)
{
    try
    {
        InternalCall<icall::DebugLogHandler_Internal_LogException>()(exception.Get(), context.Get());
    }
    catch (const ThrownException& thrown)
    {
        LogThrownExceptionAsError("Could not log an exception: ", thrown);
    }
}

REDER_CLASS_BEGIN(DebugLogHandler, "RederEngine", "DebugLogHandler")
    REDER_METHOD(LogException);
    REDER_INTERNAL_CALL_SITE(icall::DebugLogHandler_Internal_LogException);
REDER_CLASS_END()
} // namespace RederEngine
