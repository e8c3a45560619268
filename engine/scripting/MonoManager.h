// The scripting manager: the game manager (slot 5) that owns the engine's view of the scripting
// runtime. When awoken it opens the script assemblies, fills the common managed classes, builds
// the tables between native types and managed classes, registers the unhandled-exception handler
// and installs the log's script stack-trace provider; its destruction undoes that.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/core/threads/Mutex.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"
#include "engine/scripting/runtime/ManagedLookup.h"

struct ManagedClass;
struct ManagedField;
struct ManagedImage;
struct ManagedMethod;
struct MonoScriptCache;
class MonoScript;
namespace System { class Object; }

// Classes and methods of the base class library the engine uses often; all null until the
// manager is awoken.
struct CommonManagedClasses
{
    ManagedImage* coreModuleImage; // the image of RederEngine.Object
    ManagedClass* enumClass;
    ManagedClass* enumerator;
    ManagedClass* object;
    ManagedClass* type;
    ManagedClass* valueType;
    ManagedClass* attribute;
    ManagedClass* fixedBufferAttribute;
    ManagedClass* intPtr;
    ManagedClass* uInt16;
    ManagedClass* uInt32;
    ManagedClass* uInt64;
    ManagedClass* int16;
    ManagedClass* int32;
    ManagedClass* int64;
    ManagedClass* boolean;
    ManagedClass* multicastDelegate;
    ManagedClass* attributeUsage;
    ManagedClass* hashtable;
    ManagedClass* arrayList;
    ManagedClass* dateTime;
    ManagedClass* iDictionary;
    ManagedClass* iList;
    ManagedClass* sByte;
    ManagedClass* byte;
    ManagedClass* charClass;
    ManagedClass* string;
    ManagedClass* floatClass;
    ManagedClass* floatArray;
    ManagedClass* doubleClass;
    ManagedMethod* moveNext;
    ManagedMethod* getCurrent;
    ManagedMethod* dispose;
};

class MonoManager : public GlobalGameManager
{
    REDER_DECLARE_CLASS(MonoManager, GlobalGameManager)
    REDER_DECLARE_TRANSFER()
public:
    // Constructing the manager puts it into manager slot 5.
    explicit MonoManager(MemLabelId label);
    ~MonoManager() override;

    void AwakeAfterLoad(AwakeMode mode) override;

    // The script assemblies in load order, one type code each: what the serialized fields
    // "m_AssemblyNames" and "m_AssemblyTypes" hold. Set before the manager is awoken.
    void SetAssemblyList(const std::vector<std::string>& names, const std::vector<int32_t>& types);

    // The class in the named assembly; the base class library's file name answers from its image;
    // the first listed assembly falls back to the module assemblies (type code 2 or 4).
    ManagedClass* FindClassInAssembly(const char* assemblyFileName, const char* nameSpace, const char* name) const;
    // Null for an index past the end or an assembly that was not opened.
    ManagedImage* GetAssemblyImage(int32_t index) const;
    int32_t GetAssemblyIndexOfImage(ManagedImage* image) const;
    // The listed name; "" past the end and for an assembly that was not opened.
    const char* GetAssemblyName(int32_t index) const;
    // The index of the assembly listed exactly under this name, or -1.
    int32_t GetAssemblyIndexByListedName(const char* name) const;

    // Every script asset of the player, ascending by instance ID (the stored order when read).
    const dynamic_array<PPtr<MonoScript>>& GetScripts() const { return m_Scripts; }
    // Inserted in order; a script already listed stays once.
    void AddScript(MonoScript& script);
    bool HasAssemblyNames() const { return !m_AssemblyNames.empty(); }

    // The registry of script caches by class, shared by the main and the loading thread.
    // The registered cache of the key with one more reference for the caller; null when absent.
    MonoScriptCache* FindScriptCache(uint64_t key);
    // Registers a cache just built (it holds the caller's reference; the registry adds its own),
    // or, when another thread registered the class meanwhile, answers that one with one more
    // reference for the caller and leaves the built one to the caller.
    MonoScriptCache* RegisterScriptCache(MonoScriptCache* built);
    // Drops one reference; true when the caller must free the cache: no reference is left, or
    // only the registry's, which is dropped with its entry.
    bool ReleaseRegisteredScriptCache(MonoScriptCache* cache);

    const CommonManagedClasses& GetCommonClasses() const { return m_CommonClasses; }
    // The managed class for objects of a runtime type index (or its nearest ancestor's).
    ManagedClass* GetClassForRuntimeTypeIndex(uint32_t runtimeTypeIndex) const;
    const TypeRecord* GetNativeTypeForManagedClass(ManagedClass* klass) const;
    bool IsShuttingDown() const { return m_ShuttingDown != 0; }

private:
    void OpenAssemblies();
    void FillCommonClasses();
    void BuildNativeTypeTables();
    ManagedClass* FindOwnClassOfNativeType(const TypeRecord* type, ManagedClass* engineObjectClass) const;

    dynamic_array<PPtr<MonoScript>> m_Scripts{kMemScriptManager};
    std::vector<std::string> m_AssemblyNames;
    dynamic_array<int32_t> m_AssemblyTypes{kMemDynamicArray};
    std::map<uint64_t, MonoScriptCache*> m_ScriptCacheRegistry;
    Mutex m_ScriptCacheRegistryMutex;
    ManagedAssemblyTable m_AssemblyTable;
    CommonManagedClasses m_CommonClasses;
    dynamic_array<ManagedClass*> m_ClassForNativeType;
    struct ClassAndNativeType
    {
        ManagedClass* klass;
        const TypeRecord* type;
    };
    dynamic_array<ClassAndNativeType> m_NativeTypeForClass;
    uint8_t m_ShuttingDown;
};

template<class TransferFunction>
void MonoManager::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    int32_t count = int32_t(m_Scripts.size());
    if (transfer.BeginArray("m_Scripts", "set", count))
    {
        if constexpr (TransferFunction::kIsReading)
        {
            m_Scripts.clear();
            if (IsStoredCountPlausible(transfer, count, 12, "m_Scripts"))
                m_Scripts.resize_initialized(size_t(count));
        }
        if constexpr (TransferFunction::kIsBuildingTypeTree)
        {
            PPtr<MonoScript> element;
            transfer.Transfer(element, "data");
        }
        else
        {
            for (PPtr<MonoScript>& script : m_Scripts)
                transfer.Transfer(script, "data");
        }
        transfer.EndArray();
    }

    dynamic_array<core::string> names(kMemTempAlloc);
    dynamic_array<int32_t> types(kMemTempAlloc);
    if constexpr (!TransferFunction::kIsReading)
    {
        for (const std::string& name : m_AssemblyNames)
            names.push_back(core::string(name.c_str(), name.size()));
        types.assign(m_AssemblyTypes.data(), m_AssemblyTypes.data() + m_AssemblyTypes.size());
    }
    const bool namesRead = TransferStringArray(transfer, names, "m_AssemblyNames");
    transfer.Align();
    const bool typesRead = TransferArray(transfer, types, "m_AssemblyTypes", sizeof(int32_t));
    if constexpr (TransferFunction::kIsReading)
    {
        if (namesRead)
        {
            m_AssemblyNames.clear();
            for (const core::string& name : names)
                m_AssemblyNames.emplace_back(name.c_str(), name.size());
        }
        if (typesRead)
            m_AssemblyTypes.assign(types.begin(), types.end());
    }
}

// The manager in slot 5; Find may answer null, Get expects it to exist.
MonoManager& GetMonoManager();
MonoManager* FindMonoManager();
const CommonManagedClasses& GetCommonManagedClasses();

// Lookups in the base class library that log "Unable to find corlib type ns.name" (and the method
// form) when absent.
ManagedClass* FindCorlibClass(const char* nameSpace, const char* name);
ManagedMethod* FindCorlibMethod(const char* nameSpace, const char* className, const char* methodName);

// A new object of the class without its constructor; null for a null class.
System::Object* NewManagedObjectOfClass(ManagedClass* klass);

// ---------------------------------------------------------------------------------------------
// Attribute queries about script classes. The first call for a class asks managed code and the
// answer (also the fallback after an exception) is kept until the scripting domain unloads.

// Replaces the output with the classes the script class requires, in order.
void GetRequiredComponentClasses(ManagedClass* klass, dynamic_array<ManagedClass*>& output);
ManagedClass* GetParentClassDisallowingMultipleInclusion(ManagedClass* klass);
int32_t GetDefaultExecutionOrder(ManagedClass* klass);

// ---------------------------------------------------------------------------------------------
// Class queries of the serialization of script fields.

bool IsCorlibGenericList(ManagedClass* klass);
bool IsCorlibGenericDictionary(ManagedClass* klass);
// The item array of a corlib List`1 class: its field that lies first after the header; null for
// any other class.
ManagedField* FindListItemsField(ManagedClass* klass);
core::string FormatUnsupportedEnumTypeMessage(ManagedField* field);
