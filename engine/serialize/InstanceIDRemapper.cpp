#include "engine/serialize/InstanceIDRemapper.h"
#include <algorithm>
#include <cstdlib>
#include "engine/core/logging/LogAssert.h"

InstanceID InstanceIDRemapper::IdentifierToInstanceID(int32_t fileIndex, int64_t localIdentifier)
{
    if (fileIndex == -1)
        return 0;
    if (m_RangeFileIndex != -1 && fileIndex == m_RangeFileIndex)
        return InstanceID(uint32_t(m_RangeFirst) + 2u * uint32_t(localIdentifier));

    LocalIdentifierMap& locals = m_FileToLocalIdentifiers[fileIndex];
    auto found = locals.find(localIdentifier);
    if (found != locals.end())
        return found->second;
    Reserve(2);
    InstanceID id = m_HighestInstanceID;
    locals.insert(localIdentifier, id);
    m_InstanceIDToIdentifier.insert(id, SerializedObjectIdentifier{fileIndex, localIdentifier});
    return id;
}

bool InstanceIDRemapper::InstanceIDToIdentifier(InstanceID id, SerializedObjectIdentifier& identifier) const
{
    if (m_RangeFileIndex != -1 && id >= m_RangeFirst && id <= m_RangeLast)
    {
        identifier = {m_RangeFileIndex, (id - m_RangeFirst) / 2};
        return true;
    }
    auto found = m_InstanceIDToIdentifier.find(id);
    if (found == m_InstanceIDToIdentifier.end())
    {
        identifier = {-1, 0};
        return false;
    }
    identifier = found->second;
    return true;
}

void InstanceIDRemapper::ReserveForFile(int32_t fileIndex, size_t count)
{
    LocalIdentifierMap& locals = m_FileToLocalIdentifiers[fileIndex];
    locals.reserve(locals.size() + count);
    m_InstanceIDToIdentifier.reserve(m_InstanceIDToIdentifier.size() + count);
}

void InstanceIDRemapper::Reserve(int32_t n)
{
    if (0x7FFFFFFF - m_HighestInstanceID < n)
    {
        ErrorString("The highest instance ID in the Remapper has overflown. The application will now exit.");
        std::abort();
    }
    m_HighestInstanceID += n;
}

bool InstanceIDRemapper::BeginPreallocatedRange(int32_t fileIndex, int64_t smallestLocalIdentifier, int64_t largestLocalIdentifier, InstanceID& first)
{
    // The range starts after two more IDs; every ID in it must stay a positive int32.
    const int64_t rangeFirst = int64_t(m_HighestInstanceID) + 2;
    if (smallestLocalIdentifier < 0 || rangeFirst > 0x7FFFFFFF || largestLocalIdentifier > (0x7FFFFFFF - rangeFirst) / 2)
        return false;
    Reserve(2);
    m_RangeFirst = m_HighestInstanceID;
    Reserve(int32_t(2 * largestLocalIdentifier));
    m_RangeLast = m_HighestInstanceID;
    m_RangeFileIndex = fileIndex;
    first = m_RangeFirst;
    return true;
}

void InstanceIDRemapper::EndPreallocatedRange()
{
    m_RangeFirst = 0;
    m_RangeLast = 0;
    m_RangeFileIndex = -1;
}

void InstanceIDRemapper::RemoveFile(int32_t fileIndex, dynamic_array<InstanceID>& removed)
{
    size_t first = removed.size();
    GetInstanceIDsOfFile(fileIndex, removed);
    for (size_t i = first; i < removed.size(); ++i)
        m_InstanceIDToIdentifier.erase(removed[i]);
    m_FileToLocalIdentifiers.erase(fileIndex);
}

void InstanceIDRemapper::RemoveInstanceID(InstanceID id)
{
    auto found = m_InstanceIDToIdentifier.find(id);
    if (found == m_InstanceIDToIdentifier.end())
        return;
    auto locals = m_FileToLocalIdentifiers.find(found->second.serializedFileIndex);
    if (locals != m_FileToLocalIdentifiers.end())
        locals->second.erase(found->second.localIdentifierInFile);
    m_InstanceIDToIdentifier.erase(found);
}

void InstanceIDRemapper::GetInstanceIDsOfFile(int32_t fileIndex, dynamic_array<InstanceID>& ids) const
{
    auto locals = m_FileToLocalIdentifiers.find(fileIndex);
    if (locals == m_FileToLocalIdentifiers.end())
        return;
    dynamic_array<std::pair<int64_t, InstanceID>> sorted(kMemTempAlloc);
    sorted.reserve(locals->second.size());
    for (const auto& [localIdentifier, id] : locals->second)
        sorted.push_back({localIdentifier, id});
    std::sort(sorted.begin(), sorted.end());
    for (const auto& entry : sorted)
        ids.push_back(entry.second);
}
