// RederEngine.UnhandledExceptionHandler, registered by the engine once the managed assemblies are
// loaded: an exception that nothing handled is logged with its chain of inner exceptions and then
// handed to the host's crash reporting. RederEngine.RederException is the engine's general
// managed exception.
#pragma once
#include "engine/scripting/runtime/ManagedBinaryFormatter.h"
#include "engine/scripting/runtime/ManagedException.h"

namespace RederEngine
{
class RederException : public System::Exception
{
    REDER_CLASS(RederException, System::Exception);
    // E_POINTER, whichever constructor made it.
    static constexpr int32_t kHResult = static_cast<int32_t>(0x80004003u);

    void ctor();
    void ctor(Ref<System::String> message);
    // The base exception's serialization constructor: message, inner exception and result code
    // read back from the stored members.
    void ctor(Ref<System::Runtime::Serialization::SerializationInfo> info, System::Runtime::Serialization::StreamingContext context);
};

class UnhandledExceptionHandler : public System::Object
{
    REDER_CLASS(UnhandledExceptionHandler, System::Object);

    // Subscribes the handler to the runtime's unhandled-exception event; twice subscribes twice.
    static void RegisterUECatcher();
    // An exception: its chain is logged, then reported (type name, message, stack trace). Anything
    // else is reported with three nulls and not logged.
    static void HandleUnhandledException(Ref<System::Object> exception);
    // The outermost exception first.
    static void LogExceptionChain(Ref<System::Exception> exception);
};
} // namespace RederEngine
