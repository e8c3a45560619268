#include "engine/scripting/services/ScriptMessaging.h"
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/services/MethodByNameCache.h"

namespace
{
int InvokeMethodByNameCallback(Object* object, void* userData)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
    const char* name = static_cast<const char*>(userData);
    if (name != nullptr && behaviour->HasInstance())
        behaviour->InvokeMethodByName(name);
    return 1;
}

void FreeInvokeName(void* userData)
{
    if (userData != nullptr)
        FreeWithLabel(userData, kMemManager);
}

char* CopyName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    size_t size = std::strlen(name) + 1;
    char* copy = static_cast<char*>(REDER_MALLOC(kMemManager, size));
    std::memcpy(copy, name, size);
    return copy;
}

int NameMatches(void* userData, void* name)
{
    return userData != nullptr && std::strcmp(static_cast<const char*>(userData), static_cast<const char*>(name)) == 0 ? 1 : 0;
}
} // namespace

namespace Scripting
{
bool SendScriptingMessage(GameObject& gameObject, const char* methodName, System::Object* argument, int)
{
    return SendMessageToGameObject(gameObject, methodName, argument);
}

bool BroadcastScriptingMessage(GameObject& gameObject, const char* methodName, System::Object* argument, int)
{
    return BroadcastMessageToHierarchy(gameObject, methodName, argument);
}
} // namespace Scripting

bool SendMessageToGameObject(GameObject& gameObject, const char* methodName, System::Object* argument)
{
    if (!gameObject.IsActive())
        return false;
    if ((GetExecutionRestrictions() & kRestrictSendMessage) != 0)
        WarningStringObject("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate.", gameObject.GetInstanceID());
    const InstanceID id = gameObject.GetInstanceID();
    const int32_t scriptTypeIndex = int32_t(TypeOf<MonoBehaviour>()->runtimeTypeIndex);
    bool found = false;
    // Receivers may add or remove components: the count is read again each time.
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentPairAtIndex(i).typeIndex != scriptTypeIndex)
            continue;
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(gameObject.GetComponentAtIndex(i));
        if (!behaviour.HasInstance())
            continue;
        ManagedMethod* method = FindMethodCached(behaviour.GetClass(), methodName);
        if (method == nullptr)
            continue;
        behaviour.CallMethodOrRunAsCoroutine(method, argument);
        found = true;
        if (ResolveInstanceID(id) == nullptr)
            return true;
    }
    return found;
}

bool BroadcastMessageToHierarchy(GameObject& gameObject, const char* methodName, System::Object* argument)
{
    const InstanceID id = gameObject.GetInstanceID();
    bool result = SendMessageToGameObject(gameObject, methodName, argument);
    // A receiver may have destroyed the GameObject itself: then there are no children to visit.
    if (ResolveInstanceID(id) == nullptr)
        return result;
    Transform* transform = gameObject.GetTransform();
    if (transform == nullptr)
        return result;
    dynamic_array<InstanceID> children(kMemTempAlloc);
    for (int32_t i = 0; i < transform->GetChildrenCount(); ++i)
        if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
            children.push_back(child->GetInstanceID());
    for (InstanceID childID : children)
        if (GameObject* child = ObjectCast<GameObject>(ResolveInstanceID(childID)))
            result |= BroadcastMessageToHierarchy(*child, methodName, argument);
    return result;
}

void InvokeDelayed(MonoBehaviour& behaviour, const char* methodName, float time, float repeatRate)
{
    GetDelayedCallManagerInstance().ScheduleCall(InvokeMethodByNameCallback, &behaviour, CopyName(methodName), FreeInvokeName, kInvokeMode, time,
                                                 repeatRate);
}

void CancelInvoke(MonoBehaviour& behaviour, const char* methodName)
{
    if (methodName == nullptr)
        return;
    GetDelayedCallManagerInstance().CancelCalls(behaviour.GetInstanceID(), InvokeMethodByNameCallback, NameMatches, const_cast<char*>(methodName));
}

void CancelAllInvokes(MonoBehaviour& behaviour)
{
    GetDelayedCallManagerInstance().CancelCalls(behaviour.GetInstanceID(), InvokeMethodByNameCallback);
}

bool IsInvoking(MonoBehaviour& behaviour, const char* methodName)
{
    if (methodName == nullptr)
        return false;
    return GetDelayedCallManagerInstance().HasScheduledCall(behaviour.GetInstanceID(), InvokeMethodByNameCallback, NameMatches,
                                                            const_cast<char*>(methodName));
}

bool IsInvokingAny(MonoBehaviour& behaviour)
{
    return GetDelayedCallManagerInstance().HasScheduledCall(behaviour.GetInstanceID(), InvokeMethodByNameCallback);
}
