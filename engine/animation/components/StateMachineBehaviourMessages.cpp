#include "engine/animation/components/StateMachineBehaviourMessages.h"

#include <cstring>
#include "engine/scripting/behaviours/MonoScriptCache.h"
#include "engine/scripting/runtime/ManagedMetadata.h"

namespace
{
const char* const kStateForm[] = {"RederEngine.Animator", "RederEngine.AnimatorStateInfo", "System.Int32",
                                  "RederEngine.Animations.AnimatorControllerPlayable"};
const char* const kStateMachineForm[] = {"RederEngine.Animator", "System.Int32", "RederEngine.Animations.AnimatorControllerPlayable"};

bool IsStateMachineBehaviourBase(const ManagedClass& klass)
{
    return klass.nameSpace == "RederEngine" && klass.name == "StateMachineBehaviour";
}

bool ParametersAre(const ManagedMethod& method, const char* const* types, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const ManagedClass* type = method.parameters[i].klass;
        if (type == nullptr || method.parameters[i].byRef || type->fullName != types[i])
            return false;
    }
    return true;
}

template<bool machineForm>
ManagedMethod* LookupMessage(ManagedMethod* method, ManagedClass* scriptClass, Object*)
{
    return method != nullptr ? FindStateMachineBehaviourMethod(scriptClass, method->name.c_str(), machineForm) : nullptr;
}
} // namespace

ManagedMethod* FindStateMachineBehaviourMethod(ManagedClass* scriptClass, const char* name, bool stateMachineForm)
{
    ManagedMethod* found = nullptr;
    for (ManagedClass* klass = scriptClass; klass != nullptr && found == nullptr && !IsStateMachineBehaviourBase(*klass); klass = klass->parent)
        for (ManagedMethod* method : klass->methods)
            if (!method->isStatic && method->name == name)
            {
                found = method;
                break;
            }
    if (found == nullptr)
        return nullptr;
    const char* const* form = stateMachineForm ? kStateMachineForm : kStateForm;
    const size_t full = stateMachineForm ? 3 : 4;
    const size_t count = found->parameters.size();
    // Other parameter counts are taken as they are; the call passes what the method can take.
    if (count != full && count != full - 1)
        return found;
    return ParametersAre(*found, form, count) ? found : nullptr;
}

void RegisterStateMachineBehaviourMessages()
{
    RegisterScriptMessage(21, &LookupMessage<false>, "OnStateEnter");
    RegisterScriptMessage(22, &LookupMessage<false>, "OnStateExit");
    RegisterScriptMessage(23, &LookupMessage<false>, "OnStateUpdate");
    RegisterScriptMessage(24, &LookupMessage<false>, "OnStateMove");
    RegisterScriptMessage(25, &LookupMessage<false>, "OnStateIK");
    RegisterScriptMessage(26, &LookupMessage<true>, "OnStateMachineEnter");
    RegisterScriptMessage(27, &LookupMessage<true>, "OnStateMachineExit");
}
