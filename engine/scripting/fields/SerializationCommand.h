// Script objects have no hand-written transfer function: the fields of a managed script instance
// are transferred through a command queue, a flat array of commands built once per managed class
// and transfer kind from the runtime's reflection data, then run by a loop of indirect calls.
//
// Each transfer kind owns one command table: for every supported field type (a row) the handlers
// that transfer one value, an array of values or a fixed-size buffer, plus the handlers of
// callbacks, arrays, nested objects and arrays of nested objects.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"

struct ManagedClass;
struct ManagedField;
struct ManagedMethod;
struct MonoScriptCache;
namespace System
{
class Object;
class ArrayBase;
} // namespace System

// Transfer-kind identifiers.
enum SerializationKind : uint8_t
{
    kSerializationBinaryRead = 1,
    kSerializationBinaryWrite = 3,
    kSerializationTypeTreeRead = 5,
    kSerializationTypeTreeBuild = 6,
    kSerializationRemap = 7,
    kSerializationJsonWrite = 8,
    kSerializationJsonRead = 9,
};

// Low byte: the kind; high byte: options. Table lookups use the low byte, cache lookups both.
typedef uint16_t CommandQueueKey;
inline constexpr CommandQueueKey kCommandQueueReferencesOnly = 0x100;
inline constexpr CommandQueueKey kRemapCommandQueueKey = kSerializationRemap | kCommandQueueReferencesOnly;

// Meta flag of a fixed-size buffer command.
inline constexpr uint32_t kMetaFixedBuffer = 0x8000000;

struct SerializationCommand;
struct CommandRunState;
typedef void (*SerializationCommandHandler)(const SerializationCommand& command, CommandRunState& state);

struct SerializationTypeEntry
{
    ManagedClass* klass;
    SerializationCommandHandler single;
    SerializationCommandHandler array;
    SerializationCommandHandler fixedBuffer;
    uint32_t metaFlags;
    bool referencesRelevant;
    // Bytes of a value the single handler copies as they are, with nothing stored after them
    // (0: any other row): runs of such fields lying back to back are copied at once.
    int32_t plainBytes;
};

struct SerializationCommandTable
{
    dynamic_array<SerializationTypeEntry> entries;
    SerializationCommandHandler callback;
    SerializationCommandHandler array;
    SerializationCommandHandler nestedObject;
    SerializationCommandHandler objectArrayElement;
    // RederEngine.Object and every class derived from it.
    SerializationTypeEntry reference;

    SerializationCommandTable();
    // The entry for a field's class (enums by their underlying type); null when none. A 64-bit
    // enum logs an error and gets none.
    const SerializationTypeEntry* FindEntry(ManagedClass* klass, ManagedField* field) const;
};

struct SerializationCommand
{
    SerializationCommandHandler handler;
    ManagedField* field;
    const char* fieldName;
    // The name the field was stored under before a rename (FormerlySerializedAsAttribute), or
    // null; type-tree reads look it up when the stored data lacks fieldName.
    const char* formerName;
    const char* typeName;
    ManagedClass* fieldClass;
    int32_t typeCode;
    int32_t fieldOffset;
    uint32_t metaFlags;
    ManagedClass* valueClass;
    int32_t valueTypeCode;
    const char* elementClassName;
    SerializationCommandHandler elementHandler;
    int32_t nestedCount;
    // An array command of a List`1 field: the offset of the list's item array field, found once
    // when the queue is built; 0 for a plain array (no field sits under the object header).
    int32_t listItemsOffset;
    bool isValueType;
    ManagedMethod* callbackMethod;
    bool beforeSerialize;
    bool afterDeserialize;
    int32_t plainBytes; // the row's plainBytes for a single value, else 0
    // The first command of a run of plain fields lying back to back in memory and in the stream
    // copies the run's bytes at once and skips the runCount commands after it (0: no run).
    int32_t runBytes;
    int32_t runCount;
};

struct CommandCursor
{
    const SerializationCommand* next;
    const SerializationCommand* end;
    int32_t remaining;
};

// A managed array field being read or written: the array, or null with length -1.
struct ManagedArrayRef
{
    System::ArrayBase* array;
    int32_t length; // -1: no array
};

struct CommandRunState
{
    bool addressesObject;
    uint8_t* data;   // the managed object, or the object or array holding an inline value
    ManagedClass* klass;
    int32_t baseOffset; // -1 when addressing an object
    CommandCursor* cursor;
    void* transfer;
    ManagedArrayRef* arrayView;

    uint8_t* FieldAddress(int32_t fieldOffset) const
    {
        return addressesObject ? data + fieldOffset : data + baseOffset + fieldOffset - 16;
    }
    template<class T>
    T& GetTransfer() const { return *static_cast<T*>(transfer); }
};

struct SerializationCommandQueue
{
    dynamic_array<SerializationCommand> commands;
    bool depthReported;

    SerializationCommandQueue();
};

// One per managed script class: the queues of up to nine keys.
struct SerializationCommandCache
{
    static constexpr int32_t kSlotCount = 9;
    struct Slot
    {
        CommandQueueKey key;
        dynamic_array<SerializationCommand> commands;
    };
    int32_t count;
    Slot slots[kSlotCount];

    SerializationCommandCache();
    // The commands of the slot whose key equals key in both bytes; null when none.
    const dynamic_array<SerializationCommand>* Find(CommandQueueKey key) const;
};

struct CommandBuildContext
{
    ManagedClass* klass;
    ManagedClass* rootClass;
    CommandQueueKey key;
    int32_t depth;
    const SerializationCommandTable* table;
};

struct SerializedFieldInfo
{
    ManagedField* field;
    ManagedClass* fieldClass;
    int32_t typeCode;
    uint16_t attributes;
    const char* name;
    CommandQueueKey key;
    uint32_t metaFlags;
    int32_t depth;
    // The field whose nested object holds this one; null for the transferred object's own fields
    // and in base-class passes.
    const SerializedFieldInfo* enclosing;
};

// --- Registry of tables (indexed by kind).
SerializationCommandTable* GetSerializationCommandTable(CommandQueueKey key);
void SetSerializationCommandTable(uint8_t kind, SerializationCommandTable* table);
// Called once the script assemblies are loaded: builds and registers kinds 1, 3, 6, 7 and 5.
void RegisterBuiltinSerializationCommandTables();
// Frees every registered table (start-up of a new domain, shut-down).
void CleanupSerializationCommandTables();

// --- Extra builders, called when a class's cache is created (the JSON module's keys).
typedef void (*SerializationCommandBuilder)(ManagedClass* klass, SerializationCommandCache& cache, bool& reported);
void RegisterSerializationCommandBuilder(SerializationCommandBuilder builder);
bool UnregisterSerializationCommandBuilder(SerializationCommandBuilder builder);
// Builds the key's queue for the class into the cache's next slot. False without a table, and
// (with an error) when the cache's nine slots are taken.
bool BuildCachedCommandQueue(CommandQueueKey key, const SerializationCommandTable* table, ManagedClass* klass, SerializationCommandCache& cache,
                             bool& reported);

// --- Building and running.
void BuildClassCommands(const CommandBuildContext& context, SerializationCommandQueue& queue, bool baseClassPass,
                        const SerializedFieldInfo* enclosing);
void RunCommandQueue(const SerializationCommand* commands, size_t count, void* transfer, CommandRunState& state);

// --- A class's cache, published once in its MonoScriptCache.
SerializationCommandCache* CreateSerializationCommandCache(ManagedClass* klass, bool& reported);
// Frees a cache (null does nothing); the MonoScriptCache's release calls it.
void DestroySerializationCommandCache(void* cache);
// Creates the class's cache on first use (the loser of a race destroys its copy) and answers the
// key's commands; null for a null script cache or when the class has no queue for the key.
const dynamic_array<SerializationCommand>* GetCachedCommandQueue(MonoScriptCache* scriptCache, CommandQueueKey key);
