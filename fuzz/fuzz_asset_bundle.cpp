// Asset bundles loaded from memory: the archive, its serialized file, the AssetBundle object with
// its preload table and container, the assets it names, then Unload(true).
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>
#include "api/assetbundle/AssetBundle.h"
#include "api/core/CoreModule.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleManager.h"
#include "engine/bundles/BundleClasses.h"
#include "engine/bundles/CachingManager.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/files/AsyncReadManager.h"
#include "engine/files/FileSystem.h"
#include "engine/files/archive/ArchiveFormat.h"
#include "engine/files/archive/ArchiveStorageWriter.h"
#include "engine/files/archive/Compression.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/scenes/PreloadManager.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/serialize/testing/SerializedFileBuilder.h"
#include "fuzz/FuzzObjects.h"
#include "fuzz/FuzzSupport.h"

namespace
{
std::string s_Scratch;

// A bundle "hero" whose container names a prefab (root GameObject, child, their Transforms) and a
// TagManager, with their preload slices, packed by our archive writer.
void WriteSeeds()
{
    SerializedFileBuilder builder;
    std::vector<std::pair<Object*, int64_t>> objects = CreateSeedScene(2);
    AssetBundle* bundle = NewObject<AssetBundle>();
    bundle->ResetToDefaults();
    bundle->m_AssetBundleName = InternedString("hero", kMemString);
    for (const auto& [object, localID] : objects)
        bundle->m_PreloadTable.push_back(PPtr<Object>::FromInstanceID(object->GetInstanceID()));
    AssetInfo prefab;
    prefab.preloadSize = 4;
    prefab.asset = PPtr<Object>::FromInstanceID(objects[0].first->GetInstanceID());
    bundle->m_Container.emplace("assets/hero.prefab", prefab);
    AssetInfo tags;
    tags.preloadIndex = 4;
    tags.preloadSize = 1;
    tags.asset = PPtr<Object>::FromInstanceID(objects[4].first->GetInstanceID());
    bundle->m_Container.emplace("assets/tags.asset", tags);
    bundle->m_MainAsset = prefab;
    objects.insert(objects.begin(), {bundle, 1});
    AddSeedObjects(builder, objects);
    const dynamic_array<uint8_t> file = builder.Build();

    const std::string archivePath = s_Scratch + "/seed.bundle";
    for (int type : {kCompressionNone, kCompressionLz4})
    {
        ArchiveStorageWriter writer;
        if (!writer.Begin(archivePath.c_str(), false, false) || !writer.BeginBlock(false, type, 5, 1024) ||
            !writer.AddData(file.data(), file.size()) || !writer.AddNode("CAB-hero", kArchiveNodeSerializedFile, 0, file.size()) ||
            !writer.Finish(nullptr))
            std::abort();
        std::vector<uint8_t> bytes;
        std::FILE* in = std::fopen(archivePath.c_str(), "rb");
        uint8_t buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof(buffer), in)) != 0;)
            bytes.insert(bytes.end(), buffer, buffer + got);
        std::fclose(in);
        WriteFuzzSeed(("bundle-" + std::to_string(type)).c_str(), bytes.data(), bytes.size());
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    StartFuzzObjectModel(&RegisterAssetBundleClasses);
    static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0], kRederEngineAssemblies[1], kAssetBundleModuleAssembly};
    RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
    RuntimeInitialize("Reder Root Domain");
    CreateFileSystem();
    CreateAsyncReadManager();
    CreatePersistentManager();
    InitializeSynchronousJobQueues();
    s_Scratch = FuzzScratchPath("bundles");
    std::string command = "mkdir -p " + s_Scratch;
    if (std::system(command.c_str()) != 0)
        std::abort();
    SetCachingRoot((s_Scratch + "/caches").c_str());
    InstallAssetBundleInterface();
    KeepCurrentObjects();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LogCapture quiet;
    if (AssetBundle* bundle = AssetBundle::LoadFromMemory(data, size, 0))
    {
        std::vector<std::string> names;
        for (const auto& entry : bundle->m_Container)
        {
            if (names.size() < 8)
                names.emplace_back(entry.first.c_str());
        }
        for (const std::string& name : names)
            bundle->LoadAsset(name.c_str(), TypeOf<Object>());
        bundle->LoadAsset("hero", TypeOf<GameObject>());
        bundle->Unload(true);
    }
    GetPreloadManager().FinishAllOperations();
    // A bundle left registered (a load refused half way) is unloaded as a script would.
    dynamic_array<Object*> bundles(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<AssetBundle>(), bundles, false);
    for (Object* bundle : bundles)
        static_cast<AssetBundle*>(bundle)->Unload(true);
    DestroyAllObjects();
    return 0;
}
