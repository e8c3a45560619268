#include "engine/scripting/fields/SerializationCommand.h"

#include <algorithm>
#include <cstring>
#include <new>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/threads/CurrentThread.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/behaviours/MonoScript.h"
#include "engine/scripting/behaviours/MonoScriptCache.h"
#include "engine/scripting/fields/FormerFieldNames.h"
#include "engine/scripting/fields/ScriptFieldAccess.h"
#include "engine/scripting/fields/ScriptFieldRows.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
constexpr int32_t kDepthLimit = 8;

dynamic_array<SerializationCommandTable*>* s_Tables = nullptr;
dynamic_array<SerializationCommandBuilder>* s_Builders = nullptr;

RuntimeInitializeAndCleanup s_RegistryLifetime(
    [](void*) {
        if (s_Tables == nullptr)
            s_Tables = REDER_NEW(dynamic_array<SerializationCommandTable*>, kMemSerialization)(kMemSerialization);
        if (s_Builders == nullptr)
            s_Builders = REDER_NEW(dynamic_array<SerializationCommandBuilder>, kMemSerialization)(kMemSerialization);
    },
    [](void*) {
        CleanupSerializationCommandTables();
        REDER_DELETE(s_Tables, kMemSerialization);
        s_Tables = nullptr;
        REDER_DELETE(s_Builders, kMemSerialization);
        s_Builders = nullptr;
    });

ManagedClass* CoreClass(int32_t slot)
{
    return GetCoreModuleLookupTable()[slot].klass;
}

ManagedMethod* CoreMethod(int32_t slot)
{
    return GetCoreModuleLookupTable()[slot].method;
}

bool IsReferencesOnly(CommandQueueKey key)
{
    return (key & kCommandQueueReferencesOnly) != 0;
}

core::string FormatFieldPath(ManagedField* field)
{
    ManagedClass* declaring = ManagedFieldParent(field);
    const char* nameSpace = ManagedClassNamespace(declaring);
    if (nameSpace != nullptr && nameSpace[0] != '\0')
        return FormatString("%s::%s.%s", nameSpace, ManagedClassName(declaring), ManagedFieldName(field));
    return FormatString("%s.%s", ManagedClassName(declaring), ManagedFieldName(field));
}

void LogDepthWarning(const SerializedFieldInfo& info)
{
    core::string hierarchy;
    int32_t number = kDepthLimit;
    for (const SerializedFieldInfo* at = &info; at != nullptr; at = at->enclosing)
        hierarchy += FormatString("%i: %s\n", number--, FormatFieldPath(at->field).c_str());
    const core::string message = FormatString(
        "Serialization depth limit %i exceeded at '%s'. There may be an object composition cycle in one or more of your serialized classes.\n\n"
        "Serialization hierarchy:\n%s",
        kDepthLimit - 1, FormatFieldPath(info.field).c_str(), hierarchy.c_str());
    // The script asset is looked up only on the main thread; the build may run on the loading one.
    // Only a script in memory names the warning's context: the queue is often built while an
    // object is read, when loading another is refused.
    int32_t scriptID = 0;
    if (CurrentThread::IsMainThread())
        if (MonoScript* script = FindLoadedMonoScriptByClass(ManagedFieldParent(info.field)))
            scriptID = script->GetInstanceID();
    DebugStringToFile(message.c_str(), "", 0, kScriptingWarning, scriptID);
}

bool IsFieldSerializable(SerializedFieldInfo& info, const CommandBuildContext& context, SerializationCommandQueue& queue)
{
    info.metaFlags = 0;
    if ((info.attributes & (kFieldStatic | kFieldInitOnly | kFieldNotSerialized)) != 0)
        return false;
    if (IsCorlibGenericDictionary(info.fieldClass))
        return false;
    ManagedClass* engineObject = CoreClass(kCore_Object);
    if (info.typeCode == kManagedTypeClass)
    {
        if (ManagedClassIsSubclassOf(info.fieldClass, GetCommonManagedClasses().multicastDelegate))
            return false;
        if (ManagedFieldParent(info.field) == info.fieldClass && !ManagedClassIsSubclassOf(info.fieldClass, engineObject))
            return false;
    }
    if (info.depth >= kDepthLimit &&
        (info.typeCode == kManagedTypeClass || info.typeCode == kManagedTypeSzArray || IsCorlibGenericList(info.fieldClass)))
    {
        if (!queue.depthReported)
        {
            LogDepthWarning(info);
            queue.depthReported = true;
        }
        return false;
    }
    if (strchr(info.name, '.') != nullptr)
        return false;
    if ((info.attributes & kFieldAccessMask) == kFieldPublic)
        return true;
    if (ManagedClass* privateVariables = CoreClass(kCore_SerializePrivateVariables))
        if (ManagedClassHasAttribute(context.klass, privateVariables))
            return true;
    ManagedClass* serializeField = CoreClass(kCore_SerializeField);
    return serializeField != nullptr && ManagedFieldHasAttribute(context.klass, info.field, serializeField);
}

bool IsSerializableCustomClass(ManagedClass* klass)
{
    if ((ManagedClassFlags(klass) & kTypeAttributeSerializable) == 0)
        return false;
    if (ManagedClassIsAbstract(klass) || ManagedClassIsInterface(klass))
        return false;
    ManagedImage* image = ManagedClassImage(klass);
    if (image == GetCorlibImage())
        return false;
    const MonoManager* manager = FindMonoManager();
    return manager != nullptr && manager->GetAssemblyIndexOfImage(image) != -1;
}

void AddSerializationCallbackCommand(ManagedMethod* interfaceMethod, ManagedClass* klass, SerializationCommandQueue& queue,
                                     const SerializationCommandTable& table, bool before, bool after)
{
    ManagedClass* receiver = CoreClass(kCore_ISerializationCallbackReceiver);
    // An abstract class has no instance to resolve the implementation on (and is never transferred).
    if (receiver == nullptr || interfaceMethod == nullptr || !ManagedClassIsSubclassOf(klass, receiver) || ManagedClassIsAbstract(klass))
        return;
    // Resolved on the class, nearest first as a virtual call would: the queue may be built while
    // the collector is held (the unused-asset collection's remap pass), where allocating a probe
    // instance deadlocks.
    ManagedMethod* implementation = FindManagedMethodByName(klass, ManagedMethodName(interfaceMethod), ManagedMethodParameterCount(interfaceMethod));
    if (implementation == nullptr)
        return;
    SerializationCommand command{};
    command.handler = table.callback;
    command.callbackMethod = implementation;
    command.beforeSerialize = before;
    command.afterDeserialize = after;
    queue.commands.push_back(command);
}

SerializationCommand InitFromField(const SerializedFieldInfo& info)
{
    SerializationCommand command{};
    command.field = info.field;
    command.fieldName = info.name;
    command.formerName = FindFormerFieldName(info.field);
    command.typeName = ManagedClassName(info.fieldClass);
    command.fieldClass = info.fieldClass;
    command.typeCode = info.typeCode;
    command.fieldOffset = ManagedFieldOffset(info.field);
    command.isValueType = ManagedClassIsValueType(info.fieldClass);
    command.metaFlags = info.metaFlags;
    return command;
}

// Builds the class into a fresh queue and appends command plus the nested commands, unless a
// references-only queue would hold an empty nest.
void AppendNested(SerializationCommand command, ManagedClass* nestedClass, const SerializedFieldInfo& info, const CommandBuildContext& context,
                  SerializationCommandQueue& queue)
{
    SerializationCommandQueue nested;
    nested.depthReported = queue.depthReported;
    const CommandBuildContext nestedContext{nestedClass, nestedClass, context.key, info.depth + 1, context.table};
    BuildClassCommands(nestedContext, nested, false, &info);
    queue.depthReported = queue.depthReported || nested.depthReported;
    const int32_t count = static_cast<int32_t>(nested.commands.size());
    if (IsReferencesOnly(context.key) && count == 0)
        return;
    command.nestedCount = count;
    queue.commands.push_back(command);
    for (const SerializationCommand& c : nested.commands)
        queue.commands.push_back(c);
}

void BuildFieldCommands(const CommandBuildContext& context, const SerializedFieldInfo& info, SerializationCommandQueue& queue)
{
    const SerializationCommandTable& table = *context.table;
    const bool referencesOnly = IsReferencesOnly(context.key);
    SerializationCommand command = InitFromField(info);

    const bool isList = IsCorlibGenericList(info.fieldClass);
    if (info.typeCode == kManagedTypeSzArray || isList)
    {
        ManagedClass* elementClass;
        if (isList)
        {
            ManagedField* items = FindListItemsField(info.fieldClass);
            elementClass = items ? ManagedClassOrElementClassFromType(ManagedFieldType(items)) : nullptr;
            command.listItemsOffset = items ? ManagedFieldOffset(items) : 0;
        }
        else
            elementClass = ManagedClassOrElementClassFromType(ManagedFieldType(info.field));
        if (elementClass == nullptr)
            return;
        const int32_t elementCode = ManagedTypeKind(ManagedClassType(elementClass));
        command.valueClass = elementClass;
        command.valueTypeCode = elementCode;
        command.handler = table.array;
        const SerializationTypeEntry* entry = table.FindEntry(elementClass, info.field);
        if (entry != nullptr && entry->array != nullptr)
        {
            command.metaFlags |= entry->metaFlags;
            if (referencesOnly && !entry->referencesRelevant)
                return;
            command.elementHandler = entry->array;
            queue.commands.push_back(command);
            return;
        }
        if ((elementCode == kManagedTypeValueType || elementCode == kManagedTypeClass) && IsSerializableCustomClass(elementClass))
        {
            command.elementHandler = table.objectArrayElement;
            command.elementClassName = ManagedClassName(elementClass);
            AppendNested(command, elementClass, info, context, queue);
        }
        return;
    }

    ManagedClass* fixedBufferAttribute = GetCommonManagedClasses().fixedBufferAttribute;
    if (info.typeCode == kManagedTypeValueType && info.enclosing != nullptr && fixedBufferAttribute != nullptr &&
        ManagedFieldHasAttribute(ManagedFieldParent(info.field), info.field, fixedBufferAttribute))
    {
        ManagedField* elementField = FindManagedField(info.fieldClass, "FixedElementField");
        ManagedClass* elementClass = elementField ? ManagedClassFromType(ManagedFieldType(elementField)) : nullptr;
        const SerializationTypeEntry* entry = nullptr;
        for (const SerializationTypeEntry& candidate : table.entries)
            if (candidate.klass == elementClass)
            {
                entry = &candidate;
                break;
            }
        if (entry == nullptr || entry->fixedBuffer == nullptr)
            return;
        command.handler = entry->fixedBuffer;
        command.metaFlags = info.metaFlags | entry->metaFlags | kMetaFixedBuffer;
        command.valueClass = info.fieldClass;
        command.valueTypeCode = kManagedTypeValueType;
        queue.commands.push_back(command);
        return;
    }

    command.valueClass = info.fieldClass;
    command.valueTypeCode = info.typeCode;
    const SerializationTypeEntry* entry = table.FindEntry(info.fieldClass, info.field);
    if (entry != nullptr && entry->single != nullptr)
    {
        command.metaFlags |= entry->metaFlags;
        if (referencesOnly && !entry->referencesRelevant)
            return;
        command.handler = entry->single;
        command.plainBytes = entry->plainBytes;
        queue.commands.push_back(command);
        return;
    }
    if (info.typeCode != kManagedTypeValueType && info.typeCode != kManagedTypeClass)
    {
        if (info.typeCode != kManagedTypeGenericInstance)
            return;
        ManagedClass* exposedReference = CoreClass(kCore_ExposedReference_1);
        if (exposedReference == nullptr || strcmp(ManagedClassName(info.fieldClass), ManagedClassName(exposedReference)) != 0)
            return;
    }
    if (!IsSerializableCustomClass(info.fieldClass))
        return;
    command.handler = table.nestedObject;
    AppendNested(command, info.fieldClass, info, context, queue);
}

// Marks runs of plain fields among the commands of one object (nested objects' commands are
// their own objects' runs): one copy for a run instead of a call per field.
void MarkPlainRuns(SerializationCommand* commands, int32_t count)
{
    for (int32_t i = 0; i < count;)
    {
        SerializationCommand& first = commands[i];
        if (first.nestedCount > 0)
        {
            MarkPlainRuns(commands + i + 1, first.nestedCount);
            i += 1 + first.nestedCount;
            continue;
        }
        int32_t end = i + 1;
        int32_t bytes = first.plainBytes;
        while (bytes > 0 && end < count && commands[end].plainBytes > 0 && commands[end].fieldOffset == first.fieldOffset + bytes)
            bytes += commands[end++].plainBytes;
        if (end - i > 1)
        {
            first.runBytes = bytes;
            first.runCount = end - i - 1;
        }
        i = end;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Records.

SerializationCommandTable::SerializationCommandTable()
    : entries(kMemSerialization), callback(nullptr), array(nullptr), nestedObject(nullptr), objectArrayElement(nullptr), reference{}
{
}

const SerializationTypeEntry* SerializationCommandTable::FindEntry(ManagedClass* klass, ManagedField* field) const
{
    if (klass == nullptr)
        return nullptr;
    if (ManagedClassIsEnum(klass))
    {
        ManagedClass* underlying = ManagedClassElementType(klass);
        if (underlying == nullptr)
            return nullptr;
        const int32_t code = ManagedTypeKind(ManagedClassType(underlying));
        if (code == kManagedTypeI8 || code == kManagedTypeU8)
        {
            const core::string message = FormatString("Unsupported enum type '%s' used for field '%s' in class '%s'", ManagedClassName(klass),
                                                      field ? ManagedFieldName(field) : "",
                                                      field ? ManagedClassName(ManagedFieldParent(field)) : "");
            DebugStringToFile(message.c_str(), "", 0, kError);
            return nullptr;
        }
        klass = underlying;
    }
    for (const SerializationTypeEntry& entry : entries)
        if (entry.klass == klass)
            return &entry;
    if (ManagedTypeKind(ManagedClassType(klass)) == kManagedTypeClass && ManagedClassIsSubclassOf(klass, reference.klass))
        return &reference;
    return nullptr;
}

SerializationCommandQueue::SerializationCommandQueue() : commands(kMemDynamicArray), depthReported(false) {}

SerializationCommandCache::SerializationCommandCache() : count(0)
{
    for (Slot& slot : slots)
    {
        slot.key = 0;
        slot.commands.set_memory_label(kMemDynamicArray);
    }
}

const dynamic_array<SerializationCommand>* SerializationCommandCache::Find(CommandQueueKey key) const
{
    for (int32_t i = 0; i < count; ++i)
        if (slots[i].key == key)
            return &slots[i].commands;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Registry.

SerializationCommandTable* GetSerializationCommandTable(CommandQueueKey key)
{
    const uint8_t kind = static_cast<uint8_t>(key & 0xFF);
    if (s_Tables == nullptr || kind >= s_Tables->size())
        return nullptr;
    return (*s_Tables)[kind];
}

void SetSerializationCommandTable(uint8_t kind, SerializationCommandTable* table)
{
    if (s_Tables == nullptr)
        s_Tables = REDER_NEW(dynamic_array<SerializationCommandTable*>, kMemSerialization)(kMemSerialization);
    if (kind >= s_Tables->size())
        s_Tables->resize_initialized(size_t(kind) + 1, nullptr);
    (*s_Tables)[kind] = table;
}

void CleanupSerializationCommandTables()
{
    if (s_Tables == nullptr)
        return;
    for (SerializationCommandTable*& table : *s_Tables)
    {
        if (table != nullptr)
            REDER_DELETE(table, kMemSerialization);
        table = nullptr;
    }
    s_Tables->clear();
}

void RegisterSerializationCommandBuilder(SerializationCommandBuilder builder)
{
    if (s_Builders == nullptr)
        s_Builders = REDER_NEW(dynamic_array<SerializationCommandBuilder>, kMemSerialization)(kMemSerialization);
    auto less = [](SerializationCommandBuilder a, SerializationCommandBuilder b) {
        return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b);
    };
    auto at = std::lower_bound(s_Builders->begin(), s_Builders->end(), builder, less);
    if (at != s_Builders->end() && *at == builder)
        return;
    s_Builders->insert(at, builder);
}

bool UnregisterSerializationCommandBuilder(SerializationCommandBuilder builder)
{
    if (s_Builders == nullptr)
        return false;
    auto at = std::find(s_Builders->begin(), s_Builders->end(), builder);
    if (at == s_Builders->end())
        return false;
    s_Builders->erase(at);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Building.

void BuildClassCommands(const CommandBuildContext& context, SerializationCommandQueue& queue, bool baseClassPass, const SerializedFieldInfo* enclosing)
{
    const SerializationCommandTable& table = *context.table;
    if (!baseClassPass)
        AddSerializationCallbackCommand(CoreMethod(kCore_ISerializationCallbackReceiver_OnBeforeSerialize), context.klass, queue, table, true, false);

    ManagedClass* parent = ManagedClassParent(context.klass);
    if (parent != nullptr && parent != CoreClass(kCore_MonoBehaviour) && parent != CoreClass(kCore_ScriptableObject) && parent != CoreClass(kCore_Object) &&
        !IsCorlibGenericDictionary(parent))
    {
        CommandBuildContext parentContext = context;
        parentContext.klass = parent;
        BuildClassCommands(parentContext, queue, true, nullptr);
    }

    std::vector<ManagedField*> fields;
    ManagedClassFields(context.klass, fields);
    for (ManagedField* field : fields)
    {
        ManagedType* type = ManagedFieldType(field);
        SerializedFieldInfo info{};
        info.field = field;
        info.fieldClass = ManagedClassFromType(type);
        info.typeCode = ManagedTypeKind(type);
        info.attributes = ManagedFieldAttributes(field);
        info.name = ManagedFieldName(field);
        info.key = context.key;
        info.depth = context.depth;
        info.enclosing = enclosing;
        if (info.fieldClass != nullptr && IsFieldSerializable(info, context, queue))
            BuildFieldCommands(context, info, queue);
    }

    if (!baseClassPass)
        AddSerializationCallbackCommand(CoreMethod(kCore_ISerializationCallbackReceiver_OnAfterDeserialize), context.klass, queue, table, false, true);
    // The whole queue is built once the outermost class is done.
    if (!baseClassPass && enclosing == nullptr)
        MarkPlainRuns(queue.commands.data(), int32_t(queue.commands.size()));
}

bool BuildCachedCommandQueue(CommandQueueKey key, const SerializationCommandTable* table, ManagedClass* klass, SerializationCommandCache& cache,
                             bool& reported)
{
    if (cache.count >= SerializationCommandCache::kSlotCount)
    {
        ErrorString(FormatString("The serialization command cache of class '%s' holds %d queues already; queue %d is not cached.",
                                 ManagedClassName(klass), SerializationCommandCache::kSlotCount, int(key))
                        .c_str());
        return false;
    }
    // Without a table the key gets no slot, so its transfers build temporary queues.
    if (table == nullptr)
        return false;
    SerializationCommandQueue queue;
    queue.depthReported = reported;
    BuildClassCommands({klass, klass, key, 0, table}, queue, false, nullptr);
    SerializationCommandCache::Slot& slot = cache.slots[cache.count];
    slot.key = key;
    slot.commands.assign(queue.commands.begin(), queue.commands.end());
    reported = reported || queue.depthReported;
    cache.count++;
    return true;
}

SerializationCommandCache* CreateSerializationCommandCache(ManagedClass* klass, bool& reported)
{
    SerializationCommandCache* cache = REDER_NEW(SerializationCommandCache, kMemMono)();
    const CommandQueueKey keys[] = {kSerializationBinaryRead, kSerializationBinaryWrite, kSerializationTypeTreeBuild, kRemapCommandQueueKey,
                                    kSerializationTypeTreeRead};
    for (CommandQueueKey key : keys)
        BuildCachedCommandQueue(key, GetSerializationCommandTable(key), klass, *cache, reported);
    if (s_Builders != nullptr)
        for (SerializationCommandBuilder builder : *s_Builders)
            builder(klass, *cache, reported);
    return cache;
}

void DestroySerializationCommandCache(void* block)
{
    SerializationCommandCache* cache = static_cast<SerializationCommandCache*>(block);
    if (cache == nullptr)
        return;
    for (int32_t i = SerializationCommandCache::kSlotCount - 1; i >= 0; --i)
        cache->slots[i].commands.clear_and_free();
    REDER_DELETE(cache, kMemMono);
}

const dynamic_array<SerializationCommand>* GetCachedCommandQueue(MonoScriptCache* scriptCache, CommandQueueKey key)
{
    if (scriptCache == nullptr)
        return nullptr;
    void* cache = scriptCache->serializationLayout.load(std::memory_order_acquire);
    while (cache == nullptr)
    {
        bool reported = false;
        SerializationCommandCache* created = CreateSerializationCommandCache(scriptCache->scriptClass, reported);
        void* expected = nullptr;
        if (scriptCache->serializationLayout.compare_exchange_strong(expected, created, std::memory_order_seq_cst))
            cache = created;
        else
        {
            DestroySerializationCommandCache(created);
            cache = scriptCache->serializationLayout.load(std::memory_order_acquire);
        }
    }
    return static_cast<SerializationCommandCache*>(cache)->Find(key);
}

// ---------------------------------------------------------------------------------------------
// Running.

void RunCommandQueue(const SerializationCommand* commands, size_t count, void* transfer, CommandRunState& state)
{
    CommandCursor cursor{commands, commands + count, static_cast<int32_t>(count)};
    state.cursor = &cursor;
    state.transfer = transfer;
    while (cursor.next != cursor.end)
    {
        const SerializationCommand* command = cursor.next;
        cursor.next = command + 1;
        cursor.remaining = static_cast<int32_t>(cursor.end - cursor.next);
        command->handler(*command, state);
    }
}
