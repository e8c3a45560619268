// RederEngine.SetupCoroutine: the managed side of the engine's coroutine stepping.
#pragma once
#include "engine/scripting/runtime/ManagedInterfaces.h"
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine
{
class SetupCoroutine : public System::Object
{
    REDER_CLASS(SetupCoroutine, System::Object);

    // Advances the enumerator one step and stores whether it continues as one byte at the
    // address; System.ArgumentException for a null address.
    static void InvokeMoveNext(Ref<System::Collections::IEnumerator> enumerator, void* returnValueAddress);
    // Calls the behaviour's instance method of that name (public or not): without parameters when
    // the argument is null, else the one whose single parameter is the argument's class, or else
    // one whose parameter class the argument derives from.
    // System.MissingMethodException when there is none.
    static Ref<System::Object> InvokeMember(Ref<System::Object> behaviour, Ref<System::String> name, Ref<System::Object> argument);
};
} // namespace RederEngine
