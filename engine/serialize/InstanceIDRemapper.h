// The two-way map between instance IDs of objects tied to files and their stored identity
// (global file index, local identifier). IDs are even and handed out in increasing order; a
// whole file can instead get one preallocated range where ID = first + 2 x local identifier.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/containers/HashMap.h"

typedef int32_t InstanceID;

struct SerializedObjectIdentifier
{
    int32_t serializedFileIndex = -1;
    int64_t localIdentifierInFile = 0;

    bool operator<(const SerializedObjectIdentifier& other) const
    {
        if (serializedFileIndex != other.serializedFileIndex)
            return serializedFileIndex < other.serializedFileIndex;
        return localIdentifierInFile < other.localIdentifierInFile;
    }
    bool operator==(const SerializedObjectIdentifier& other) const = default;
};

class InstanceIDRemapper
{
public:
    // File index -1 gives 0; a new pair gets the next free even ID.
    InstanceID IdentifierToInstanceID(int32_t fileIndex, int64_t localIdentifier);
    // False (and (-1, 0)) for an ID with no stored identity.
    bool InstanceIDToIdentifier(InstanceID id, SerializedObjectIdentifier& identifier) const;
    // Room for count more pairs of the file, so a whole-file load does not regrow the maps.
    void ReserveForFile(int32_t fileIndex, size_t count);
    // Hands out n more IDs; running past the int32 range ends the process.
    void Reserve(int32_t n);
    // Starts a range for the file covering local identifiers [0, largest]. Refused (false, nothing
    // reserved) when a local identifier is negative or first + 2 x largest would not fit an ID.
    bool BeginPreallocatedRange(int32_t fileIndex, int64_t smallestLocalIdentifier, int64_t largestLocalIdentifier, InstanceID& first);
    void EndPreallocatedRange();
    // Forgets every pair of the file and appends their IDs to removed.
    void RemoveFile(int32_t fileIndex, dynamic_array<InstanceID>& removed);
    void RemoveInstanceID(InstanceID id);
    // Appends the IDs mapped to identities of the file (not those of an active range), in the
    // order of their local identifiers.
    void GetInstanceIDsOfFile(int32_t fileIndex, dynamic_array<InstanceID>& ids) const;

    InstanceID GetHighestInstanceID() const { return m_HighestInstanceID; }

private:
    // Hash maps: a load asks once or twice per object, and tree maps cost a node each.
    using LocalIdentifierMap = core::hash_map<int64_t, InstanceID>;
    core::hash_map<int32_t, LocalIdentifierMap> m_FileToLocalIdentifiers;
    core::hash_map<InstanceID, SerializedObjectIdentifier> m_InstanceIDToIdentifier;
    InstanceID m_HighestInstanceID = 0;
    InstanceID m_RangeFirst = 0;
    InstanceID m_RangeLast = 0;
    int32_t m_RangeFileIndex = -1;
};
