#include "engine/scripting/json/ManagedObjectJson.h"

#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/scripting/fields/ScriptFieldAccess.h"
#include "engine/scripting/json/JsonTransferReader.h"
#include "engine/scripting/json/JsonTransferTables.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
// The class's command list is built for each call: JsonUtility passes no script cache.
void RunJsonFieldCommands(CommandQueueKey kind, void* transfer, System::Object* object, ManagedClass* klass)
{
    const SerializationCommandTable* table = GetSerializationCommandTable(kind);
    if (table == nullptr || klass == nullptr)
        return;
    SerializationCommandQueue queue;
    BuildClassCommands({klass, klass, kind, 0, table}, queue, false, nullptr);
    CommandRunState state{true, reinterpret_cast<uint8_t*>(object), klass, -1, nullptr, nullptr, nullptr};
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
    RunJsonFieldCommands(kSerializationJsonWrite, &writer, object, ManagedObjectClass(object));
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
    RunJsonFieldCommands(kSerializationJsonRead, reader.get(), object, klass);
    return object;
}

bool JsonOverwriteManagedObject(core::string& text, System::Object* object, core::string& error, uint32_t extraTransferFlags)
{
    ManagedClass* klass = ManagedObjectClass(object);
    std::unique_ptr<JsonTransferReader> reader = ParseJsonDocument(text.begin(), error, extraTransferFlags);
    if (reader == nullptr)
        return false;
    RunJsonFieldCommands(kSerializationJsonRead, reader.get(), object, klass);
    return true;
}
