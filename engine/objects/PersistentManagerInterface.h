// What the object model asks of the persistent manager, which knows the serialized files and the
// file identity of every persistent object. The serialization library installs its manager;
// without one no object can be loaded and no ID has a file identity.
#pragma once
#include <cstddef>
#include <cstdint>

class Object;
typedef int32_t InstanceID;

class IPersistentManager
{
public:
    virtual ~IPersistentManager() = default;

    // Reads, registers and awakes the object an ID > 0 stands for; null when unknown or unreadable.
    virtual Object* LoadObject(InstanceID id) = 0;
    // Forgets the ID's file identity (complete: all remaining bookkeeping too); an ID whose live
    // object is not persistent is left alone.
    virtual void MakeObjectUnpersistent(InstanceID id, bool complete) = 0;
    // The object that the loading thread produced for the ID and has not handed over yet.
    virtual Object* FindObjectBeingLoaded(InstanceID id) = 0;
    // Looks the ID up under the object mutex and loads it when absent.
    virtual Object* FindOrLoadObjectLocked(InstanceID id) = 0;
    virtual bool IsObjectLoadable(InstanceID id) = 0;
    // (0, 0) when the ID is 0 or has no file identity.
    virtual void InstanceIDToSerializedObjectIdentifier(InstanceID id, int32_t& fileIndex, int64_t& localID) = 0;
    // For the file being read: a path ID of 0, or a file ID missing from its external list, gives 0.
    virtual InstanceID SerializedObjectIdentifierToInstanceID(int32_t fileID, int64_t pathID) = 0;
    virtual InstanceID GetInstanceIDFromPathAndLocalID(const char* path, int64_t localID) = 0;
    virtual void LoadObjects(const InstanceID* ids, size_t count) = 0;
    // Loads every object of the file that is not loaded yet; true on failure.
    virtual bool LoadFileCompletely(const char* path) = 0;
};

// Null removes the manager.
void SetPersistentManagerInterface(IPersistentManager* manager);
IPersistentManager* GetPersistentManagerInterface();
