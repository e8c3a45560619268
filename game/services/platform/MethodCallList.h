// MethodCallList: methods named in data, found on their targets by reflection and called with one
// argument array. SingleArgumentMethodCallList calls methods that take one 32-bit integer.
#pragma once
#include "api/core/Object.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedType.h"

struct ManagedMethod;

class MethodCallEntry final : public System::Object
{
    REDER_CLASS(MethodCallEntry, System::Object);
    Ref<RederEngine::Object> target;
    Ref<System::String> methodName;
    // None until resolved.
    ManagedMethod* method = nullptr;
};

class MethodCallList : public System::Object
{
    REDER_CLASS(MethodCallList, System::Object);
    // Each entry's public instance method of its target's run-time type with its name and the
    // list's parameter types; none when there is no such method.
    void ResolveAll();
    // Calls every entry's resolved method on its target; an unresolved entry raises the
    // null-reference error, a method's own exception passes on.
    void InvokeAll(const Ref<System::Array<System::Object>>& arguments);
    virtual Ref<System::Array<System::Type>> ParameterTypes();
    // Nothing to check in a plain list.
    virtual void Validate() {}

    Ref<System::Array<MethodCallEntry>> entries;
};

class SingleArgumentMethodCallList final : public MethodCallList
{
    REDER_CLASS(SingleArgumentMethodCallList, MethodCallList);
    Ref<System::Array<System::Type>> ParameterTypes() override;
};
