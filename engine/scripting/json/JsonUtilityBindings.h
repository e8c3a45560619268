// The internal-call bodies of RederEngine.JsonUtility.
#pragma once
#include "engine/core/string/CoreString.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"

struct ManagedClass;
namespace System
{
class Object;
class Exception;
} // namespace System

void RegisterJsonUtilityInternalCalls();
inline constexpr InternalCallClassEntry kJsonUtilityBindingClass = {"RederEngine.JsonUtility", &RegisterJsonUtilityInternalCalls};

// Reads text over the existing object, or into a new object of the class when there is none.
// A failure leaves *exception set (System.ArgumentException with the error text) and answers null.
System::Object* JsonToManagedObject(const core::string& text, System::Object* object, ManagedClass* klass, System::Exception** exception);
