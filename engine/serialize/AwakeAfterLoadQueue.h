// Objects that arrive together (a loaded file, the integrated activation queue) have their
// after-load operation called in a fixed order of classes: managers, game objects, transforms,
// textures, shaders, materials ... then components and script hosts last.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/Object.h"

inline constexpr int32_t kAwakeOrderQueueCount = 21;
// The table's answer for a class it holds no queue for.
inline constexpr int32_t kAwakeQueueNotAssigned = 21;

// The class order table: by runtime type index, a class's awake queue and its default execution
// order. It is made at engine start with the classes that have a queue of their own and freed at
// shut-down; a use without a table makes one. When the classes are numbered anew, the table moves
// its entries to their classes' new indices before answering.
void CreateTypeAwakeOrderTable();
void DestroyTypeAwakeOrderTable();
// Ignored for a class without a runtime type index.
void SetTypeAwakeQueueAndOrder(const TypeRecord* type, int32_t queue, int32_t order);
// kAwakeQueueNotAssigned, and order 0, for a class without an entry.
int32_t GetTypeAwakeQueue(const TypeRecord* type);
int32_t GetTypeExecutionOrder(const TypeRecord* type);

// The queue of a class: 0 to 20; the table's entry, else the class's kind decides.
int32_t GetAwakeOrderQueue(const TypeRecord* type);

// The execution order of a script-backed object's script: false for an object without a script,
// which then takes its class's order from the table. The scripting side installs it; null uninstalls.
typedef bool (*ScriptExecutionOrderCallback)(const Object& object, int32_t& order);
void SetScriptExecutionOrderCallback(ScriptExecutionOrderCallback callback);

class AwakeAfterLoadQueue
{
public:
    explicit AwakeAfterLoadQueue(MemLabelId label);

    void Add(Object& object);
    // The same with the ID the caller knows; under the global object lock the object is also
    // registered (as RegisterQueuedObjects does), while its record is at hand.
    void AddAndRegister(Object& object, InstanceID id);
    // After the last AddAndRegister: every queued object is registered.
    void EndRegistering();
    // Room for count more entries in each queue that holds objects (1 to 20).
    void Reserve(size_t count);
    // Sets each object's runtime type bits and enters its ID in the global object map.
    void RegisterQueuedObjects();
    // Repairs what the loaded objects say of each other (Object::CheckConsistency), before any
    // hierarchy is built or anything awakes: components first, so that a component naming a
    // GameObject that does not list it is listed before that GameObject checks its list.
    void CheckConsistency();
    // The loading path: every queue in order, each sorted by instance ID, with the mode. With
    // the after-load mode every GameObject's cached activity is forgotten before the calls.
    void AwakeAll(AwakeMode mode);
    // Instantiated copies: every queue in order, each in the order of adding, except script hosts
    // by execution order and then creation (copies get decreasing negative IDs).
    void AwakeAllForInstantiation(AwakeMode mode);
    // Builds the hierarchy of each transform in queue 2 that has none yet.
    void BuildTransformHierarchies();
    size_t GetCount() const;

private:
    struct Entry
    {
        Object* object;
        InstanceID instanceID;
        const TypeRecord* type;
    };
    void SortByInstanceID(int32_t index);
    // The entry's ID is still registered (an earlier call may destroy what a later entry names).
    bool IsStillRegistered(const Entry& entry);
    void SortByExecutionOrder(int32_t index);
    void CallAwake(int32_t index, AwakeMode mode);

    dynamic_array<Entry> m_Queues[kAwakeOrderQueueCount];
    // A file stores runs of objects of one class, and finding a class's queue asks the registry
    // for several classes by name: the last answer is kept.
    const TypeRecord* m_LastType = nullptr;
    int32_t m_LastQueue = 0;
    // Set once every queued object was registered; cleared when any object leaves the registry
    // after that (the count seen then).
    bool m_AllRegistered = false;
    uint64_t m_RemovalsSeen = 0;
};
