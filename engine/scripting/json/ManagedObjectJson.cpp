#include "engine/scripting/json/ManagedObjectJson.h"

#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/fields/ScriptFieldAccess.h"
#include "engine/scripting/json/JsonTransferReader.h"
#include "engine/scripting/json/JsonTransferTables.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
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
    // The list is built for the call: JsonUtility keeps no script cache.
    writer.TransferManagedObject(object, ManagedObjectClass(object), nullptr);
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
    TempJsonTransferReader reader = ParseJsonDocument(text.begin(), error, extraTransferFlags);
    if (reader == nullptr || klass == nullptr)
        return nullptr;
    System::Object* object = NewManagedObjectWithConstructor(klass);
    reader->TransferManagedObject(object, klass, nullptr);
    return object;
}

bool JsonOverwriteManagedObject(core::string& text, System::Object* object, core::string& error, uint32_t extraTransferFlags)
{
    ManagedClass* klass = ManagedObjectClass(object);
    TempJsonTransferReader reader = ParseJsonDocument(text.begin(), error, extraTransferFlags);
    if (reader == nullptr)
        return false;
    reader->TransferManagedObject(object, klass, nullptr);
    return true;
}
