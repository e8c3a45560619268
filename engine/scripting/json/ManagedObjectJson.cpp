#include "engine/scripting/json/ManagedObjectJson.h"

#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/behaviours/ManagedMonoBehaviourRef.h"
#include "engine/scripting/behaviours/MonoScriptCache.h"
#include "engine/scripting/fields/ScriptFieldAccess.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/json/JsonTransferReader.h"
#include "engine/scripting/json/JsonTransferTables.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
// The class cache of a script object (a behaviour or scriptable object alive in the engine);
// null for every other object.
MonoScriptCache* ScriptCacheOf(System::Object* object)
{
    ManagedClass* engineObject = GetCoreModuleLookupTable()[kCore_Object].klass;
    if (object == nullptr || engineObject == nullptr || !ManagedClassIsSubclassOf(ManagedObjectClass(object), engineObject))
        return nullptr;
    IManagedObjectHost* host = GetManagedObjectHost(static_cast<Object*>(GetCachedPtr(object)));
    if (host == nullptr)
        return nullptr;
    MonoScriptCache* cache = host->GetManagedReference().GetCache();
    return cache != nullptr && cache->scriptClass == ManagedObjectClass(object) ? cache : nullptr;
}

// A script object's class keeps its lists in its cache, built once; other classes get a list
// built for the call.
void RunJsonFieldCommands(CommandQueueKey kind, void* transfer, System::Object* object, ManagedClass* klass, MonoScriptCache* cache)
{
    CommandRunState state{true, reinterpret_cast<uint8_t*>(object), klass, -1, nullptr, nullptr, nullptr};
    if (const dynamic_array<SerializationCommand>* commands = GetCachedCommandQueue(cache, kind))
    {
        RunCommandQueue(commands->data(), commands->size(), transfer, state);
        return;
    }
    const SerializationCommandTable* table = GetSerializationCommandTable(kind);
    if (table == nullptr || klass == nullptr)
        return;
    SerializationCommandQueue queue;
    BuildClassCommands({klass, klass, kind, 0, table}, queue, false, nullptr);
    RunCommandQueue(queue.commands.data(), queue.commands.size(), transfer, state);
}

void RegisterJsonTransferTable(uint8_t kind, void (*build)(SerializationCommandTable&))
{
    SerializationCommandTable* table = REDER_NEW(SerializationCommandTable, kMemSerialization)();
    build(*table);
    if (SerializationCommandTable* old = GetSerializationCommandTable(kind))
        REDER_DELETE(old, kMemSerialization);
    SetSerializationCommandTable(kind, table);
}

void RegisterJsonTransferTables()
{
    RegisterJsonTransferTable(kSerializationJsonRead, &BuildJsonReadTransferTable);
    RegisterJsonTransferTable(kSerializationJsonWrite, &BuildJsonWriteTransferTable);
}

// Every script class cache also holds the two JSON lists.
void BuildJsonCommandQueues(ManagedClass* klass, SerializationCommandCache& cache, bool& reported)
{
    BuildCachedCommandQueue(kSerializationJsonRead, GetSerializationCommandTable(kSerializationJsonRead), klass, cache, reported);
    BuildCachedCommandQueue(kSerializationJsonWrite, GetSerializationCommandTable(kSerializationJsonWrite), klass, cache, reported);
}

RuntimeInitializeAndCleanup s_JsonTransferStartup(
    [](void*)
    {
        GetGlobalCallbacks().didLoadScriptingAssemblies.RegisterCallback(&RegisterJsonTransferTables);
        RegisterSerializationCommandBuilder(&BuildJsonCommandQueues);
    },
    [](void*)
    {
        GetGlobalCallbacks().didLoadScriptingAssemblies.UnregisterCallback(&RegisterJsonTransferTables);
        UnregisterSerializationCommandBuilder(&BuildJsonCommandQueues);
    });
} // namespace

void WriteManagedObjectJson(System::Object* object, core::string& output, uint32_t options, uint32_t extraTransferFlags)
{
    if (object == nullptr)
        return;
    JsonTransferWriter writer(extraTransferFlags | kJsonUtilityFlags);
    RunJsonFieldCommands(kSerializationJsonWrite, &writer, object, ManagedObjectClass(object), ScriptCacheOf(object));
    writer.OutputToString(output, options);
}

core::string ManagedObjectToJson(System::Object* object, bool pretty)
{
    core::string text(kMemTempAlloc);
    WriteManagedObjectJson(object, text, pretty ? 1 : 0, 0);
    return text;
}

System::Object* JsonToNewManagedObject(core::string& text, ManagedClass* klass, core::string& error, uint32_t extraTransferFlags)
{
    std::unique_ptr<JsonTransferReader> reader = ParseJsonDocument(text.begin(), error, extraTransferFlags);
    if (reader == nullptr || klass == nullptr)
        return nullptr;
    System::Object* object = NewConstructedObject(klass);
    RunJsonFieldCommands(kSerializationJsonRead, reader.get(), object, klass, nullptr);
    return object;
}

bool JsonOverwriteManagedObject(core::string& text, System::Object* object, core::string& error, uint32_t extraTransferFlags)
{
    ManagedClass* klass = ManagedObjectClass(object);
    std::unique_ptr<JsonTransferReader> reader = ParseJsonDocument(text.begin(), error, extraTransferFlags);
    if (reader == nullptr)
        return false;
    RunJsonFieldCommands(kSerializationJsonRead, reader.get(), object, klass, ScriptCacheOf(object));
    return true;
}
