#include "tools/bundle/BundleWriter.h"
#include <algorithm>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>
#include "engine/files/archive/ArchiveFormat.h"
#include "engine/files/archive/ArchiveStorageWriter.h"
#include "engine/files/archive/Compression.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/PersistentManagerInterface.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/PlayerSettings.h"
#include "engine/player/scenes/PreloadData.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/testing/SerializedFileBuilder.h"
#include "tools/bundle/BundleDescription.h"

namespace fs = std::filesystem;

namespace
{
struct StoredObject
{
    Object* object;
    int64_t localID;
};

struct OutputFile
{
    std::string name;
    std::vector<uint8_t> bytes;
};

// While one file is written, references between its objects are stored as their local IDs in
// that file; references to anything else are stored as null.
class FileIdentities final : public IPersistentManager
{
public:
    explicit FileIdentities(const std::vector<StoredObject>& objects) : m_Previous(GetPersistentManagerInterface())
    {
        for (const StoredObject& stored : objects)
            m_LocalIDs[stored.object->GetInstanceID()] = stored.localID;
        SetPersistentManagerInterface(this);
    }
    ~FileIdentities() override { SetPersistentManagerInterface(m_Previous); }
    FileIdentities(const FileIdentities&) = delete;
    FileIdentities& operator=(const FileIdentities&) = delete;

    void InstanceIDToSerializedObjectIdentifier(InstanceID id, int32_t& fileIndex, int64_t& localID) override
    {
        auto found = m_LocalIDs.find(id);
        fileIndex = 0;
        localID = found != m_LocalIDs.end() ? found->second : 0;
    }

    // Nothing is ever loaded while writing.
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
    IPersistentManager* m_Previous;
    std::map<InstanceID, int64_t> m_LocalIDs;
};

std::vector<uint8_t> SerializeFile(const std::vector<StoredObject>& objects)
{
    FileIdentities identities(objects);
    SerializedFileBuilder builder;
    for (const StoredObject& stored : objects)
        builder.AddObject(*stored.object, stored.localID);
    dynamic_array<uint8_t> bytes = builder.Build();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void ConfigureManager(Object& manager, const BundleDescription& description)
{
    if (PlayerSettings* settings = dynamic_cast<PlayerSettings*>(&manager))
    {
        settings->companyName = description.companyName.c_str();
        settings->productName = description.productName.c_str();
    }
    else if (BuildSettings* build = dynamic_cast<BuildSettings*>(&manager))
    {
        build->scenes.clear();
        for (const BundleScene& scene : description.scenes)
            build->scenes.push_back(core::string(scene.path.c_str()));
        build->version = description.buildVersion.c_str();
    }
}

// A manager class without a stored form of its own (the delayed calls) transfers as its base
// class and is made at run time, never loaded.
bool HasStoredForm(Object& object)
{
    TypeTree tree;
    BuildRunningTypeTree(object, tree, kTransferSerializedFile);
    return std::strcmp(tree.Root().TypeName(), object.GetType()->className) == 0;
}

// Every global manager slot with a stored form whose class the player registers, each at local
// ID slot + 1.
std::vector<StoredObject> MakeGlobalManagers(const BundleDescription& description)
{
    std::vector<StoredObject> managers;
    for (int32_t slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        const TypeRecord* type = GetGameManagerTable().types[slot];
        if (type == nullptr || type->isAbstract)
            continue;
        const auto& leftOut = description.leftOutManagers;
        if (std::find(leftOut.begin(), leftOut.end(), type->className) != leftOut.end())
            continue;
        Object* manager = ProduceObject(type, type, 0, kMemManager, kCreateObjectDefault);
        if (manager == nullptr)
            continue;
        if (!HasStoredForm(*manager))
        {
            DestroyObject(manager);
            continue;
        }
        manager->ResetToDefaults();
        ConfigureManager(*manager, description);
        managers.push_back(StoredObject{manager, slot + 1});
    }
    return managers;
}

// GameObjects with their Transforms: object i is local ID 2i + 1, its Transform 2i + 2.
std::vector<StoredObject> MakeSceneObjects(const BundleScene& scene)
{
    std::vector<StoredObject> stored;
    std::vector<Transform*> transforms;
    for (const BundleObject& description : scene.objects)
    {
        GameObject* gameObject = CreateGameObject(description.name.c_str(), {"Transform"});
        Transform* transform = gameObject->GetTransform();
        if (description.parent >= 0)
            transform->SetParent(transforms[size_t(description.parent)], false);
        transform->SetLocalPosition(Vector3f(description.position[0], description.position[1], description.position[2]));
        transforms.push_back(transform);
        int64_t localID = int64_t(stored.size()) + 1;
        stored.push_back(StoredObject{gameObject, localID});
        stored.push_back(StoredObject{transform, localID + 1});
    }
    return stored;
}

// A file's preload table, local ID 1; nothing to preload.
std::vector<StoredObject> MakePreloadTable()
{
    return {StoredObject{NewObject<PreloadData>(), 1}};
}

// A GameObject takes its components and children along, so each object is looked up by its ID
// before it is destroyed.
void DestroyObjects(const std::vector<StoredObject>& objects)
{
    std::vector<InstanceID> ids;
    for (const StoredObject& stored : objects)
        ids.push_back(stored.object->GetInstanceID());
    for (InstanceID id : ids)
    {
        if (!IsRegisteredInstanceID(id))
            continue;
        Object* object = ResolveInstanceID(id);
        if (dynamic_cast<GameObject*>(object) != nullptr)
            DestroyObjectHighLevel(object);
        else if (dynamic_cast<Reder::Component*>(object) == nullptr)
            DestroyObject(object);
    }
}

bool IsOurFile(const std::string& name)
{
    if (name == "boot.config" || name == "globalgamemanagers" || name == "globalgamemanagers.assets" || name == "data.reder3d")
        return true;
    auto numbered = [&name](const std::string& prefix, const std::string& suffix) {
        if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            return false;
        return std::all_of(name.begin() + prefix.size(), name.end() - suffix.size(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return numbered("level", "") || numbered("sharedassets", ".assets");
}

bool RemoveOurFiles(const fs::path& dataFolder, std::string& error)
{
    std::error_code code;
    for (const fs::directory_entry& entry : fs::directory_iterator(dataFolder, code))
    {
        if (entry.is_regular_file() && IsOurFile(entry.path().filename().string()) && !fs::remove(entry.path(), code))
        {
            error = "cannot remove " + entry.path().string() + ": " + code.message();
            return false;
        }
    }
    if (code)
        error = "cannot list " + dataFolder.string() + ": " + code.message();
    return !code;
}

bool WriteWholeFile(const fs::path& path, const void* bytes, size_t size, std::string& error)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(bytes), std::streamsize(size));
    out.close();
    if (!out)
        error = "cannot write " + path.string();
    return bool(out);
}

bool WriteArchive(const fs::path& path, const std::vector<OutputFile>& files, std::string& error)
{
    ArchiveStorageWriter writer;
    bool written = writer.Begin(path.c_str(), false, false) && writer.BeginBlock(false, kCompressionLz4, 5, 131072);
    uint64_t offset = 0;
    for (const OutputFile& file : files)
    {
        written = written && writer.AddData(file.bytes.data(), file.bytes.size()) &&
                  writer.AddNode(file.name.c_str(), kArchiveNodeSerializedFile, offset, file.bytes.size());
        offset += file.bytes.size();
    }
    written = written && writer.Finish(nullptr);
    if (!written)
        error = "cannot write the archive " + path.string();
    return written;
}

std::string BootConfigText(const BundleDescription& description)
{
    std::string text;
    for (const auto& [key, value] : description.bootOptions)
        text += value.empty() ? key + "\n" : key + "=" + value + "\n";
    return text;
}
} // namespace

bool WriteBundle(const BundleDescription& description, const std::string& bundlePath, BundleWriteResult& result, std::string& error)
{
    const fs::path dataFolder = fs::path(bundlePath) / "Data";
    std::error_code code;
    fs::create_directories(dataFolder, code);
    if (code)
    {
        error = "cannot make " + dataFolder.string() + ": " + code.message();
        return false;
    }
    if (!RemoveOurFiles(dataFolder, error))
        return false;

    std::vector<OutputFile> files;
    result = BundleWriteResult();
    auto addFile = [&files, &result](const std::string& name, const std::vector<StoredObject>& objects) {
        files.push_back(OutputFile{name, SerializeFile(objects)});
        result.objectCount += int(objects.size());
        DestroyObjects(objects);
    };
    if (description.writeGlobalGameManagers)
    {
        addFile("globalgamemanagers", MakeGlobalManagers(description));
        addFile("globalgamemanagers.assets", MakePreloadTable());
    }
    for (size_t i = 0; i < description.scenes.size(); ++i)
    {
        addFile("level" + std::to_string(i), MakeSceneObjects(description.scenes[i]));
        addFile("sharedassets" + std::to_string(i) + ".assets", MakePreloadTable());
    }
    result.fileCount = int(files.size());

    const std::string bootConfig = BootConfigText(description);
    if (!WriteWholeFile(dataFolder / "boot.config", bootConfig.data(), bootConfig.size(), error))
        return false;
    if (description.packArchive)
        return WriteArchive(dataFolder / "data.reder3d", files, error);
    for (const OutputFile& file : files)
        if (!WriteWholeFile(dataFolder / file.name, file.bytes.data(), file.bytes.size(), error))
            return false;
    return true;
}
