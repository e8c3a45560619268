#include "game/world/relays/MethodRelay.h"

#include "api/core/Debug.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedType.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "game/world/relays/PairMethodTooltip.h"

bool MethodRelay::Call(Ref<System::Object> argument)
{
    if (method == nullptr && !refused)
    {
        ManagedClass* const types[] = {parameterType ? parameterType->GetClass() : System::Object::ClassOf()};
        method = FindNamedMethod(target, methodName, types, 1);
        if (method == nullptr)
        {
            refused = true;
            const std::string name = methodName ? methodName->ToUtf8() : std::string("(none)");
            const std::string owner = target ? target->GetManagedClass()->fullName : std::string("no target");
            RederEngine::Debug::LogError(Str(("MethodRelay: no public method " + name + "(" + types[0]->fullName + ") on " + owner).c_str()));
        }
    }
    if (method == nullptr)
        return false;
    // A value-type parameter takes the bytes of the boxed argument, which must be of its type.
    ManagedClass* const type = parameterType ? parameterType->GetClass() : System::Object::ClassOf();
    const bool byValue = type->kind == ManagedClassKind::ValueType || type->kind == ManagedClassKind::Enum;
    if (byValue && argument->GetManagedClass() != type)
        ThrowInvalidCastException(argument->GetManagedClass(), type);
    void* arguments[] = {byValue ? UnboxManagedValue(argument.Get()) : argument.Get()};
    InvokeNamedMethod(method, target, arguments, 1);
    return true;
}

REDER_CLASS_BEGIN(MethodRelay, "", "MethodRelay")
    REDER_FIELD(methodName);
    REDER_FIELD(target);
    REDER_FIELD(parameterType);
    REDER_FIELD(unusedFactor);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Call);
REDER_CLASS_END()
