// A persistent manager over objects that "files" describe in memory: each stored object has a
// path, a local ID, a class and a positive instance ID. Installed for its lifetime.
#pragma once
#include <string>
#include <vector>
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/PersistentManagerInterface.h"

class FakePersistentManager : public IPersistentManager
{
public:
    struct StoredObject
    {
        std::string path;
        int64_t localID;
        const TypeRecord* type;
        InstanceID id;
    };

    FakePersistentManager() { SetPersistentManagerInterface(this); }
    ~FakePersistentManager() override { SetPersistentManagerInterface(nullptr); }

    // "path" is the file being read when references are converted.
    InstanceID Store(const std::string& path, int64_t localID, const TypeRecord* type)
    {
        m_NextID += 2;
        stored.push_back(StoredObject{path, localID, type, m_NextID});
        return m_NextID;
    }

    Object* LoadObject(InstanceID id) override
    {
        const StoredObject* entry = Find(id);
        if (entry == nullptr || entry->type == nullptr)
            return nullptr;
        Object* object = ProduceObject(TypeOf<Object>(), entry->type, id, kMemBaseObject, kCreateObjectDefault);
        if (object == nullptr)
            return nullptr;
        SetIsPersistent(object, true);
        object->AwakeAfterLoad(kAwakeAfterLoad);
        ++loadCount;
        return object;
    }
    void MakeObjectUnpersistent(InstanceID id, bool complete) override { unpersisted.push_back({id, complete}); }
    Object* FindObjectBeingLoaded(InstanceID) override { return nullptr; }
    Object* FindOrLoadObjectLocked(InstanceID id) override { return ResolveInstanceID(id); }
    bool IsObjectLoadable(InstanceID id) override
    {
        const StoredObject* entry = Find(id);
        return entry != nullptr && entry->type != nullptr && !entry->type->isAbstract;
    }
    void InstanceIDToSerializedObjectIdentifier(InstanceID id, int32_t& fileIndex, int64_t& localID) override
    {
        const StoredObject* entry = Find(id);
        fileIndex = 0;
        localID = entry != nullptr ? entry->localID : 0;
    }
    InstanceID SerializedObjectIdentifierToInstanceID(int32_t fileID, int64_t pathID) override
    {
        if (fileID != 0 || pathID == 0)
            return 0;
        return GetInstanceIDFromPathAndLocalID(currentPath.c_str(), pathID);
    }
    InstanceID GetInstanceIDFromPathAndLocalID(const char* path, int64_t localID) override
    {
        for (const StoredObject& entry : stored)
            if (entry.path == path && entry.localID == localID)
                return entry.id;
        return 0;
    }
    void LoadObjects(const InstanceID* ids, size_t count) override { loadedLists.emplace_back(ids, ids + count); }
    bool LoadFileCompletely(const char* path) override
    {
        completedFiles.push_back(path);
        return failFileLoads;
    }

    struct Unpersisted
    {
        InstanceID id;
        bool complete;
    };
    std::vector<StoredObject> stored;
    std::vector<Unpersisted> unpersisted;
    std::vector<std::vector<InstanceID>> loadedLists;
    std::vector<std::string> completedFiles;
    std::string currentPath = "file";
    bool failFileLoads = false;
    int loadCount = 0;

private:
    const StoredObject* Find(InstanceID id) const
    {
        for (const StoredObject& entry : stored)
            if (entry.id == id)
                return &entry;
        return nullptr;
    }

    InstanceID m_NextID = 0;
};
