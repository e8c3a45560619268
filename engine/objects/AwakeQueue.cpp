#include "engine/objects/AwakeQueue.h"
#include "engine/objects/ObjectRegistry.h"

void AwakeQueue::AwakeFromLoad(AwakeMode mode)
{
    for (InstanceID id : m_Objects)
        if (IsRegisteredInstanceID(id))
            ResolveInstanceID(id)->AwakeAfterLoad(mode);
}
