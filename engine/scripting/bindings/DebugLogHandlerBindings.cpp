#include "engine/scripting/bindings/DebugLogHandlerBindings.h"

#include "engine/core/threads/CurrentThread.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/bindings/DebugLogHandlerABI.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"

namespace
{
void LogException(System::Object* exception, System::Object* context)
{
    // Other threads never look at the context: its native object may be going away meanwhile.
    LogManagedException(exception, CurrentThread::IsMainThread() ? InstanceIDOfManagedObject(context) : 0);
}
} // namespace

void RegisterDebugLogHandlerInternalCalls()
{
    RegisterInternalCall<icall::DebugLogHandler_Internal_LogException>(&LogException);
}
