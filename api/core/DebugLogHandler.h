// The exception entry of the engine log, as managed engine code reaches it.
#pragma once
#include "engine/scripting/runtime/ManagedException.h"

namespace RederEngine
{
class Object;

class DebugLogHandler : public System::Object
{
    REDER_CLASS(DebugLogHandler, System::Object);
    // Logs the exception with its stack trace, tied to the context object; an exception of its
    // own (the engine side missing) is printed as an error instead.
    static void LogException(Ref<System::Exception> exception, Ref<RederEngine::Object> context);
};
} // namespace RederEngine
