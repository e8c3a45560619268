#include "engine/objects/ManagedObjectHandle.h"

static const ManagedObjectBridge* s_Bridge = nullptr;

void SetManagedObjectBridge(const ManagedObjectBridge* bridge)
{
    s_Bridge = bridge;
}

const ManagedObjectBridge* GetManagedObjectBridge()
{
    return s_Bridge;
}
