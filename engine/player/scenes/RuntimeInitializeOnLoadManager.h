// The static methods that scripts mark to run when the game's first scene loads, before its
// objects are awoken or after the load completed. The build stores their assembly, namespace,
// class and method names and the calling orders; the manager (game-manager slot 16) only reads
// them and calls the methods.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/Serialize.h"

struct RuntimeInitializeClassInfo
{
    int32_t m_AssemblyNameIndex = 0;
    int32_t m_NamespaceIndex = 0;
    core::string m_ClassName;
    int32_t m_NumOfMethods = 0;
    int32_t m_MethodIndex = 0;
    bool m_IsRederClass = false;

    static const char* GetTypeString() { return "ClassInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct RuntimeInitializeClassMethodInfo
{
    int32_t m_ClassIndex = 0;
    core::string m_MethodName;
    int32_t m_OrderNumber = 0;

    static const char* GetTypeString() { return "ClassMethodInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// One method to call, by its names.
struct RuntimeInitializeMethodName
{
    core::string assemblyName;
    core::string namespaceName;
    core::string className;
    core::string methodName;
};

class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
    REDER_DECLARE_CLASS(RuntimeInitializeOnLoadManager, GlobalGameManager)
    REDER_DECLARE_TRANSFER()
public:
    explicit RuntimeInitializeOnLoadManager(MemLabelId label);

    // Joins and leaves the list that runs before a scene's objects are awoken.
    static void InitializeClass();
    static void CleanupClass();

    // The methods of the two "before" lists (or the two "after" lists), in calling order. Entries
    // whose indices fall outside the tables are skipped.
    void CollectMethods(bool beforeSceneLoad, dynamic_array<RuntimeInitializeMethodName>& methods) const;

    dynamic_array<core::string> m_AssemblyNames;
    dynamic_array<core::string> m_NamespaceNames;
    dynamic_array<RuntimeInitializeClassInfo> m_ClassInfos;
    dynamic_array<RuntimeInitializeClassMethodInfo> m_ClassMethodInfos;
    dynamic_array<int32_t> m_BeforeRederMethodExecutionOrders;
    dynamic_array<int32_t> m_AfterRederMethodExecutionOrders;
    dynamic_array<int32_t> m_BeforeMethodExecutionOrders;
    dynamic_array<int32_t> m_AfterMethodExecutionOrders;

private:
    void CollectList(const dynamic_array<int32_t>& order, dynamic_array<RuntimeInitializeMethodName>& methods) const;
};

// The manager in slot 16, or null.
RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager();
// Finds each method (class by assembly, namespace and plain name; method by name, any parameters)
// and calls it as a static method without arguments; missing ones are skipped silently, and an
// exception is logged without stopping the walk.
void ExecuteRuntimeInitializeOnLoadMethods(RuntimeInitializeOnLoadManager& manager, bool beforeSceneLoad);

template<class TransferFunction>
void RuntimeInitializeClassInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_AssemblyNameIndex, "m_AssemblyNameIndex");
    transfer.Transfer(m_NamespaceIndex, "m_NamespaceIndex");
    transfer.Align();
    TransferString(transfer, m_ClassName, "m_ClassName");
    transfer.Align();
    transfer.Transfer(m_NumOfMethods, "m_NumOfMethods");
    transfer.Transfer(m_MethodIndex, "m_MethodIndex");
    transfer.Align();
    transfer.Transfer(m_IsRederClass, "m_IsRederClass");
    transfer.Align();
}

template<class TransferFunction>
void RuntimeInitializeClassMethodInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ClassIndex, "m_ClassIndex");
    TransferString(transfer, m_MethodName, "m_MethodName");
    transfer.Align();
    transfer.Transfer(m_OrderNumber, "m_OrderNumber");
    transfer.Align();
}

template<class TransferFunction>
void RuntimeInitializeOnLoadManager::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::kIsRemapping)
        return; // the tables hold no object references
    TransferStringArray(transfer, m_AssemblyNames, "m_AssemblyNames");
    TransferStringArray(transfer, m_NamespaceNames, "m_NamespaceNames");
    transfer.Align();
    // The smallest stored element: three ints, an empty string and the flag.
    TransferArray(transfer, m_ClassInfos, "m_ClassInfos", 5 * sizeof(int32_t));
    transfer.Align();
    TransferArray(transfer, m_ClassMethodInfos, "m_ClassMethodInfos", 3 * sizeof(int32_t));
    transfer.Align();
    TransferArray(transfer, m_BeforeRederMethodExecutionOrders, "m_BeforeRederMethodExecutionOrders", sizeof(int32_t));
    TransferArray(transfer, m_AfterRederMethodExecutionOrders, "m_AfterRederMethodExecutionOrders", sizeof(int32_t));
    TransferArray(transfer, m_BeforeMethodExecutionOrders, "m_BeforeMethodExecutionOrders", sizeof(int32_t));
    TransferArray(transfer, m_AfterMethodExecutionOrders, "m_AfterMethodExecutionOrders", sizeof(int32_t));
    transfer.Align();
}
