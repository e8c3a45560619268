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
    InstanceIDRemapper() = default;
    ~InstanceIDRemapper();
    InstanceIDRemapper(const InstanceIDRemapper&) = delete;
    InstanceIDRemapper& operator=(const InstanceIDRemapper&) = delete;

    // File index -1 gives 0; a new pair gets the next free even ID.
    InstanceID IdentifierToInstanceID(int32_t fileIndex, int64_t localIdentifier);
    // The same for many local identifiers of one file, its tables found once.
    void IdentifiersToInstanceIDs(int32_t fileIndex, const int64_t* localIdentifiers, InstanceID* ids, size_t count);
    // False (and (-1, 0)) for an ID with no stored identity.
    bool InstanceIDToIdentifier(InstanceID id, SerializedObjectIdentifier& identifier) const;
    // Room for count more pairs of the file whose local identifiers run up to largest, so a
    // whole-file load does not regrow the maps.
    void ReserveForFile(int32_t fileIndex, int64_t largestLocalIdentifier, size_t count);
    // Hands out n more IDs (n even, so IDs stay even); running past the int32 range ends the process.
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
    // A load asks once or twice per object. Files our tools write number their objects 1, 2, 3
    // ...: those local identifiers index a table; the rest are hashed.
    struct FileIdentifiers
    {
        dynamic_array<InstanceID> dense{kMemHashMap}; // by local identifier; 0: none
        core::hash_map<int64_t, InstanceID> sparse;   // local identifiers outside dense
    };
    // IDs are handed out one after the other, so their identities sit in a table indexed by
    // ID / 2, in pages made when first written and freed when emptied.
    static constexpr uint32_t kIdentityPageShift = 10;
    struct IdentityPage
    {
        SerializedObjectIdentifier entries[1u << kIdentityPageShift]; // file index -1: none
        uint32_t liveCount = 0;
    };
    SerializedObjectIdentifier* FindIdentity(InstanceID id) const;
    void SetIdentity(InstanceID id, const SerializedObjectIdentifier& identifier);
    void ClearIdentity(InstanceID id);
    static InstanceID* FindLocal(FileIdentifiers& file, int64_t localIdentifier);
    InstanceID FindOrAddLocal(FileIdentifiers& file, int32_t fileIndex, int64_t localIdentifier);

    core::hash_map<int32_t, FileIdentifiers> m_Files;
    dynamic_array<IdentityPage*> m_IdentityPages{kMemHashMap};
    InstanceID m_HighestInstanceID = 0;
    InstanceID m_RangeFirst = 0;
    InstanceID m_RangeLast = 0;
    int32_t m_RangeFileIndex = -1;
};
