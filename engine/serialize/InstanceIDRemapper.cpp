#include "engine/serialize/InstanceIDRemapper.h"
#include <algorithm>
#include <cstdlib>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"

InstanceIDRemapper::~InstanceIDRemapper()
{
    for (IdentityPage* page : m_IdentityPages)
    {
        if (page != nullptr)
            REDER_DELETE(page, kMemHashMap);
    }
}

SerializedObjectIdentifier* InstanceIDRemapper::FindIdentity(InstanceID id) const
{
    const uint32_t slot = uint32_t(id) >> 1;
    const uint32_t pageIndex = slot >> kIdentityPageShift;
    if (id <= 0 || pageIndex >= m_IdentityPages.size() || m_IdentityPages[pageIndex] == nullptr)
        return nullptr;
    SerializedObjectIdentifier& entry = m_IdentityPages[pageIndex]->entries[slot & ((1u << kIdentityPageShift) - 1)];
    return entry.serializedFileIndex != -1 ? &entry : nullptr;
}

void InstanceIDRemapper::SetIdentity(InstanceID id, const SerializedObjectIdentifier& identifier)
{
    const uint32_t slot = uint32_t(id) >> 1;
    const uint32_t pageIndex = slot >> kIdentityPageShift;
    if (pageIndex >= m_IdentityPages.size())
        m_IdentityPages.resize_initialized(pageIndex + 1, nullptr);
    IdentityPage*& page = m_IdentityPages[pageIndex];
    if (page == nullptr)
        page = REDER_NEW(IdentityPage, kMemHashMap)();
    SerializedObjectIdentifier& entry = page->entries[slot & ((1u << kIdentityPageShift) - 1)];
    if (entry.serializedFileIndex == -1)
        ++page->liveCount;
    entry = identifier;
}

void InstanceIDRemapper::ClearIdentity(InstanceID id)
{
    if (FindIdentity(id) == nullptr)
        return;
    const uint32_t slot = uint32_t(id) >> 1;
    IdentityPage*& page = m_IdentityPages[slot >> kIdentityPageShift];
    page->entries[slot & ((1u << kIdentityPageShift) - 1)] = SerializedObjectIdentifier();
    if (--page->liveCount == 0)
    {
        REDER_DELETE(page, kMemHashMap);
        page = nullptr;
    }
}

InstanceID* InstanceIDRemapper::FindLocal(FileIdentifiers& file, int64_t localIdentifier)
{
    if (localIdentifier >= 0 && uint64_t(localIdentifier) < file.dense.size())
    {
        InstanceID& id = file.dense[size_t(localIdentifier)];
        return id != 0 ? &id : nullptr;
    }
    auto found = file.sparse.find(localIdentifier);
    return found != file.sparse.end() ? &found->second : nullptr;
}

InstanceID InstanceIDRemapper::IdentifierToInstanceID(int32_t fileIndex, int64_t localIdentifier)
{
    if (fileIndex == -1)
        return 0;
    if (m_RangeFileIndex != -1 && fileIndex == m_RangeFileIndex)
        return InstanceID(uint32_t(m_RangeFirst) + 2u * uint32_t(localIdentifier));

    return FindOrAddLocal(m_Files[fileIndex], fileIndex, localIdentifier);
}

void InstanceIDRemapper::IdentifiersToInstanceIDs(int32_t fileIndex, const int64_t* localIdentifiers, InstanceID* ids, size_t count)
{
    if (fileIndex == -1 || (m_RangeFileIndex != -1 && fileIndex == m_RangeFileIndex) || count == 0)
    {
        for (size_t i = 0; i < count; ++i)
            ids[i] = IdentifierToInstanceID(fileIndex, localIdentifiers[i]);
        return;
    }
    FileIdentifiers& file = m_Files[fileIndex];
    for (size_t i = 0; i < count; ++i)
        ids[i] = FindOrAddLocal(file, fileIndex, localIdentifiers[i]);
}

InstanceID InstanceIDRemapper::FindOrAddLocal(FileIdentifiers& file, int32_t fileIndex, int64_t localIdentifier)
{
    if (InstanceID* found = FindLocal(file, localIdentifier))
        return *found;
    Reserve(2);
    InstanceID id = m_HighestInstanceID;
    if (localIdentifier >= 0 && uint64_t(localIdentifier) < file.dense.size())
        file.dense[size_t(localIdentifier)] = id;
    else
        file.sparse.insert(localIdentifier, id);
    SetIdentity(id, SerializedObjectIdentifier{fileIndex, localIdentifier});
    return id;
}

bool InstanceIDRemapper::InstanceIDToIdentifier(InstanceID id, SerializedObjectIdentifier& identifier) const
{
    if (m_RangeFileIndex != -1 && id >= m_RangeFirst && id <= m_RangeLast)
    {
        identifier = {m_RangeFileIndex, (id - m_RangeFirst) / 2};
        return true;
    }
    const SerializedObjectIdentifier* found = FindIdentity(id);
    if (found == nullptr)
    {
        identifier = {-1, 0};
        return false;
    }
    identifier = *found;
    return true;
}

void InstanceIDRemapper::ReserveForFile(int32_t fileIndex, int64_t largestLocalIdentifier, size_t count)
{
    FileIdentifiers& file = m_Files[fileIndex];
    // A table of 4-byte IDs beats hashing while at least one slot in eight is used.
    const bool dense = largestLocalIdentifier >= 0 && uint64_t(largestLocalIdentifier) < 8 * uint64_t(count) + 64;
    if (!dense)
    {
        file.sparse.reserve(file.sparse.size() + count);
        return;
    }
    const size_t previous = file.dense.size();
    if (size_t(largestLocalIdentifier) < previous)
        return;
    file.dense.resize_initialized(size_t(largestLocalIdentifier) + 1, 0);
    // Pairs hashed earlier whose local identifiers the table now covers move into it.
    for (auto i = file.sparse.begin(); i != file.sparse.end();)
    {
        if (i->first >= 0 && uint64_t(i->first) >= previous && uint64_t(i->first) < file.dense.size())
        {
            file.dense[size_t(i->first)] = i->second;
            i = file.sparse.erase(i);
        }
        else
            ++i;
    }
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
        ClearIdentity(removed[i]);
    m_Files.erase(fileIndex);
}

void InstanceIDRemapper::RemoveInstanceID(InstanceID id)
{
    const SerializedObjectIdentifier* identifier = FindIdentity(id);
    if (identifier == nullptr)
        return;
    auto file = m_Files.find(identifier->serializedFileIndex);
    if (file != m_Files.end())
    {
        if (InstanceID* local = FindLocal(file->second, identifier->localIdentifierInFile))
        {
            if (identifier->localIdentifierInFile >= 0 && uint64_t(identifier->localIdentifierInFile) < file->second.dense.size())
                *local = 0;
            else
                file->second.sparse.erase(identifier->localIdentifierInFile);
        }
    }
    ClearIdentity(id);
}

void InstanceIDRemapper::GetInstanceIDsOfFile(int32_t fileIndex, dynamic_array<InstanceID>& ids) const
{
    auto file = m_Files.find(fileIndex);
    if (file == m_Files.end())
        return;
    const dynamic_array<InstanceID>& dense = file->second.dense;
    dynamic_array<std::pair<int64_t, InstanceID>> sorted(kMemTempAlloc);
    sorted.reserve(file->second.sparse.size());
    for (const auto& [localIdentifier, id] : file->second.sparse)
        sorted.push_back({localIdentifier, id});
    std::sort(sorted.begin(), sorted.end());
    // Hashed local identifiers lie below the table (negative) or above it.
    auto above = std::lower_bound(sorted.begin(), sorted.end(), std::pair<int64_t, InstanceID>(0, 0));
    for (auto i = sorted.begin(); i != above; ++i)
        ids.push_back(i->second);
    for (InstanceID id : dense)
    {
        if (id != 0)
            ids.push_back(id);
    }
    for (auto i = above; i != sorted.end(); ++i)
        ids.push_back(i->second);
}
