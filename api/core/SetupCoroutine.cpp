#include "api/core/SetupCoroutine.h"

#include <cstring>
#include <string>
#include <vector>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace RederEngine
{
namespace
{
// An instance method of one parameter that an argument of that class may be passed to (its class
// or a base class), nearest class first, as the base library's binder picks it.
ManagedMethod* FindMethodTakingArgumentOf(ManagedClass* klass, const char* name, ManagedClass* argumentClass)
{
    std::vector<ManagedMethod*> methods;
    for (ManagedClass* c = klass; c != nullptr; c = ManagedClassParent(c))
    {
        methods.clear();
        ManagedClassMethods(c, methods);
        for (ManagedMethod* method : methods)
        {
            if (strcmp(ManagedMethodName(method), name) != 0 || !ManagedMethodIsInstance(method) || ManagedMethodParameterCount(method) != 1)
                continue;
            ManagedType* type = ManagedMethodParameterType(method, 0);
            ManagedClass* parameter = ManagedClassFromType(type);
            if (!ManagedTypeIsByRef(type) && parameter != nullptr && !ManagedClassIsValueType(parameter) &&
                (parameter == argumentClass || ManagedClassIsSubclassOf(argumentClass, parameter)))
                return method;
        }
    }
    return nullptr;
}
} // namespace

void SetupCoroutine::InvokeMoveNext(Ref<System::Collections::IEnumerator> enumerator, void* returnValueAddress)
{
    if (returnValueAddress == nullptr)
        ThrowNew<System::ArgumentException>(Str("The address of the result is null."), Str("returnValueAddress"));
    *static_cast<uint8_t*>(returnValueAddress) = enumerator->MoveNext() ? 1 : 0;
}

Ref<System::Object> SetupCoroutine::InvokeMember(Ref<System::Object> behaviour, Ref<System::String> name, Ref<System::Object> argument)
{
    ManagedClass* klass = behaviour->GetManagedClass();
    const std::string methodName = name->ToUtf8();
    ManagedMethod* method = nullptr;
    if (argument.Get() == nullptr)
    {
        method = FindManagedMethodInClass(klass, methodName.c_str(), 0, kMethodLookupInstanceOnly);
    }
    else
    {
        ManagedClass* argumentClass = argument->GetManagedClass();
        method = FindManagedMethodWithParameterTypes(klass, methodName.c_str(), &argumentClass, 1);
        if (method != nullptr && !ManagedMethodIsInstance(method))
            method = nullptr;
        if (method == nullptr)
            method = FindMethodTakingArgumentOf(klass, methodName.c_str(), argumentClass);
    }
    if (method == nullptr)
        ThrowNew<System::MissingMethodException>(Str(("Method '" + std::string(ManagedClassFullName(klass)) + "." + methodName + "' not found.").c_str()));

    void* arguments[1] = {argument.Get()};
    System::Object* exception = nullptr;
    System::Object* result = InvokeManagedMethod(method, behaviour.Get(), arguments, argument.Get() ? 1 : 0, &exception, true);
    // As reflection reports it: the method's own exception, with its stack trace, as the inner one.
    if (exception != nullptr)
        ThrowNew<System::Reflection::TargetInvocationException>(Ref<System::Exception>(static_cast<System::Exception*>(exception)));
    return result;
}

REDER_CLASS_BEGIN(SetupCoroutine, "RederEngine", "SetupCoroutine")
    REDER_METHOD(InvokeMoveNext);
    REDER_METHOD(InvokeMember);
REDER_CLASS_END()
} // namespace RederEngine
