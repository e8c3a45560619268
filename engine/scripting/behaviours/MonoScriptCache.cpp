#include "engine/scripting/behaviours/MonoScriptCache.h"

#include <cstring>
#include <map>
#include <vector>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/MessageId.h"
#include "engine/objects/Object.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/fields/SerializationCommand.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/scripting/services/ScriptObjectServices.h"

namespace
{
struct ScriptMessageEntry
{
    const char* name;
    ScriptMessageLookup lookup;
};

ManagedMethod* LookupOnRenderImage(ManagedMethod* method, ManagedClass* scriptClass, Object* script);
ManagedMethod* LookupOnAudioFilterRead(ManagedMethod* method, ManagedClass* scriptClass, Object* script);

ScriptMessageEntry s_MessageTable[kScriptMessageSlotCount] = {
    {"Update", nullptr},
    {"LateUpdate", nullptr},
    {"FixedUpdate", nullptr},
    {"Awake", nullptr},
    {"__internalAwake", nullptr},
    {"Start", nullptr},
    {"Main", nullptr},
    {"OnRenderObject", nullptr},
    {"OnEnable", nullptr},
    {"OnEnableINTERNAL", nullptr},
    {"OnDisable", nullptr},
    {"OnDisableINTERNAL", nullptr},
    {"Start", nullptr},
    {"Main", nullptr},
    {"OnRenderImage", &LookupOnRenderImage},
    {"OnDrawGizmos", nullptr},
    {"OnGUI", nullptr},
    {"OnValidate", nullptr},
    {"OnDestroy", nullptr},
    {"OnAudioFilterRead", &LookupOnAudioFilterRead},
    {"OnDidApplyAnimationProperties", nullptr},
    {"", nullptr},
    {"", nullptr},
    {"", nullptr},
    {"", nullptr},
    {"", nullptr},
    {"", nullptr},
    {"", nullptr},
};

int32_t ManagerInstanceID()
{
    const MonoManager* manager = FindMonoManager();
    return manager ? manager->GetInstanceID() : 0;
}

int32_t ContextOf(Object* script)
{
    return script ? script->GetInstanceID() : 0;
}

void LogScriptError(const core::string& message, Object* script)
{
    DebugStringToFile(message.c_str(), "", 0, kScriptCompileError | kLog, ContextOf(script), ManagerInstanceID());
}

ManagedClass* ParameterClass(ManagedMethod* method, int32_t index)
{
    ManagedType* type = ManagedMethodParameterType(method, index);
    return type ? ManagedClassFromType(type) : nullptr;
}

ManagedMethod* LookupOnRenderImage(ManagedMethod* method, ManagedClass* scriptClass, Object* script)
{
    ManagedClass* renderTexture = GetCoreModuleLookupTable()[kCore_RenderTexture].klass;
    return CheckScriptMethodParameters(method, scriptClass, renderTexture, renderTexture, script) ? method : nullptr;
}

ManagedMethod* LookupOnAudioFilterRead(ManagedMethod* method, ManagedClass* scriptClass, Object* script)
{
    const CommonManagedClasses& common = GetCommonManagedClasses();
    return CheckScriptMethodParameters(method, scriptClass, common.floatArray, common.int32, script) ? method : nullptr;
}

int32_t Classify(ManagedClass* klass)
{
    if (klass == nullptr)
        return kScriptTypeMissing;
    if (ManagedClassIsAbstract(klass))
        return kScriptTypeAbstract;
    if (ManagedClassIsGenericDefinition(klass) || ManagedClassIsGenericInstance(klass))
        return kScriptTypeGeneric;
    ManagedClass* monoBehaviour = GetCoreModuleLookupTable()[kCore_MonoBehaviour].klass;
    if (monoBehaviour != nullptr && ManagedClassIsSubclassOf(klass, monoBehaviour))
        return kScriptTypeMonoBehaviour;
    ManagedClass* scriptableObject = GetCoreModuleLookupTable()[kCore_ScriptableObject].klass;
    if (scriptableObject != nullptr && ManagedClassIsSubclassOf(klass, scriptableObject))
        return kScriptTypeScriptableObject;
    return kScriptTypeNotDerived;
}

struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return strcmp(a, b) < 0; }
};
typedef std::map<const char*, ManagedMethod*, CStringLess> MethodsByName;

// The first declared instance method of each name in the most derived class that has one.
void CollectInstanceMethods(ManagedClass* klass, MethodsByName& byName)
{
    std::vector<ManagedMethod*> methods;
    ManagedClass* engineObject = GetCoreModuleLookupTable()[kCore_Object].klass;
    for (ManagedClass* c = klass; c != nullptr; c = ManagedClassParent(c))
    {
        ManagedClassMethods(c, methods);
        if (c == engineObject)
            break;
    }
    for (auto method = methods.rbegin(); method != methods.rend(); ++method)
        if (ManagedMethodIsInstance(*method))
            byName[ManagedMethodName(*method)] = *method;
}

void FillFixedSlots(MonoScriptCache& cache, const MethodsByName& byName, Object* script)
{
    const char* className = ManagedClassName(cache.scriptClass);
    for (int32_t slot = 0; slot < kScriptMessageSlotCount; ++slot)
    {
        const ScriptMessageEntry& entry = s_MessageTable[slot];
        if (entry.name == nullptr || entry.name[0] == '\0')
            continue;
        auto found = byName.find(entry.name);
        if (found == byName.end())
            continue;
        ManagedMethod* method = found->second;
        if (entry.lookup != nullptr)
            cache.methods[size_t(slot)] = entry.lookup(method, cache.scriptClass, script);
        else if (ManagedMethodParameterCount(method) != 0)
            LogScriptError(FormatString("Script error (%s): %s() can not take parameters.", className, entry.name), script);
        else if (IsCoroutineMethod(method))
        {
            if (slot == kScriptCoroutineStart || slot == kScriptCoroutineMain)
                cache.methods[size_t(slot)] = method;
            else if (slot != kScriptStart && slot != kScriptMain)
                LogScriptError(FormatString("Script error (%s): %s() can not be a coroutine.", className, entry.name), script);
        }
        else
            cache.methods[size_t(slot)] = method;
    }
}

// Why a one-parameter message method is refused; empty when it is taken.
core::string MessageParameterRefusal(const MessageId& message, ManagedMethod* method)
{
    const TypeRecord* parameterType = message.GetParameterType();
    if (parameterType == nullptr)
        return "The message may not have any parameters.\n";
    ManagedClass* t = ParameterClass(method, 0);
    if (const char* scriptClassName = message.GetScriptParameterClassName())
    {
        const MonoManager* manager = FindMonoManager();
        ManagedClass* named = manager ? manager->FindClassInAssembly("RederEngine.dll", "RederEngine", scriptClassName) : nullptr;
        if (named != nullptr && named == t)
            return core::string();
    }
    if (t != nullptr && t == GetCommonManagedClasses().object)
        return core::string();
    ManagedType* type = ManagedMethodParameterType(method, 0);
    if (type != nullptr && ManagedTypeIsByRef(type))
        return FormatString("%s keyword is not allowed in %s parameter.\n", ManagedTypeIsOutParameter(type) ? "out" : "ref", parameterType->className);
    if (parameterType->size != 0)
    {
        // The parameter's class stands for a native class w that the message's type is or derives from.
        const TypeRecord* w = t ? FindNativeTypeForManagedClassByName(t) : nullptr;
        if (w != nullptr && parameterType->runtimeTypeIndex - w->runtimeTypeIndex < w->descendantCount)
            return core::string();
    }
    else if (t != nullptr)
    {
        const MonoManager* manager = FindMonoManager();
        if (manager != nullptr && manager->GetNativeTypeForManagedClass(t) == parameterType)
            return core::string();
    }
    if (parameterType == &MessageParameterType::ManagedObjectParameterType)
        return core::string();
    return FormatString("This message parameter has to be of type: %s\n", parameterType->className);
}

void FillMessageSlots(MonoScriptCache& cache, const MethodsByName& byName, Object* script)
{
    const dynamic_array<MessageId*>& messages = GetMessageList();
    for (size_t i = 0; i < messages.size(); ++i)
    {
        const MessageId& message = *messages[i];
        if (!message.HasOption(kMessageSendToScripts))
            continue;
        auto found = byName.find(message.GetName());
        if (found == byName.end())
            continue;
        ManagedMethod* method = found->second;
        if (strcmp(message.GetName(), "OnLevelWasLoaded") == 0)
            DebugStringToFile(FormatString("%s was found on %s\n%s", message.GetName(), ManagedClassName(cache.scriptClass),
                                           "This message has been deprecated and will be removed in a later version of Reder.\n"
                                           "Add a delegate to SceneManager.sceneLoaded instead to get notifications after scene loading has completed")
                                  .c_str(),
                              "", 0, kScriptingWarning, ContextOf(script), 0);
        const int32_t count = ManagedMethodParameterCount(method);
        core::string refusal;
        if (count >= 2)
            refusal = "The message must have 0 or 1 parameters.\n";
        else if (count == 1)
            refusal = MessageParameterRefusal(message, method);
        if (!refusal.empty())
        {
            LogScriptError(FormatString("Script error: %s\n%sThe message will be ignored.", message.GetName(), refusal.c_str()), script);
            continue;
        }
        cache.methods[kScriptMessageSlotCount + i] = method;
    }
}

MonoScriptCache* NewCache(ManagedClass* scriptClass, int32_t executionOrder)
{
    MonoScriptCache* cache = REDER_NEW(MonoScriptCache, kMemScriptManager)();
    cache->refCount.store(1);
    cache->scriptClass = scriptClass;
    cache->methods.set_memory_label(kMemDynamicArray);
    cache->scriptType = kScriptTypeNotInitialized;
    cache->registryKey = ~uint64_t(reinterpret_cast<uintptr_t>(scriptClass));
    cache->isStateMachineBehaviour = 0;
    cache->isSharedBetweenAnimators = 0;
    cache->executionOrder = executionOrder;
    cache->serializationLayout.store(nullptr);
    return cache;
}
} // namespace

void RegisterScriptMessage(int32_t slot, ScriptMessageLookup lookup, const char* name)
{
    s_MessageTable[slot].name = name;
    s_MessageTable[slot].lookup = lookup;
}

const char* GetScriptMessageName(int32_t slot)
{
    return slot >= 0 && slot < kScriptMessageSlotCount ? s_MessageTable[slot].name : "";
}

MonoScriptCache* MonoScriptCache::Build(ManagedClass* scriptClass, Object* script, int32_t executionOrder)
{
    MonoScriptCache* cache = NewCache(scriptClass, executionOrder);
    cache->scriptType = Classify(scriptClass);
    if (cache->scriptType != kScriptTypeMonoBehaviour && cache->scriptType != kScriptTypeScriptableObject)
        return cache;

    cache->methods.resize_initialized(kScriptMessageSlotCount + GetMessageList().size(), nullptr);
    MethodsByName byName;
    CollectInstanceMethods(scriptClass, byName);
    FillFixedSlots(*cache, byName, script);
    FillMessageSlots(*cache, byName, script);
    if (cache->executionOrder == 0)
        cache->executionOrder = GetDefaultExecutionOrder(scriptClass);
    GetGlobalCallbacks().scriptCacheBuilt.InvokeCallbacks(cache);
    return cache;
}

void MonoScriptCache::Retain(MonoScriptCache* cache)
{
    cache->refCount.fetch_add(1);
}

void MonoScriptCache::Release(MonoScriptCache* cache)
{
    if (cache == nullptr)
        return;
    MonoManager* manager = FindMonoManager();
    const bool free = manager ? manager->ReleaseRegisteredScriptCache(cache) : cache->refCount.fetch_sub(1) == 1;
    if (free)
        FreeScriptCache(cache);
}

void FreeScriptCache(MonoScriptCache* cache)
{
    DestroySerializationCommandCache(cache->serializationLayout.load());
    REDER_DELETE(cache, kMemScriptManager);
}

MonoScriptCache* GetOrBuildScriptCache(ManagedClass* scriptClass, Object* script, int32_t executionOrder)
{
    MonoManager* manager = FindMonoManager();
    if (manager == nullptr)
        return MonoScriptCache::Build(scriptClass, script, executionOrder);
    const uint64_t key = ~uint64_t(reinterpret_cast<uintptr_t>(scriptClass));
    MonoScriptCache* cache = manager->FindScriptCache(key);
    if (cache == nullptr)
    {
        // Built outside the lock: building calls managed code. Another thread may have registered
        // the class meanwhile; then its cache is used and ours dropped.
        MonoScriptCache* built = MonoScriptCache::Build(scriptClass, script, executionOrder);
        cache = manager->RegisterScriptCache(built);
        if (cache != built)
            MonoScriptCache::Release(built);
        return cache;
    }
    if (executionOrder != 0)
        cache->executionOrder = executionOrder;
    return cache;
}

bool CheckScriptMethodParameters(ManagedMethod* method, ManagedClass* scriptClass, ManagedClass* const* expected, int32_t count, Object* script)
{
    const char* className = ManagedClassName(scriptClass);
    const char* methodName = ManagedMethodName(method);
    const int32_t n = ManagedMethodParameterCount(method);
    if (n != count)
    {
        const core::string header = FormatString("Script error (%s): %s.\n", className, methodName);
        LogScriptError(FormatString("%sThe function must have exactly %i parameters.\n%s", header.c_str(), count, "The function will be ignored."), script);
        return false;
    }
    ManagedClass* object = GetCommonManagedClasses().object;
    for (int32_t i = 0; i < n; ++i)
    {
        ManagedClass* c = ParameterClass(method, i);
        if (c != nullptr && (c == object || (expected[i] != nullptr && ManagedClassIsSubclassOf(expected[i], c))))
            continue;
        core::string message = FormatString("Script error(%s): %s.\nThe function parameters have to be of type: ", className, methodName);
        for (int32_t e = 0; e < count; ++e)
        {
            if (e != 0)
                message += " and ";
            message += expected[e] ? ManagedClassName(expected[e]) : "";
        }
        message += ".\nThe function will be ignored.";
        LogScriptError(message, script);
        return false;
    }
    return true;
}

bool CheckScriptMethodParameters(ManagedMethod* method, ManagedClass* scriptClass, ManagedClass* first, ManagedClass* second, Object* script)
{
    ManagedClass* const expected[] = {first, second};
    return CheckScriptMethodParameters(method, scriptClass, expected, 2, script);
}

bool CheckScriptMethodParameters(ManagedMethod* method, ManagedClass* scriptClass, ManagedClass* first, ManagedClass* second, ManagedClass* third,
                                 Object* script)
{
    ManagedClass* const expected[] = {first, second, third};
    return CheckScriptMethodParameters(method, scriptClass, expected, 3, script);
}

bool CheckScriptMethodParameters(ManagedMethod* method, ManagedClass* scriptClass, ManagedClass* first, ManagedClass* second, ManagedClass* third,
                                 ManagedClass* fourth, Object* script)
{
    ManagedClass* const expected[] = {first, second, third, fourth};
    return CheckScriptMethodParameters(method, scriptClass, expected, 4, script);
}

bool IsCoroutineMethod(ManagedMethod* method)
{
    ManagedClass* enumerator = GetCommonManagedClasses().enumerator;
    ManagedType* returned = ManagedMethodReturnType(method);
    return enumerator != nullptr && returned != nullptr && ManagedClassFromType(returned) == enumerator;
}

const char* GetScriptTypeErrorFormat(int32_t scriptType)
{
    switch (scriptType)
    {
        case kScriptTypeNotInitialized: return "The class named '%s' is not yet initialized!";
        case kScriptTypeNotDerived: return "The class named '%s' is not derived from MonoBehaviour or ScriptableObject!";
        case kScriptTypeClassNotFound: return "The class named '%s' does not exist!";
        case kScriptTypeAbstract: return "The class named '%s' is abstract. The script class can't be abstract!";
        case kScriptTypeInterface: return "The class named '%s' is an interface. The script can't be an interface!";
        case kScriptTypeGeneric: return "The class named '%s' is generic. Generic MonoBehaviours are not supported!";
        case kScriptTypeMissing: return "The referenced script (%s) on this Behaviour is missing!";
        default: return "";
    }
}
