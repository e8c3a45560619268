#include "engine/animation/playables/PlayableAssets.h"

#include <algorithm>
#include <limits>
#include "engine/animation/playables/ScriptPlayables.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{

ManagedClass* PlayableAssetClass()
{
    return FindManagedClass(kPlayablesCoreModuleImage, "RederEngine.Playables", "PlayableAsset");
}

// The asset's live script object, null unless it is a PlayableAsset.
System::Object* PlayableAssetObject(int32_t instanceID)
{
    if (instanceID == 0 || ResolveInstanceID(instanceID) == nullptr)
        return nullptr;
    System::Object* managed = GetManagedObjectForInstanceID(instanceID);
    ManagedClass* assetClass = PlayableAssetClass();
    if (managed == nullptr || assetClass == nullptr)
        return nullptr;
    return ManagedClassIsSubclassOf(ManagedObjectClass(managed), assetClass) ? managed : nullptr;
}
} // namespace

bool IsPlayableAsset(int32_t instanceID)
{
    return PlayableAssetObject(instanceID) != nullptr;
}

bool GetPlayableAssetDuration(int32_t instanceID, double& duration)
{
    System::Object* asset = PlayableAssetObject(instanceID);
    if (asset == nullptr)
        return false;
    ManagedMethod* method = FindManagedMethodInClass(PlayableAssetClass(), "Internal_GetPlayableAssetDuration", -1, 0);
    if (method == nullptr)
    {
        ErrorString("Could not find GetPlayableAssetDuration method");
        return false;
    }
    double result = std::numeric_limits<double>::infinity();
    ManagedMethodCall call(method);
    call.AddObject(asset);
    call.AddIntPtr(&result);
    System::Object* exception = nullptr;
    call.Invoke(&exception);
    duration = result;
    return true;
}

HPlayable CreatePlayableFromAsset(int32_t instanceID, const HPlayableGraph& graph, GameObject* owner)
{
    if (PlayableGraph::FromHandle(graph) == nullptr || !IsPlayableAsset(instanceID))
        return kNullPlayableHandle;
    ManagedMethod* method = FindManagedMethodInClass(PlayableAssetClass(), "Internal_CreatePlayable", -1, 0);
    if (method == nullptr)
    {
        ErrorString("Could not find Create Playable method");
        return kNullPlayableHandle;
    }
    System::Object* asset = PlayableAssetObject(instanceID);
    if (asset == nullptr)
        return kNullPlayableHandle;
    HPlayableGraph graphValue = graph;
    HPlayable result = kNullPlayableHandle;
    ManagedMethodCall call(method);
    call.AddObject(asset);
    call.AddValueByPointer(&graphValue);
    call.AddObject(owner != nullptr ? GetOrCreateManagedObject(owner) : nullptr);
    call.AddIntPtr(&result);
    System::Object* exception = nullptr;
    call.Invoke(&exception);
    return exception == nullptr && IsHandleValid(result) ? result : kNullPlayableHandle;
}

Object* FindExposedReference(const dynamic_array<ExposedReference>& table, int32_t id, bool& found)
{
    const ExposedReference* entry =
        std::lower_bound(table.begin(), table.end(), id, [](const ExposedReference& pair, int32_t value) { return pair.id < value; });
    found = entry != table.end() && entry->id == id;
    return found ? ResolveInstanceID(entry->instanceID) : nullptr;
}
