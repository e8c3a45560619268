#include "engine/scripting/fields/TransferManagedObject.h"

#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/behaviours/ManagedMonoBehaviourRef.h"
#include "engine/scripting/behaviours/MonoScript.h"
#include "engine/scripting/behaviours/MonoScriptCache.h"
#include "engine/scripting/fields/CommandTables.h"
#include "engine/scripting/fields/SerializationCommand.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/PPtrRemapTransfer.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"

namespace
{
template<class TransferFunction>
constexpr CommandQueueKey KeyOf()
{
    if constexpr (std::is_same_v<TransferFunction, BinaryWriteTransfer>)
        return kSerializationBinaryWrite;
    else if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        return kSerializationBinaryRead;
    else if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return kRemapCommandQueueKey;
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeBuildTransfer>)
        return kSerializationTypeTreeBuild;
    else
        return kSerializationTypeTreeRead;
}

void RegisterTable(uint8_t kind, void (*build)(SerializationCommandTable&))
{
    SerializationCommandTable* table = REDER_NEW(SerializationCommandTable, kMemSerialization)();
    build(*table);
    if (SerializationCommandTable* old = GetSerializationCommandTable(kind))
        REDER_DELETE(old, kMemSerialization);
    SetSerializationCommandTable(kind, table);
}
} // namespace

void RegisterBuiltinSerializationCommandTables()
{
    RegisterTable(kSerializationBinaryRead, &BuildBinaryReadCommandTable);
    RegisterTable(kSerializationBinaryWrite, &BuildBinaryWriteCommandTable);
    RegisterTable(kSerializationTypeTreeBuild, &BuildTypeTreeBuildCommandTable);
    RegisterTable(kSerializationRemap, &BuildRemapCommandTable);
    RegisterTable(kSerializationTypeTreeRead, &BuildTypeTreeReadCommandTable);
}

template<class TransferFunction>
void TransferManagedObject(TransferFunction& transfer, System::Object* instance, ManagedClass* klass, MonoScriptCache* cache)
{
    constexpr CommandQueueKey key = KeyOf<TransferFunction>();
    CommandRunState state{true, reinterpret_cast<uint8_t*>(instance), klass, -1, nullptr, nullptr, nullptr};
    if (const dynamic_array<SerializationCommand>* commands = GetCachedCommandQueue(cache, key))
    {
        RunCommandQueue(commands->data(), commands->size(), &transfer, state);
        return;
    }
    const SerializationCommandTable* table = GetSerializationCommandTable(key);
    if (table == nullptr || klass == nullptr)
        return;
    SerializationCommandQueue queue;
    BuildClassCommands({klass, klass, key, 0, table}, queue, false, nullptr);
    RunCommandQueue(queue.commands.data(), queue.commands.size(), &transfer, state);
}

template void TransferManagedObject(BinaryWriteTransfer&, System::Object*, ManagedClass*, MonoScriptCache*);
template void TransferManagedObject(BinaryReadTransfer&, System::Object*, ManagedClass*, MonoScriptCache*);
template void TransferManagedObject(PPtrRemapTransfer&, System::Object*, ManagedClass*, MonoScriptCache*);
template void TransferManagedObject(TypeTreeBuildTransfer&, System::Object*, ManagedClass*, MonoScriptCache*);
template void TransferManagedObject(TypeTreeReadTransfer&, System::Object*, ManagedClass*, MonoScriptCache*);

namespace
{
// The loader hands over the script only when it is a MonoScript; it may still be queued, so it
// is never resolved again through its reference (that would be a recursive load). A script the
// loader has not read yet (stored after its host in the same file) is read in place first, so
// its class is known before the host's fields are read into the instance.
void CreateScriptInstance(Object& host, InstanceID scriptID, Object* script, ManagedObject* instance)
{
    IManagedObjectHost* scriptHost = GetManagedObjectHost(&host);
    if (scriptHost == nullptr)
        return;
    MonoScript* loaded = static_cast<MonoScript*>(script);
    PersistentManager* manager = GetPersistentManager();
    const bool unread = loaded == nullptr || loaded->GetScriptCache() == nullptr;
    // Only a stored MonoScript is read: a reference to anything else (the host itself, another
    // script host) is a missing script, never a load that could come back here.
    if (unread && scriptID != 0 && manager != nullptr && !IsRegisteredInstanceID(scriptID))
    {
        const TypeRecord* stored = manager->GetStoredClassOfInstanceID(scriptID);
        if (stored != nullptr && stored->IsDerivedFrom(TypeOf<MonoScript>()))
            loaded = AsMonoScript(manager->LoadObjectNoIntegration(scriptID));
    }
    scriptHost->GetManagedReference().SetLoadedScript(host, scriptID, loaded, AsRuntimeObject(instance));
}

// Once the scripting manager has loaded the script assemblies the tables are built against their
// classes, and the persistent manager hands loaded script hosts to script-instance creation.
void OnScriptingAssembliesLoaded()
{
    RegisterBuiltinSerializationCommandTables();
    if (PersistentManager* manager = GetPersistentManager())
    {
        PersistentManagerScriptingHooks hooks = manager->GetScriptingHooks();
        hooks.createScriptInstance = &CreateScriptInstance;
        manager->SetScriptingHooks(hooks);
    }
}

RuntimeInitializeAndCleanup s_ScriptFieldsStartup(
    [](void*) { GetGlobalCallbacks().didLoadScriptingAssemblies.RegisterCallback(&OnScriptingAssembliesLoaded); },
    [](void*) { GetGlobalCallbacks().didLoadScriptingAssemblies.UnregisterCallback(&OnScriptingAssembliesLoaded); });
} // namespace
