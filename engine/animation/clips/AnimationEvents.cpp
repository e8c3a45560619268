// Which events of a clip fall inside a window of clip time, looping included, and how one event
// reaches the scripts of the animated GameObject.
#include <cmath>
#include <cstring>
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/clips/AnimationEvents.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/Component.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/behaviours/Coroutine.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedObject.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/scripting/services/MethodByNameCache.h"

namespace
{
// Scripts may not call these engine operations from an event method.
constexpr uint32_t kEventExecutionRestrictions = 1;

template<class T>
void WriteField(uint8_t* block, size_t offset, const T& value)
{
    std::memcpy(block + offset, &value, sizeof(T));
}

bool ClassDerivesFrom(ManagedClass* klass, ManagedClass* base)
{
    return klass != nullptr && base != nullptr && (klass == base || ManagedClassIsSubclassOf(klass, base));
}

// The managed class of a native object: a script's class for a MonoBehaviour, else the class
// registered for its native type.
ManagedClass* ManagedClassOfObject(Object& object)
{
    if (MonoBehaviour* behaviour = ObjectCast<MonoBehaviour>(&object))
        return behaviour->GetClass();
    return GetManagedClassForNativeType(object.GetType());
}

// Who handed the event over, as the managed event reports it.
enum AnimationEventSource : int32_t
{
    kEventFromClip = 0,
    kEventFromStateSender = 1,
    kEventFromAnimatorClip = 2,
};

// What a one-parameter event method receives; false when the parameter kind is not supported.
bool AddEventArgument(ManagedMethodCall& call, ManagedMethod* method, AnimationEvent& event)
{
    ManagedClass* parameter = ManagedClassFromType(ManagedMethodParameterType(method, 0));
    const CommonManagedClasses& common = GetCommonManagedClasses();
    if (parameter == nullptr)
        return false;
    if (parameter == common.floatClass)
    {
        call.AddFloat(event.floatParameter);
        return true;
    }
    if (parameter == common.int32)
    {
        call.AddInt(event.intParameter);
        return true;
    }
    if (parameter == common.string)
    {
        call.AddManagedString(NewManagedStringWithLength(event.data.c_str(), int32_t(event.data.size())));
        return true;
    }
    if (parameter == GetManagedAnimationEventClass())
    {
        System::Object* managed = NewManagedObject(parameter);
        if (managed == nullptr)
            return false;
        FillManagedAnimationEvent(event, reinterpret_cast<uint8_t*>(managed) + kManagedObjectHeaderSize);
        call.AddObject(managed);
        return true;
    }
    if (ClassDerivesFrom(parameter, GetManagedClassForNativeType(TypeOf<Object>())))
    {
        Object* target = event.objectReferenceParameter.Resolve();
        if (target == nullptr)
        {
            call.AddObject(nullptr);
            return true;
        }
        if (ClassDerivesFrom(ManagedClassOfObject(*target), parameter))
        {
            call.AddObject(GetManagedObjectForInstanceID(target->GetInstanceID()));
            return true;
        }
    }
    if (ManagedClassIsEnum(parameter))
    {
        call.AddEnum(event.intParameter);
        return true;
    }
    return false;
}
} // namespace

ManagedClass* GetManagedAnimationEventClass()
{
    MonoManager* manager = FindMonoManager();
    if (manager == nullptr)
        return nullptr;
    if (ManagedClass* klass = manager->FindClassInAssembly("RederEngine.AnimationModule.dll", "RederEngine", "AnimationEvent"))
        return klass;
    return manager->FindClassInAssembly("RederEngine.CoreModule.dll", "RederEngine", "AnimationEvent");
}

void FillManagedAnimationEvent(const AnimationEvent& event, uint8_t* block)
{
    std::memset(block, 0, kManagedAnimationEventFieldBytes);
    WriteField(block, 0, event.time);
    WriteField(block, 8, NewManagedStringWithLength(event.functionName.c_str(), int32_t(event.functionName.size())));
    WriteField(block, 16, NewManagedStringWithLength(event.data.c_str(), int32_t(event.data.size())));
    Object* target = event.objectReferenceParameter.Resolve();
    WriteField(block, 24, target != nullptr ? GetManagedObjectForInstanceID(target->GetInstanceID()) : static_cast<System::Object*>(nullptr));
    WriteField(block, 32, event.floatParameter);
    WriteField(block, 36, event.intParameter);
    WriteField(block, 40, event.messageOptions);
    const AnimationEventSource source = event.stateSender != nullptr       ? kEventFromStateSender
                                       : event.animatorClipInfo != nullptr ? kEventFromAnimatorClip
                                                                           : kEventFromClip;
    WriteField(block, 44, int32_t(source));
    WriteField(block, 48, event.stateSender);
    if (event.animatorStateInfo != nullptr)
        std::memcpy(block + 56, event.animatorStateInfo, sizeof(AnimatorStateInfo));
    if (event.animatorClipInfo != nullptr)
    {
        AnimatorClipInfo info = *event.animatorClipInfo;
        if (ResolveInstanceID(info.m_ClipInstanceID) == nullptr)
            info.m_ClipInstanceID = 0;
        std::memcpy(block + 92, &info, sizeof(info));
    }
}

bool FireAnimationEvent(AnimationEvent& event, Reder::Component& component, System::Object* stateSender, const AnimatorStateInfo* stateInfo,
                        const AnimatorClipInfo* clipInfo)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    const TypeRecord* scriptType = TypeOf<MonoBehaviour>();
    // Receivers may add or remove components: the count is read again each time.
    for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Reder::Component& candidate = gameObject->GetComponentAtIndex(i);
        if (!candidate.GetType()->IsDerivedFrom(scriptType))
            continue;
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(candidate);
        ManagedClass* klass = behaviour.GetClass();
        if (klass == nullptr)
            continue;
        ManagedMethod* method = FindMethodCached(klass, event.functionName.c_str());
        if (method == nullptr)
            continue;
        System::Object* instance = behaviour.GetInstance();
        if (instance == nullptr)
            continue;
        event.stateSender = stateSender;
        event.animatorStateInfo = stateInfo;
        event.animatorClipInfo = clipInfo;
        ManagedMethodCall call(instance, method);
        call.SetLogInstanceID(behaviour.GetInstanceID());
        const int32_t parameters = ManagedMethodParameterCount(method);
        const bool callable = parameters == 0 || (parameters == 1 && AddEventArgument(call, method, event));
        if (!callable)
        {
            const core::string message = FormatString(
                "Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 parameters and the parameter can only be: "
                "string, float, int, enum, Object and AnimationEvent.",
                ManagedMethodName(method), ManagedClassName(klass));
            ErrorStringObject(message.c_str(), behaviour.GetInstanceID());
        }
        else
        {
            const InstanceID behaviourID = behaviour.GetInstanceID();
            const uint32_t previous = SetExecutionRestrictions(kEventExecutionRestrictions);
            System::Object* exception = nullptr;
            System::Object* result = call.Invoke(&exception);
            SetExecutionRestrictions(previous);
            // The method may have destroyed its own behaviour.
            if (exception == nullptr && result != nullptr && ResolveInstanceID(behaviourID) == &behaviour)
                StartCoroutineIfEnumerator(behaviour, method, result);
        }
        event.stateSender = nullptr;
        event.animatorStateInfo = nullptr;
        event.animatorClipInfo = nullptr;
    }
    return true;
}

void AnimationClip::FireAnimationEvents(const AnimationEventWindow& window, Reder::Component& animator)
{
    const float end = window.endTime;
    const float start = window.startTime;
    if (end == start || m_Events.empty())
        return;
    const float duration = GetAverageDuration();
    int32_t cycles = 1;
    if (end >= duration && duration != 0.0f && IsLooping())
    {
        const float count = std::floor(end / duration) + 1.0f;
        if (!(count >= 1.0f))
            return;
        cycles = count > 1.0e6f ? 1000000 : int32_t(count);
    }
    // Each event is fired through a copy: a script may change the clip's events while it runs.
    if (end > start)
    {
        if (std::signbit(window.speed))
            return;
        for (int32_t cycle = 0; cycle < cycles; ++cycle)
        {
            for (size_t e = 0; e < m_Events.size(); ++e)
            {
                if (cycle == cycles - 1 && cycles >= 2 && window.fireEvents == 0 && m_Events[e].time == 0.0f)
                    continue;
                const float f = duration * float(cycle) + m_Events[e].time;
                if (f > end)
                    break;
                if (start < f)
                {
                    AnimationEvent event = m_Events[e];
                    FireAnimationEvent(event, animator, nullptr, &window.stateInfo, &window.clipInfo);
                }
            }
        }
        return;
    }
    for (int32_t cycle = 0; cycle < cycles; ++cycle)
    {
        for (size_t e = m_Events.size(); e > 0; --e)
        {
            if (e > m_Events.size())
                continue;
            const float f = m_Events[e - 1].time - duration * float(cycle);
            if (end <= f && f < start)
            {
                AnimationEvent event = m_Events[e - 1];
                FireAnimationEvent(event, animator, nullptr, &window.stateInfo, &window.clipInfo);
            }
            if (f <= end)
                break;
        }
    }
}
