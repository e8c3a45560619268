#include "api/core/UnhandledExceptionHandler.h"

#include "api/core/Debug.h"
#include "engine/scripting/bindings/UnhandledExceptionHandlerABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
namespace
{
void OnUnhandledException(System::Exception* exception, void*)
{
    UnhandledExceptionHandler::HandleUnhandledException(exception);
}
} // namespace

void RederException::ctor()
{
    _message = Str("An engine error occurred.");
    _HResult = kHResult;
}

void RederException::ctor(Ref<System::String> message)
{
    _message = message;
    _HResult = kHResult;
}

void RederException::ctor(Ref<System::Runtime::Serialization::SerializationInfo> info, System::Runtime::Serialization::StreamingContext)
{
    if (info.Get() == nullptr)
        ThrowNew<System::ArgumentNullException>(Str("info"));
    _message = As<System::String>(info->GetValue(Str("Message")));
    _innerException = As<System::Exception>(info->GetValue(Str("InnerException")));
    _HResult = info->GetInt32(Str("HResult"));
}

void UnhandledExceptionHandler::RegisterUECatcher()
{
    AddUnhandledManagedExceptionHandler(&OnUnhandledException, nullptr);
}

void UnhandledExceptionHandler::HandleUnhandledException(Ref<System::Object> exception)
{
    Ref<System::Exception> e = As<System::Exception>(exception);
    if (e.Get() != nullptr)
        LogExceptionChain(e);
    // The runtime's event is no managed frame: nothing may escape from here.
    try
    {
        auto report = InternalCall<icall::UnhandledExceptionHandler_iOSNativeUnhandledExceptionHandler>();
        if (e.Get() == nullptr)
            report({nullptr}, {nullptr}, {nullptr});
        else
            report({Str(ManagedClassName(e->GetManagedClass())).Get()}, {e->get_Message().Get()}, {e->get_StackTrace().Get()});
    }
    catch (const ThrownException& thrown)
    {
        LogThrownExceptionAsError("Could not report an unhandled exception: ", thrown);
    }
}

void UnhandledExceptionHandler::LogExceptionChain(Ref<System::Exception> exception)
{
    // Reached from the runtime's event, which is no managed frame: nothing may escape.
    for (Ref<System::Exception> e = exception; e.Get() != nullptr; e = e->get_InnerException())
    {
        try
        {
            Debug::LogException(e);
        }
        catch (const ThrownException& thrown)
        {
            LogThrownExceptionAsError("Could not log an exception: ", thrown);
        }
    }
}

REDER_CLASS_BEGIN(RederException, "RederEngine", "RederException")
    REDER_CONSTRUCTOR(void(Ref<System::String>));
    REDER_CONSTRUCTOR(void(Ref<System::Runtime::Serialization::SerializationInfo>, System::Runtime::Serialization::StreamingContext));
REDER_CLASS_END()

REDER_CLASS_BEGIN(UnhandledExceptionHandler, "RederEngine", "UnhandledExceptionHandler")
    REDER_METHOD(RegisterUECatcher);
    REDER_METHOD(HandleUnhandledException);
    REDER_METHOD(LogExceptionChain);
    REDER_INTERNAL_CALL_SITE(icall::UnhandledExceptionHandler_iOSNativeUnhandledExceptionHandler);
REDER_CLASS_END()
} // namespace RederEngine
