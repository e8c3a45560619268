#include "engine/serialize/TransferImplement.h"
#include "engine/scripting/MonoManager.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/FileSystem.h"
#include "engine/objects/MessageId.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedStackTrace.h"
#include "engine/scripting/ManagedThreadScope.h"
#include "engine/scripting/behaviours/MonoScript.h"
#include "engine/scripting/behaviours/MonoScriptCache.h"
#include "engine/scripting/lookup/LookupCallWrappers.h"
#include "engine/scripting/lookup/LookupProxy.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/scripting/services/ComponentQueries.h"

REDER_IMPLEMENT_CLASS(MonoManager, "MonoManager", "", 116, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(MonoManager)

namespace
{
// Where a native type's own managed class may live, in the order they are tried.
const char* const kNativeClassNamespaces[] = {
    "RederEngine",          "RederEngine.Audio",         "RederEngine.Playables",        "RederEngine.Playables.Audio",
    "RederEngine.U2D",      "RederEngine.AI",            "RederEngine.Profiling",        "RederEngine.XR",
    "RederEngine.Rendering", "RederEngine.Animations",   "RederEngine.Tilemaps",         "RederEngine.Experimental.U2D",
    "RederEngine.Video",    "RederEngine.Experimental.VFX",
};

struct CorlibClassEntry
{
    ManagedClass* CommonManagedClasses::*member;
    const char* nameSpace;
    const char* name;
};

const CorlibClassEntry kCorlibClasses[] = {
    {&CommonManagedClasses::enumClass, "System", "Enum"},
    {&CommonManagedClasses::enumerator, "System.Collections", "IEnumerator"},
    {&CommonManagedClasses::object, "System", "Object"},
    {&CommonManagedClasses::type, "System", "Type"},
    {&CommonManagedClasses::valueType, "System", "ValueType"},
    {&CommonManagedClasses::attribute, "System", "Attribute"},
    {&CommonManagedClasses::fixedBufferAttribute, "System.Runtime.CompilerServices", "FixedBufferAttribute"},
    {&CommonManagedClasses::intPtr, "System", "IntPtr"},
    {&CommonManagedClasses::uInt16, "System", "UInt16"},
    {&CommonManagedClasses::uInt32, "System", "UInt32"},
    {&CommonManagedClasses::uInt64, "System", "UInt64"},
    {&CommonManagedClasses::int16, "System", "Int16"},
    {&CommonManagedClasses::int32, "System", "Int32"},
    {&CommonManagedClasses::int64, "System", "Int64"},
    {&CommonManagedClasses::boolean, "System", "Boolean"},
    {&CommonManagedClasses::multicastDelegate, "System", "MulticastDelegate"},
    {&CommonManagedClasses::attributeUsage, "System", "AttributeUsageAttribute"},
    {&CommonManagedClasses::hashtable, "System.Collections", "Hashtable"},
    {&CommonManagedClasses::arrayList, "System.Collections", "ArrayList"},
    {&CommonManagedClasses::dateTime, "System", "DateTime"},
    {&CommonManagedClasses::iDictionary, "System.Collections", "IDictionary"},
    {&CommonManagedClasses::iList, "System.Collections", "IList"},
    {&CommonManagedClasses::sByte, "System", "SByte"},
    {&CommonManagedClasses::byte, "System", "Byte"},
    {&CommonManagedClasses::charClass, "System", "Char"},
    {&CommonManagedClasses::string, "System", "String"},
    {&CommonManagedClasses::floatClass, "System", "Single"},
    {&CommonManagedClasses::doubleClass, "System", "Double"},
};

const CommonManagedClasses kNoCommonClasses = {};

// The three attribute answers per script class, kept until the scripting domain unloads.
struct AttributeQueryCache
{
    std::map<ManagedClass*, std::vector<ManagedClass*>> requiredComponents;
    std::map<ManagedClass*, ManagedClass*> disallowingParent;
    // Script caches are built on the loading thread too, and they ask for the execution order.
    std::map<ManagedClass*, int32_t> executionOrder;
    Mutex executionOrderMutex;
};

AttributeQueryCache* s_AttributeCache = nullptr;

void ClearAttributeQueryCache()
{
    if (s_AttributeCache == nullptr)
        return;
    s_AttributeCache->requiredComponents.clear();
    s_AttributeCache->disallowingParent.clear();
    Mutex::AutoLock lock(s_AttributeCache->executionOrderMutex);
    s_AttributeCache->executionOrder.clear();
}

RuntimeInitializeAndCleanup s_AttributeCacheLifetime(
    [](void*) {
        s_AttributeCache = REDER_NEW(AttributeQueryCache, kMemScriptManager)();
        GetGlobalCallbacks().beforeScriptingDomainUnload.RegisterCallback(&ClearAttributeQueryCache);
    },
    [](void*) {
        GetGlobalCallbacks().beforeScriptingDomainUnload.UnregisterCallback(&ClearAttributeQueryCache);
        REDER_DELETE(s_AttributeCache, kMemScriptManager);
        s_AttributeCache = nullptr;
    });

// One static AttributeHelperEngine call with the class's System.Type; null on exception.
System::Object* CallAttributeHelper(CoreModuleSlot slot, ManagedClass* klass, System::Object** exception)
{
    ManagedMethodCall call(GetCoreModuleLookupTable()[slot].method);
    call.AddObject(ManagedClassTypeObject(klass));
    return call.InvokeChecked(exception);
}

void CallStatic(ManagedMethod* method)
{
    if (method == nullptr)
        return;
    ManagedMethodCall call(method);
    System::Object* exception;
    call.Invoke(&exception);
}

// Scripts' log handlers hear every record; the main-thread flag picks which of them may run.
void ForwardLogToScripts(const LogRecord& record, LogType type, bool invokedOnMainThread)
{
    // A handler that logs, or the log of its exception, is not handed back to the handlers.
    thread_local bool t_Forwarding = false;
    if (t_Forwarding)
        return;
    ManagedMethod* method = GetCoreModuleLookupTable()[kCore_Application_CallLogCallback].method;
    if (method == nullptr)
        return;
    t_Forwarding = true;
    ManagedThreadScope scope(GetManagedDomain());
    ManagedMethodCall call(method);
    call.AddString(record.message != nullptr ? record.message : "");
    call.AddString(record.stackTrace != nullptr ? record.stackTrace : "");
    call.AddEnum(int32_t(type));
    call.AddBoolean(invokedOnMainThread);
    System::Object* exception;
    call.Invoke(&exception);
    t_Forwarding = false;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Life cycle.

MonoManager::MonoManager(MemLabelId label) : GlobalGameManager(label), m_CommonClasses{}, m_ShuttingDown(0)
{
    SetGameManagerByIndex(kManagerMonoManager, this);
}

MonoManager::~MonoManager()
{
    m_ShuttingDown = 1;
    InvalidateComponentClassAnswers();
    SetStackTraceExtractor(nullptr);
    SetPlayerLoopStepTypeLookup(nullptr);
    GetGlobalCallbacks().logMessage.UnregisterCallback(&ForwardLogToScripts);
    if (LookupProxyRegistry* registry = GetLookupProxyRegistry())
        ResetAllLookupProxies(registry);
    GetLookupTableFreeCallbacks().InvokeCallbacks();
    m_CommonClasses = kNoCommonClasses;
    SetManagedAssemblyTable(nullptr);

    // The registry's references; caches still held elsewhere live on unshared.
    std::map<uint64_t, MonoScriptCache*> registry;
    {
        Mutex::AutoLock lock(m_ScriptCacheRegistryMutex);
        registry.swap(m_ScriptCacheRegistry);
    }
    for (auto& entry : registry)
        if (entry.second->refCount.fetch_sub(1) == 1)
            FreeScriptCache(entry.second);
}

void MonoManager::AddScript(MonoScript& script)
{
    const InstanceID id = script.GetInstanceID();
    auto position = std::lower_bound(m_Scripts.begin(), m_Scripts.end(), id,
                                     [](const PPtr<MonoScript>& listed, InstanceID key) { return listed.GetInstanceID() < key; });
    if (position == m_Scripts.end() || position->GetInstanceID() != id)
        m_Scripts.insert(position, PPtr<MonoScript>(&script));
}

MonoScriptCache* MonoManager::FindScriptCache(uint64_t key)
{
    Mutex::AutoLock lock(m_ScriptCacheRegistryMutex);
    auto found = m_ScriptCacheRegistry.find(key);
    if (found == m_ScriptCacheRegistry.end() || found->second == nullptr)
        return nullptr;
    found->second->refCount.fetch_add(1);
    return found->second;
}

MonoScriptCache* MonoManager::RegisterScriptCache(MonoScriptCache* built)
{
    Mutex::AutoLock lock(m_ScriptCacheRegistryMutex);
    MonoScriptCache*& entry = m_ScriptCacheRegistry[built->registryKey];
    if (entry != nullptr)
    {
        entry->refCount.fetch_add(1);
        return entry;
    }
    entry = built;
    built->refCount.fetch_add(1);
    return built;
}

bool MonoManager::ReleaseRegisteredScriptCache(MonoScriptCache* cache)
{
    Mutex::AutoLock lock(m_ScriptCacheRegistryMutex);
    const int32_t left = cache->refCount.fetch_sub(1) - 1;
    if (left == 0)
        return true;
    if (left > 1)
        return false;
    auto found = m_ScriptCacheRegistry.find(cache->registryKey);
    if (found == m_ScriptCacheRegistry.end() || found->second != cache)
        return false;
    m_ScriptCacheRegistry.erase(found);
    cache->refCount.fetch_sub(1);
    return true;
}

void MonoManager::SetAssemblyList(const std::vector<std::string>& names, const std::vector<int32_t>& types)
{
    m_AssemblyNames = names;
    m_AssemblyTypes.assign(types.data(), types.data() + types.size());
}

void MonoManager::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    OpenAssemblies();

    Scripting::RederEngine::RederSynchronizationContextProxy::InitializeSynchronizationContext();
    ManagedClass* handler = FindClassInAssembly("RederEngine.dll", "RederEngine", "UnhandledExceptionHandler");
    CallStatic(handler ? FindManagedMethodInClass(handler, "RegisterUECatcher", -1, 0) : nullptr);

    FillCommonClasses();
    // Managed console output goes to the engine log from here on.
    CallStatic(GetCoreModuleLookupTable()[kCore_ClassLibraryInitializer_Init].method);

    if (ManagedMethod* setProjectFolder = GetCoreModuleLookupTable()[kCore_StackTraceUtility_SetProjectFolder].method)
    {
        core::string folder = FileSystem::GetCurrentDirectory();
        if (!folder.empty())
            folder += "/";
        ManagedMethodCall call(setProjectFolder);
        call.AddString(folder.c_str());
        System::Object* exception;
        call.Invoke(&exception);
    }

    BuildNativeTypeTables();
    SetStackTraceExtractor(&ExtractScriptStackTrace);
    // The player loop names its steps by these classes when it builds the default loop.
    SetPlayerLoopStepTypeLookup(&FindPlayerLoopStepType);
    if (!GetGlobalCallbacks().logMessage.IsRegistered(&ForwardLogToScripts))
        GetGlobalCallbacks().logMessage.RegisterCallback(&ForwardLogToScripts);
    GetGlobalCallbacks().didLoadScriptingAssemblies.InvokeCallbacks();
}

void MonoManager::OpenAssemblies()
{
    m_AssemblyTable.Open(m_AssemblyNames, std::vector<int32_t>(m_AssemblyTypes.begin(), m_AssemblyTypes.end()));
    SetManagedAssemblyTable(&m_AssemblyTable);
}

void MonoManager::FillCommonClasses()
{
    // Every table built before the assemblies were open is built again against them.
    GetLookupTableBuildCallbacks().InvokeCallbacks();
    ManagedClass* engineObject = GetCoreModuleLookupTable()[kCore_Object].klass;
    m_CommonClasses.coreModuleImage = engineObject ? ManagedClassImage(engineObject) : nullptr;
    for (const CorlibClassEntry& entry : kCorlibClasses)
        m_CommonClasses.*entry.member = FindCorlibClass(entry.nameSpace, entry.name);
    m_CommonClasses.floatArray = m_CommonClasses.floatClass ? ManagedArrayClass(m_CommonClasses.floatClass, 1) : nullptr;
    m_CommonClasses.moveNext = FindCorlibMethod("System.Collections", "IEnumerator", "MoveNext");
    m_CommonClasses.getCurrent = FindCorlibMethod("System.Collections", "IEnumerator", "get_Current");
    m_CommonClasses.dispose = FindCorlibMethod("System", "IDisposable", "Dispose");
    if (LookupProxyRegistry* registry = GetLookupProxyRegistry())
        ResolveAllLookupProxies(registry);
}

// ---------------------------------------------------------------------------------------------
// Native types and managed classes.

ManagedClass* MonoManager::FindOwnClassOfNativeType(const TypeRecord* type, ManagedClass* engineObjectClass) const
{
    if (engineObjectClass == nullptr)
        return nullptr;
    const core::string assembly = FormatString("RederEngine.%sModule.dll", type->module);
    for (const char* nameSpace : kNativeClassNamespaces)
    {
        ManagedClass* klass = FindClassInAssembly(assembly.c_str(), nameSpace, type->className);
        if (klass == nullptr)
            continue;
        if (ManagedClassIsSubclassOf(klass, engineObjectClass))
            return klass;
    }
    return nullptr;
}

void MonoManager::BuildNativeTypeTables()
{
    dynamic_array<const TypeRecord*> types(kMemTempAlloc);
    FindAllDerivedClasses(TypeOf<Object>(), types, false);
    m_ClassForNativeType.clear();
    m_ClassForNativeType.resize_initialized(GetRuntimeTypeCount(), nullptr);
    m_NativeTypeForClass.clear();

    // Types come in runtime-type-index order, so a base's entry is final before its descendants'.
    ManagedClass* engineObjectClass = FindClassInAssembly("RederEngine.dll", "RederEngine", "Object");
    for (const TypeRecord* type : types)
    {
        ManagedClass* own = FindOwnClassOfNativeType(type, engineObjectClass);
        if (own != nullptr)
            m_NativeTypeForClass.push_back({own, type});
        ManagedClass* inherited = type->base != nullptr && type->base->runtimeTypeIndex < m_ClassForNativeType.size()
            ? m_ClassForNativeType[type->base->runtimeTypeIndex]
            : nullptr;
        if (type->runtimeTypeIndex < m_ClassForNativeType.size())
            m_ClassForNativeType[type->runtimeTypeIndex] = own ? own : inherited;
    }

    // Script message parameters are matched with the type registry's pseudo types.
    const struct
    {
        const char* assembly;
        const char* nameSpace;
        const char* name;
        const TypeRecord* pseudoType;
    } kPseudoTypes[] = {
        {"RederEngine.PhysicsModule.dll", "RederEngine", "Collision", &MessageParameterType::Collision},
        {"RederEngine.Physics2DModule.dll", "RederEngine", "Collision2D", &MessageParameterType::Collision2D},
        {kCorlibImageName, "System", "Boolean", &MessageParameterType::Bool},
        {kCorlibImageName, "System", "Int32", &MessageParameterType::Int},
        {kCorlibImageName, "System", "Single", &MessageParameterType::Float},
    };
    for (const auto& pseudo : kPseudoTypes)
        if (ManagedClass* klass = FindClassInAssembly(pseudo.assembly, pseudo.nameSpace, pseudo.name))
            m_NativeTypeForClass.push_back({klass, pseudo.pseudoType});

    std::stable_sort(m_NativeTypeForClass.begin(), m_NativeTypeForClass.end(),
                     [](const auto& a, const auto& b) { return std::less<ManagedClass*>()(a.klass, b.klass); });
    auto last = std::unique(m_NativeTypeForClass.begin(), m_NativeTypeForClass.end(), [](const auto& a, const auto& b) { return a.klass == b.klass; });
    m_NativeTypeForClass.resize_uninitialized(static_cast<size_t>(last - m_NativeTypeForClass.begin()));
    InvalidateComponentClassAnswers();
}

ManagedClass* MonoManager::GetClassForRuntimeTypeIndex(uint32_t runtimeTypeIndex) const
{
    return runtimeTypeIndex < m_ClassForNativeType.size() ? m_ClassForNativeType[runtimeTypeIndex] : nullptr;
}

const TypeRecord* MonoManager::GetNativeTypeForManagedClass(ManagedClass* klass) const
{
    auto found = std::lower_bound(m_NativeTypeForClass.begin(), m_NativeTypeForClass.end(), klass,
                                  [](const auto& pair, ManagedClass* key) { return std::less<ManagedClass*>()(pair.klass, key); });
    return found != m_NativeTypeForClass.end() && found->klass == klass ? found->type : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Assemblies.

ManagedClass* MonoManager::FindClassInAssembly(const char* assemblyFileName, const char* nameSpace, const char* name) const
{
    if (assemblyFileName != nullptr && strcmp(assemblyFileName, kCorlibImageName) == 0)
        return FindManagedClassInImage(GetCorlibImage(), nameSpace, name);
    return m_AssemblyTable.FindClass(assemblyFileName, nameSpace, name);
}

ManagedImage* MonoManager::GetAssemblyImage(int32_t index) const
{
    return m_AssemblyTable.GetImage(index);
}

int32_t MonoManager::GetAssemblyIndexOfImage(ManagedImage* image) const
{
    return m_AssemblyTable.IndexOfImage(image);
}

const char* MonoManager::GetAssemblyName(int32_t index) const
{
    return m_AssemblyTable.GetImage(index) ? m_AssemblyTable.GetName(index) : "";
}

int32_t MonoManager::GetAssemblyIndexByListedName(const char* name) const
{
    for (int32_t i = 0; i < m_AssemblyTable.GetCount(); ++i)
        if (strcmp(m_AssemblyTable.GetName(i), name) == 0)
            return i;
    return -1;
}

MonoManager& GetMonoManager()
{
    return *static_cast<MonoManager*>(GetGameManagerByIndex(kManagerMonoManager));
}

MonoManager* FindMonoManager()
{
    return static_cast<MonoManager*>(FindGameManagerByIndex(kManagerMonoManager));
}

const CommonManagedClasses& GetCommonManagedClasses()
{
    const MonoManager* manager = FindMonoManager();
    return manager ? manager->GetCommonClasses() : kNoCommonClasses;
}

ManagedClass* FindCorlibClass(const char* nameSpace, const char* name)
{
    ManagedClass* klass = FindManagedClassInImage(GetCorlibImage(), nameSpace, name);
    if (klass == nullptr)
        DebugStringToFile(FormatString("Unable to find corlib type %s.%s", nameSpace, name).c_str(), "", 0, kError);
    return klass;
}

ManagedMethod* FindCorlibMethod(const char* nameSpace, const char* className, const char* methodName)
{
    ManagedClass* klass = FindManagedClassInImage(GetCorlibImage(), nameSpace, className);
    ManagedMethod* method = klass ? FindManagedMethodInClass(klass, methodName, -1, 0) : nullptr;
    if (method == nullptr)
        DebugStringToFile(FormatString("Unable to find method %s in corlib %s.%s", methodName, nameSpace, className).c_str(), "", 0, kError);
    return method;
}

System::Object* NewManagedObjectOfClass(ManagedClass* klass)
{
    return klass ? NewManagedObject(klass) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Attribute queries.

void GetRequiredComponentClasses(ManagedClass* klass, dynamic_array<ManagedClass*>& output)
{
    auto cached = s_AttributeCache->requiredComponents.find(klass);
    if (cached == s_AttributeCache->requiredComponents.end())
    {
        std::vector<ManagedClass*> classes;
        System::Object* exception = nullptr;
        System::ArrayBase* types = ManagedObjectAsArray(CallAttributeHelper(kCore_AttributeHelperEngine_GetRequiredComponents, klass, &exception));
        for (uint32_t i = 0; i < ManagedArrayLength(types); ++i)
        {
            System::Object* type = *static_cast<System::Object**>(ManagedArrayElementAddress(types, static_cast<int32_t>(i), sizeof(void*)));
            if (type != nullptr)
                classes.push_back(ManagedClassFromTypeObject(type));
        }
        cached = s_AttributeCache->requiredComponents.emplace(klass, std::move(classes)).first;
    }
    output.assign(cached->second.data(), cached->second.data() + cached->second.size());
}

ManagedClass* GetParentClassDisallowingMultipleInclusion(ManagedClass* klass)
{
    auto cached = s_AttributeCache->disallowingParent.find(klass);
    if (cached == s_AttributeCache->disallowingParent.end())
    {
        System::Object* exception = nullptr;
        System::Object* type = CallAttributeHelper(kCore_AttributeHelperEngine_GetParentTypeDisallowingMultipleInclusion, klass, &exception);
        cached = s_AttributeCache->disallowingParent.emplace(klass, type ? ManagedClassFromTypeObject(type) : nullptr).first;
    }
    return cached->second;
}

int32_t GetDefaultExecutionOrder(ManagedClass* klass)
{
    {
        Mutex::AutoLock lock(s_AttributeCache->executionOrderMutex);
        auto cached = s_AttributeCache->executionOrder.find(klass);
        if (cached != s_AttributeCache->executionOrder.end())
            return cached->second;
    }
    // Asked outside the lock: managed code may take a while. Two threads asking at once get
    // the same answer.
    ManagedMethodCall call(GetCoreModuleLookupTable()[kCore_AttributeHelperEngine_GetDefaultExecutionOrderFor].method);
    call.AddObject(ManagedClassTypeObject(klass));
    System::Object* exception = nullptr;
    const int32_t order = call.CanInvoke() ? call.InvokeReturningInt(&exception) : 0;
    Mutex::AutoLock lock(s_AttributeCache->executionOrderMutex);
    return s_AttributeCache->executionOrder.emplace(klass, order).first->second;
}

// ---------------------------------------------------------------------------------------------
// Serialization queries.

bool IsCorlibGenericList(ManagedClass* klass)
{
    return klass && strcmp(ManagedClassName(klass), "List`1") == 0 && ManagedClassImage(klass) == GetCorlibImage();
}

bool IsCorlibGenericDictionary(ManagedClass* klass)
{
    return klass && strcmp(ManagedClassName(klass), "Dictionary`2") == 0 && ManagedClassImage(klass) == GetCorlibImage();
}

ManagedField* FindListItemsField(ManagedClass* klass)
{
    if (!IsCorlibGenericList(klass))
        return nullptr;
    std::vector<ManagedField*> fields;
    ManagedClassFields(klass, fields);
    ManagedField* first = nullptr;
    for (ManagedField* field : fields)
    {
        if ((ManagedFieldAttributes(field) & kFieldStatic) != 0)
            continue;
        if (first == nullptr || ManagedFieldOffset(field) < ManagedFieldOffset(first))
            first = field;
    }
    return first;
}

core::string FormatUnsupportedEnumTypeMessage(ManagedField* field)
{
    ManagedClass* enumClass = ManagedClassFromType(ManagedFieldType(field));
    ManagedClass* underlying = enumClass ? ManagedClassElementType(enumClass) : nullptr;
    return FormatString("Unsupported enum type '%s' used for field '%s' in class '%s'", underlying ? ManagedClassName(underlying) : "",
                        ManagedFieldName(field), ManagedClassName(ManagedFieldParent(field)));
}
