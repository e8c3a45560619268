// Serialized files: header, metadata and type trees, then every object read through its stored
// tree or its binary layout, integrated (consistency repair, awakening) and destroyed again, as
// the persistent manager loads a scene or asset file.
#include <cstdlib>
#include <string>
#include "engine/core/logging/LogCapture.h"
#include "engine/files/AsyncReadManager.h"
#include "engine/files/FileSystem.h"
#include "engine/objects/PersistentManagerInterface.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/serialize/testing/SerializedFileBuilder.h"
#include "fuzz/FuzzObjects.h"
#include "fuzz/FuzzSupport.h"

namespace
{
std::string s_Path;

void WriteSeeds()
{
    const struct
    {
        uint32_t version;
        bool typeTrees;
        bool bigEndian;
    } forms[] = {{17, true, false}, {17, false, false}, {17, true, true}, {15, true, false}, {14, true, false},
                 {9, true, false},  {8, true, false},   {5, true, false}, {5, false, true}};
    for (const auto& form : forms)
    {
        SerializedFileBuilder builder;
        builder.version = form.version;
        builder.typeTrees = form.typeTrees;
        builder.bigEndian = form.bigEndian;
        AddSeedObjects(builder, CreateSeedScene(1));
        const dynamic_array<uint8_t> bytes = builder.Build();
        std::string name = "scene-v" + std::to_string(form.version) + (form.typeTrees ? "-trees" : "") + (form.bigEndian ? "-big" : "");
        WriteFuzzSeed(name.c_str(), bytes.data(), bytes.size());
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    StartFuzzObjectModel();
    CreateFileSystem();
    CreateAsyncReadManager();
    KeepCurrentObjects();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    s_Path = FuzzScratchPath("level0");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile(s_Path, data, size);
    LogCapture quiet;
    // A manager per input: paths and instance IDs are never reused within one.
    PathNamePersistentManager* manager = new PathNamePersistentManager(kMemTempAlloc);
    SetPersistentManagerInterface(manager);
    manager->LoadFileCompletely(s_Path.c_str());
    DestroyAllObjects();
    manager->UnloadStream(s_Path.c_str(), true);
    SetPersistentManagerInterface(nullptr);
    delete manager;
    return 0;
}
