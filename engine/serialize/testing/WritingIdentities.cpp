#include "engine/serialize/testing/WritingIdentities.h"

WritingIdentities::WritingIdentities(std::map<InstanceID, int64_t> localIDs)
    : m_LocalIDs(std::move(localIDs)), m_Previous(GetPersistentManagerInterface())
{
    SetPersistentManagerInterface(this);
}

WritingIdentities::~WritingIdentities()
{
    SetPersistentManagerInterface(m_Previous);
}

void WritingIdentities::InstanceIDToSerializedObjectIdentifier(InstanceID id, int32_t& fileIndex, int64_t& localID)
{
    auto found = m_LocalIDs.find(id);
    fileIndex = 0;
    localID = found != m_LocalIDs.end() ? found->second : 0;
}
