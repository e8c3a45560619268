// Internal calls of RederEngine.DebugLogHandler that the scripting bridge serves.
#pragma once
#include "engine/scripting/bindings/InternalCallABI.h"

namespace System { class Object; }

namespace icall
{
// Logs a managed exception with its stack trace, tied to the context object on the main thread.
REDER_INTERNAL_CALL_ABI(DebugLogHandler_Internal_LogException, "RederEngine.DebugLogHandler::Internal_LogException",
                        "(System.Exception,RederEngine.Object)", void(System::Object* exception, System::Object* context));
} // namespace icall
