// RederEngine.RederString: the string-format routine that the value types' ToString members use:
// composite formatting of a format text with an object array, in the runtime's current culture
// (the invariant one).
#pragma once
#include <initializer_list>
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace RederEngine
{
class RederString final : public System::Object
{
    REDER_CLASS(RederString, System::Object);

    static Ref<System::String> Format(Ref<System::String> format, Ref<System::Array<System::Object>> arguments);
    // The same, with the arguments boxed by the caller and gathered into the array here.
    static Ref<System::String> Format(const char* format, std::initializer_list<Ref<System::Object>> arguments);
};
} // namespace RederEngine
