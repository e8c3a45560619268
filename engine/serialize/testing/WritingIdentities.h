// While engine objects are written into one serialized file, their references are stored by the
// identifiers this answers. It stands in for the persistent manager for its lifetime (the previous
// one comes back after) and never loads anything.
#pragma once
#include <map>
#include "engine/objects/PersistentManagerInterface.h"

class WritingIdentities : public IPersistentManager
{
public:
    // The file's own objects by instance ID; anything else is stored as null unless a derived
    // class answers it.
    explicit WritingIdentities(std::map<InstanceID, int64_t> localIDs);
    ~WritingIdentities() override;
    WritingIdentities(const WritingIdentities&) = delete;
    WritingIdentities& operator=(const WritingIdentities&) = delete;

    void InstanceIDToSerializedObjectIdentifier(InstanceID id, int32_t& fileIndex, int64_t& localID) override;

    Object* LoadObject(InstanceID) override { return nullptr; }
    void MakeObjectUnpersistent(InstanceID, bool) override {}
    Object* FindObjectBeingLoaded(InstanceID) override { return nullptr; }
    Object* FindOrLoadObjectLocked(InstanceID) override { return nullptr; }
    bool IsObjectLoadable(InstanceID) override { return false; }
    InstanceID SerializedObjectIdentifierToInstanceID(int32_t, int64_t) override { return 0; }
    InstanceID GetInstanceIDFromPathAndLocalID(const char*, int64_t) override { return 0; }
    void LoadObjects(const InstanceID*, size_t) override {}
    bool LoadFileCompletely(const char*) override { return true; }

private:
    std::map<InstanceID, int64_t> m_LocalIDs;
    IPersistentManager* m_Previous;
};
