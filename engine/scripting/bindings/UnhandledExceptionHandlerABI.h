// Internal call of RederEngine.UnhandledExceptionHandler: hands an unhandled managed exception
// (type name, message, stack trace; each may be null) to the crash report and ends the process
// through the host's trap, on the main thread only; elsewhere it does nothing.
#pragma once
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace icall
{
REDER_INTERNAL_CALL_ABI(UnhandledExceptionHandler_iOSNativeUnhandledExceptionHandler,
                        "RederEngine.UnhandledExceptionHandler::iOSNativeUnhandledExceptionHandler", "(System.String,System.String,System.String)",
                        void(ManagedStringRef typeName, ManagedStringRef message, ManagedStringRef stackTrace));
} // namespace icall
