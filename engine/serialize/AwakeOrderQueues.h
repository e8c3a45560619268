// Objects that arrive together (a loaded file, the integrated activation queue) have their
// after-load operation called in a fixed order of classes: managers, game objects, transforms,
// textures, shaders, materials ... then components and script hosts last.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/Object.h"

inline constexpr int32_t kAwakeOrderQueueCount = 21;

// The queue of a class: 0 to 20.
int32_t GetAwakeOrderQueue(const TypeRecord* type);

class AwakeOrderQueues
{
public:
    explicit AwakeOrderQueues(MemLabelId label);

    void Add(Object& object);
    // Sets each object's runtime type bits and enters its ID in the global object map.
    void RegisterQueuedObjects();
    // Every queue in order, each sorted by instance ID, with the mode.
    void AwakeAll(AwakeMode mode);
    size_t GetCount() const;

private:
    struct Entry
    {
        Object* object;
        InstanceID instanceID;
        const TypeRecord* type;
    };
    void AwakeQueue(int32_t index, AwakeMode mode);

    dynamic_array<Entry> m_Queues[kAwakeOrderQueueCount];
};
