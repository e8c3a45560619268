#include "engine/animation/components/StateMachineBehaviourMessages.h"

#include <algorithm>
#include <cstring>
#include "engine/animation/clips/AnimationEvent.h"
#include "engine/animation/components/AnimatorController.h"
#include "engine/animation/components/Animator.h"
#include "engine/animation/runtime/StateMachine.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/PPtr.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/behaviours/MonoScriptCache.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedMetadata.h"

bool BehaviourSenderCanSend(const BehaviourMessageContext& context)
{
    return context.sender == nullptr || context.sender->CanSend();
}

namespace
{
bool IsStateMachineBehaviourBase(const ManagedClass& klass)
{
    return klass.nameSpace == "RederEngine" && klass.name == "StateMachineBehaviour";
}

bool DerivesFrom(const ManagedClass* klass, const ManagedClass* base)
{
    for (; klass != nullptr; klass = klass->parent)
        if (klass == base)
            return true;
    return false;
}

// An attribute of the class or of a base: behaviours inherit it.
bool CarriesAttribute(const ManagedClass* klass, const ManagedClass* attribute)
{
    for (; klass != nullptr; klass = klass->parent)
        for (const ManagedClass* carried : klass->customAttributes)
            if (DerivesFrom(carried, attribute))
                return true;
    return false;
}

int32_t MessageSlot(uint32_t message)
{
    switch (message)
    {
    case kOnStateEnter: return 21;
    case kOnStateExit: return 22;
    case kOnStateUpdate: return 23;
    case kOnStateMove: return 24;
    case kOnStateIK: return 25;
    case kOnStateMachineEnter: return 26;
    case kOnStateMachineExit: return 27;
    default: return -1;
    }
}

const StateRange* FindRange(const StateMachineBehaviourVectorDescription& description, uint32_t id, int32_t layer)
{
    for (const StateBehaviourRange& range : description.m_StateMachineBehaviourRanges)
        if (range.first.m_StateID == id && range.first.m_LayerIndex == layer)
            return &range.second;
    return nullptr;
}

// The base arguments of a state message (info set) or of a state-machine message (path hash).
struct BaseArguments
{
    const AnimatorStateInfo* info;
    uint32_t pathHash;
    int32_t layer;
};

bool SendStateMachineBehaviourMessage(const BehaviourMessageContext& context, uint32_t key, const BaseArguments& base, uint32_t message)
{
    if (context.behaviours == nullptr || context.description == nullptr)
        return false;
    const StateRange* range = FindRange(*context.description, key, base.layer);
    if (range == nullptr)
        return false;
    const dynamic_array<uint32_t>& indices = context.description->m_StateMachineBehaviourIndices;
    const uint64_t end = std::min<uint64_t>(uint64_t(range->m_StartIndex) + range->m_Count, indices.size());
    bool result = false;
    for (uint64_t u = range->m_StartIndex; u < end; ++u)
    {
        if (!BehaviourSenderCanSend(context))
            break;
        const uint32_t index = indices[size_t(u)];
        if (index >= context.behaviours->size())
            continue;
        MonoBehaviour* behaviour = PPtr<MonoBehaviour>::FromInstanceID((*context.behaviours)[index]).Resolve();
        if (behaviour == nullptr || !behaviour->HasInstance() || !behaviour->GetEnabled())
            continue;
        const int32_t slot = MessageSlot(message);
        if (slot < 0)
        {
            WarningStringObject(FormatString("Unknow Message ID: %x", message).c_str(), context.animator != nullptr ? context.animator->GetInstanceID() : 0);
            continue;
        }
        ManagedMethod* method = behaviour->GetMethod(slot);
        if (method == nullptr)
            continue;
        ManagedMethodCall call(behaviour->GetInstance(), method);
        AnimatorStateInfo info = base.info != nullptr ? *base.info : AnimatorStateInfo();
        HPlayable playable = context.playable;
        call.AddObject(GetOrCreateManagedObject(context.animator));
        if (base.info != nullptr)
        {
            call.AddValueByPointer(&info);
            call.AddInt(base.layer);
        }
        else
            call.AddInt(int32_t(base.pathHash));
        call.AddValueByPointer(&playable);
        // A method that takes fewer arguments gets the leading ones; one that wants more is not called.
        call.ClampArgumentCount();
        if (!call.CanInvoke())
            continue;
        call.SetLogInstanceID(behaviour->GetInstanceID());
        System::Object* exception = nullptr;
        call.Invoke(&exception);
        result = result || exception == nullptr;
    }
    return result;
}

template<bool machineForm>
ManagedMethod* LookupMessage(ManagedMethod* method, ManagedClass* scriptClass, Object* script)
{
    return method != nullptr ? FindStateMachineBehaviourMethod(scriptClass, method->name.c_str(), machineForm, script) : nullptr;
}
} // namespace

ManagedMethod* FindStateMachineBehaviourMethod(ManagedClass* scriptClass, const char* name, bool stateMachineForm, Object* script)
{
    ManagedMethod* found = nullptr;
    for (ManagedClass* klass = scriptClass; klass != nullptr && found == nullptr && !IsStateMachineBehaviourBase(*klass); klass = klass->parent)
        for (ManagedMethod* method : klass->Methods())
            if (!method->isStatic && method->name == name)
            {
                found = method;
                break;
            }
    if (found == nullptr)
        return nullptr;
    const LookupTableSlot* table = GetAnimationModuleLookupTable();
    ManagedClass* animator = table[kAnimation_Animator].klass;
    ManagedClass* playable = table[kAnimation_AnimatorControllerPlayable].klass;
    ManagedClass* int32 = GetCommonManagedClasses().int32;
    // The short form leaves out the trailing playable; any other count is checked against the
    // full form, which reports it.
    const size_t count = found->parameters.size();
    bool fits;
    if (stateMachineForm)
        fits = count == 2 ? CheckScriptMethodParameters(found, scriptClass, animator, int32, script)
                          : CheckScriptMethodParameters(found, scriptClass, animator, int32, playable, script);
    else
    {
        ManagedClass* stateInfo = table[kAnimation_AnimatorStateInfo].klass;
        fits = count == 3 ? CheckScriptMethodParameters(found, scriptClass, animator, stateInfo, int32, script)
                          : CheckScriptMethodParameters(found, scriptClass, animator, stateInfo, int32, playable, script);
    }
    return fits ? found : nullptr;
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

void CacheStateMachineBehaviourFlags(MonoScriptCache* cache)
{
    static const char* const kModule = "RederEngine.AnimationModule.dll";
    ManagedClass* behaviourClass = FindManagedClass(kModule, "RederEngine", "StateMachineBehaviour");
    ManagedClass* sharedAttribute = FindManagedClass(kModule, "RederEngine", "SharedBetweenAnimatorsAttribute");
    if (cache == nullptr || cache->scriptClass == nullptr)
        return;
    cache->isStateMachineBehaviour = behaviourClass != nullptr && DerivesFrom(cache->scriptClass, behaviourClass) ? 1 : 0;
    cache->isSharedBetweenAnimators = sharedAttribute != nullptr && CarriesAttribute(cache->scriptClass, sharedAttribute) ? 1 : 0;
}

bool SendStateMessage(const BehaviourMessageContext& context, const AnimatorStateInfo& info, int32_t layer, uint32_t message)
{
    return SendStateMachineBehaviourMessage(context, uint32_t(info.m_FullPathID), {&info, 0, layer}, message);
}

bool SendStateMachineMessage(const BehaviourMessageContext& context, uint32_t pathHash, int32_t layer, uint32_t message)
{
    return SendStateMachineBehaviourMessage(context, pathHash, {nullptr, pathHash, layer}, message);
}
