#include "engine/player/scenes/SceneScriptCalls.h"
#include <algorithm>
#include "engine/objects/GameObject.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/MessageId.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

MessageId kOnLevelWasLoaded("OnLevelWasLoaded", kMessageSendToScripts, &MessageParameterType::Int);

namespace
{
ManagedMethod* FindSceneManagerMethod(const char* name, int32_t parameterCount)
{
    if (!IsRuntimeInitialized())
        return nullptr;
    ManagedClass* klass = FindManagedClass("RederEngine.CoreModule.dll", "RederEngine.SceneManagement", "SceneManager");
    return klass != nullptr ? FindManagedMethodByName(klass, name, parameterCount) : nullptr;
}
}

// Scene values go to scripts by pointer: a Scene is its handle.
void CallManagedSceneLoaded(int32_t sceneHandle, int32_t mode)
{
    ManagedMethod* method = FindSceneManagerMethod("Internal_SceneLoaded", 2);
    if (method == nullptr)
        return;
    ManagedMethodCall call(method);
    call.AddValueByPointer(&sceneHandle);
    call.AddInt(mode);
    System::Object* exception = nullptr;
    call.Invoke(&exception);
}

void CallManagedSceneUnloaded(int32_t sceneHandle)
{
    ManagedMethod* method = FindSceneManagerMethod("Internal_SceneUnloaded", 1);
    if (method == nullptr)
        return;
    ManagedMethodCall call(method);
    call.AddValueByPointer(&sceneHandle);
    System::Object* exception = nullptr;
    call.Invoke(&exception);
}

void CallManagedActiveSceneChanged(int32_t previousHandle, int32_t activeHandle)
{
    ManagedMethod* method = FindSceneManagerMethod("Internal_ActiveSceneChanged", 2);
    if (method == nullptr)
        return;
    ManagedMethodCall call(method);
    call.AddValueByPointer(&previousHandle);
    call.AddValueByPointer(&activeHandle);
    System::Object* exception = nullptr;
    call.Invoke(&exception);
}

void SendLevelWasLoadedToActiveGameObjects(int32_t buildIndex)
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    CollectInstanceIDsOfType(TypeOf<GameObject>(), ids, true);
    MessageData data;
    data.type = &MessageParameterType::Int;
    data.value = &buildIndex;
    for (InstanceID id : ids)
    {
        // A receiver may destroy other objects: each is looked up again.
        GameObject* gameObject = IsRegisteredInstanceID(id) ? static_cast<GameObject*>(ResolveInstanceID(id)) : nullptr;
        if (gameObject != nullptr && gameObject->IsActive())
            gameObject->SendMessage(kOnLevelWasLoaded, data);
    }
}

void NotifyScriptsBeforeUnload(const int32_t* ids, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        // An earlier notification may have destroyed this object.
        Object* object = IsRegisteredInstanceID(ids[i]) ? ResolveInstanceID(ids[i]) : nullptr;
        if (!IsObjectMonoBehaviour(object))
            continue;
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(*object);
        if (behaviour.HasInstance())
            behaviour.GetManagedReference().DisableBeforeRelease(behaviour);
    }
}

void NotifyAllScriptsBeforeCleanup()
{
    const TypeRecord* monoBehaviour = FindTypeByName("MonoBehaviour");
    if (monoBehaviour == nullptr || monoBehaviour->runtimeTypeIndex == kRuntimeTypeIndexUnassigned)
        return;
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    CollectInstanceIDsOfType(monoBehaviour, ids, false);
    std::stable_sort(ids.begin(), ids.end(), [](InstanceID a, InstanceID b) { return GetExecutionOrder(a) < GetExecutionOrder(b); });
    for (InstanceID id : ids)
    {
        // An earlier notification may have destroyed this one.
        Object* object = IsRegisteredInstanceID(id) ? ResolveInstanceID(id) : nullptr;
        if (!IsObjectMonoBehaviour(object))
            continue;
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(*object);
        if (!behaviour.IsDestroying() && behaviour.HasInstance())
            behaviour.GetManagedReference().DisableBeforeRelease(behaviour);
    }
}
