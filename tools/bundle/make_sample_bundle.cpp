// reder-make-bundle DESCRIPTION BUNDLE: writes the player bundle that the description file asks
// for (see BundleDescription.h) into the folder BUNDLE.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/files/FileSystem.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/serialize/StoredValueConverters.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/ui/imgui/IMGUIModule.h"
#include "tools/bundle/BundleDescription.h"
#include "platform/linux/player/PlayerProgram.h"
#include "tools/bundle/BundleWriter.h"
#include "tools/bundle/ClassListing.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/player/PlayerStartup.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/ScriptingStartup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
const char kUsage[] =
    "Usage: reder-make-bundle DESCRIPTION BUNDLE\n"
    "       reder-make-bundle --list-classes [CLASS]\n"
    "\n"
    "Writes the player bundle that the text file DESCRIPTION describes into the folder BUNDLE\n"
    "(BUNDLE/Data/...). Files of the bundle written before are replaced; on an error the bundle\n"
    "is left as it was.\n"
    "--list-classes prints every class a description can write (components, script classes and\n"
    "assets) with its fields and their types, or the fields of one class.\n";

// The object model with the classes the player registers, so that every manager it loads exists.
void StartEngineClasses()
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RegisterStoredValueConverters();
    CreateShaderPropertyNameTable();
    InitializeBuiltinShaderKeywords();
    CreateShaderTagRegistry();
    CreateFileSystem();
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterPlayerProgramClasses();
    InitializeTypeRegistry();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    GetMessageHandler().BuildSupportMatrix();
    CallTypePostInitializeCallbacks();
    // Script fields of GUI styles are stored only with the GUI module loaded.
    InitializeIMGUIModule();
}

// The scripting runtime with the player's assemblies, so that script components are made with
// their classes' fields and defaults.
MonoManager* StartScripting()
{
    LogCapture quiet; // the managed side's start-up talks about classes this tool never calls
    const PlayerProgramLists& lists = GetPlayerProgramLists();
    PlayerStartScripting(lists, ".");
    std::vector<std::string> names;
    std::vector<int32_t> types;
    for (size_t i = 0; i < lists.assemblyCount; ++i)
    {
        names.emplace_back(lists.assemblies[i].fileName);
        types.push_back(lists.assemblyTypes != nullptr ? lists.assemblyTypes[i] : 2);
    }
    MonoManager* manager = NewObject<MonoManager>(kMemManager);
    manager->ResetToDefaults();
    manager->SetAssemblyList(names, types);
    manager->AwakeAfterLoad(kAwakeDefault);
    SetGameManagerByIndex(kManagerMonoManager, manager);
    return manager;
}

void StopScripting(MonoManager* manager)
{
    SetGameManagerByIndex(kManagerMonoManager, nullptr);
    DestroyObject(manager);
    ShutdownScriptingRuntime();
}

void StopEngineClasses()
{
    CleanupIMGUIModule();
    CallTypeCleanupCallbacks();
    GetMessageHandler().Reset();
    DestroyFileSystem();
    DestroyShaderTagRegistry();
    CleanupShaderKeywords();
    DestroyShaderPropertyNameTable();
    RunRuntimeStaticCleanUp();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const bool listing = argc >= 2 && std::strcmp(argv[1], "--list-classes") == 0;
    if ((listing && argc > 3) || (!listing && argc != 3))
    {
        std::fputs(kUsage, stderr);
        return 1;
    }

    BundleDescription description;
    std::string error;
    if (!listing && !ReadBundleDescription(argv[1], description, error))
    {
        std::fprintf(stderr, "reder-make-bundle: %s\n", error.c_str());
        return 1;
    }

    StartEngineClasses();
    MonoManager* scripting = StartScripting();
    bool done = false;
    if (listing)
    {
        std::string text;
        done = ListClasses(argc == 3 ? argv[2] : "", text, error);
        std::fputs(text.c_str(), stdout);
    }
    else
    {
        BundleWriteResult result;
        done = WriteBundle(description, argv[2], result, error);
        if (done)
            std::printf("reder-make-bundle: wrote %s: %d serialized files, %d objects%s\n", argv[2], result.fileCount, result.objectCount,
                        description.packArchive ? ", packed into data.reder3d" : "");
    }
    StopScripting(scripting);
    StopEngineClasses();
    if (!done)
    {
        std::fprintf(stderr, "reder-make-bundle: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
