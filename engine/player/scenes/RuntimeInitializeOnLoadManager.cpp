#include "engine/player/scenes/RuntimeInitializeOnLoadManager.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/player/scenes/SceneManager.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/serialize/AwakeAfterLoadQueue.h"
#include "engine/serialize/TransferImplement.h"

namespace
{
void OnSceneLoadedBeforeAwake(int32_t, AwakeAfterLoadQueue& queue, int32_t mode)
{
    RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManager();
    if (mode != kLoadSceneFirst || manager == nullptr)
        return;
    // The methods may reach the scene's transforms before those are awoken.
    if (!manager->m_BeforeMethodExecutionOrders.empty())
        queue.BuildTransformHierarchies();
    ExecuteRuntimeInitializeOnLoadMethods(*manager, true);
}

template<class T>
bool IsValidIndex(const dynamic_array<T>& table, int32_t index)
{
    return index >= 0 && size_t(index) < table.size();
}
}

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(RuntimeInitializeOnLoadManager, "RuntimeInitializeOnLoadManager", "", 300, kTypeConcrete,
                                     RuntimeInitializeOnLoadManager::InitializeClass, nullptr, RuntimeInitializeOnLoadManager::CleanupClass)
REDER_IMPLEMENT_TRANSFER(RuntimeInitializeOnLoadManager)

RuntimeInitializeOnLoadManager::RuntimeInitializeOnLoadManager(MemLabelId label)
    : GlobalGameManager(label)
    , m_AssemblyNames(label)
    , m_NamespaceNames(label)
    , m_ClassInfos(label)
    , m_ClassMethodInfos(label)
    , m_BeforeRederMethodExecutionOrders(label)
    , m_AfterRederMethodExecutionOrders(label)
    , m_BeforeMethodExecutionOrders(label)
    , m_AfterMethodExecutionOrders(label)
{
}

void RuntimeInitializeOnLoadManager::InitializeClass()
{
    GetGlobalCallbacks().beforeSceneAwake.RegisterCallback(&OnSceneLoadedBeforeAwake);
}

void RuntimeInitializeOnLoadManager::CleanupClass()
{
    GetGlobalCallbacks().beforeSceneAwake.UnregisterCallback(&OnSceneLoadedBeforeAwake);
}

void RuntimeInitializeOnLoadManager::CollectList(const dynamic_array<int32_t>& order, dynamic_array<RuntimeInitializeMethodName>& methods) const
{
    for (int32_t index : order)
    {
        // The tables come from a file: an index that points outside them names nothing.
        if (!IsValidIndex(m_ClassMethodInfos, index))
            continue;
        const RuntimeInitializeClassMethodInfo& method = m_ClassMethodInfos[size_t(index)];
        if (!IsValidIndex(m_ClassInfos, method.m_ClassIndex))
            continue;
        const RuntimeInitializeClassInfo& klass = m_ClassInfos[size_t(method.m_ClassIndex)];
        if (!IsValidIndex(m_AssemblyNames, klass.m_AssemblyNameIndex) || !IsValidIndex(m_NamespaceNames, klass.m_NamespaceIndex))
            continue;
        methods.push_back({m_AssemblyNames[size_t(klass.m_AssemblyNameIndex)], m_NamespaceNames[size_t(klass.m_NamespaceIndex)], klass.m_ClassName,
                           method.m_MethodName});
    }
}

void RuntimeInitializeOnLoadManager::CollectMethods(bool beforeSceneLoad, dynamic_array<RuntimeInitializeMethodName>& methods) const
{
    // Collected first, so no table is walked while the methods run.
    CollectList(beforeSceneLoad ? m_BeforeRederMethodExecutionOrders : m_AfterRederMethodExecutionOrders, methods);
    CollectList(beforeSceneLoad ? m_BeforeMethodExecutionOrders : m_AfterMethodExecutionOrders, methods);
}

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager()
{
    return ObjectCast<RuntimeInitializeOnLoadManager>(FindGameManagerByIndex(kManagerRuntimeInitializeOnLoadManager));
}

void ExecuteRuntimeInitializeOnLoadMethods(RuntimeInitializeOnLoadManager& manager, bool beforeSceneLoad)
{
    MonoManager* monoManager = FindMonoManager();
    if (monoManager == nullptr)
        return;
    dynamic_array<RuntimeInitializeMethodName> methods(kMemTempAlloc);
    manager.CollectMethods(beforeSceneLoad, methods);
    for (const RuntimeInitializeMethodName& name : methods)
    {
        ManagedClass* klass = monoManager->FindClassInAssembly(name.assemblyName.c_str(), name.namespaceName.c_str(), name.className.c_str());
        ManagedMethod* method = klass != nullptr ? FindManagedMethodByName(klass, name.methodName.c_str(), -1) : nullptr;
        if (method == nullptr)
            continue;
        ManagedMethodCall call(method);
        System::Object* exception = nullptr;
        call.Invoke(&exception);
    }
}
