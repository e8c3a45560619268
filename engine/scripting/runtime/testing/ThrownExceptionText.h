// What tests read of the managed exception a call throws.
#pragma once
#include <functional>
#include <string>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

// The exception the call throws, or null.
inline Ref<System::Exception> ThrownBy(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const ThrownException& thrown)
    {
        return thrown.GetException();
    }
    return Ref<System::Exception>();
}

// "Namespace.Class: message" of the exception the call throws, or "" when it throws nothing.
inline std::string ThrownText(const std::function<void()>& call)
{
    Ref<System::Exception> exception = ThrownBy(call);
    if (exception.Get() == nullptr)
        return "";
    std::string text = ManagedClassFullName(ManagedObjectClass(exception.Get()));
    text += ": ";
    if (Ref<System::String> message = exception->get_Message())
        text += ManagedStringToCoreString(message.Get()).c_str();
    return text;
}
