// LogReadFailure: the one log line a reader of outside data (BSON, JSON, XML, ZIP) writes when its
// input is bad, before the failure goes on to the caller as it was raised.
#pragma once
#include "api/core/Debug.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"

// Call only inside a catch block: it rethrows the exception being handled.
[[noreturn]] inline void LogReadFailure(const Ref<System::String>& what, const ThrownException& thrown)
{
    Ref<System::Exception> exception = thrown.GetException();
    Ref<System::String> reason = exception.Get() != nullptr ? exception->get_Message() : Ref<System::String>();
    RederEngine::Debug::LogError(System::String::Concat(what, Str(": "), reason.Get() != nullptr ? reason : Str("(no reason given)")));
    throw;
}
