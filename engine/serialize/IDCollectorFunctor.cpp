#include "engine/serialize/IDCollectorFunctor.h"
#include "engine/objects/Object.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TransferDeclare.h"

int32_t IDCollectorFunctor::MapInstanceID(int32_t instanceID, uint32_t metaFlags)
{
    if ((metaFlags & kMetaStrongReference) == 0 || instanceID == 0)
        return instanceID;
    Object* object = ResolveInstanceID(instanceID);
    if (object == nullptr || !m_IDs.insert(instanceID).second)
        return instanceID;
    m_Pending.push_back(object);
    if (m_Walking)
        return instanceID;

    m_Walking = true;
    while (!m_Pending.empty())
    {
        Object* next = m_Pending.back();
        m_Pending.pop_back();
        PPtrRemapTransfer transfer(0, false);
        transfer.SetFunctor(this);
        next->RemapReferences(transfer);
    }
    m_Walking = false;
    return instanceID;
}

void CollectReferencedObjects(Object& object, std::set<int32_t>& ids)
{
    IDCollectorFunctor collector(ids);
    collector.MapInstanceID(object.GetInstanceID(), kMetaStrongReference);
}
