// Objects gathered to be awakened together. They awake in the order they were added; one that
// was destroyed in the meantime is skipped.
#pragma once
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/Object.h"

class AwakeQueue
{
public:
    void Add(Object& object) { m_Objects.push_back(object.GetInstanceID()); }
    void AwakeFromLoad(AwakeMode mode);
    size_t GetCount() const { return m_Objects.size(); }

private:
    dynamic_array<InstanceID> m_Objects{kMemTempAlloc};
};
