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
#include "tools/bundle/BundleDescription.h"
#include "platform/linux/player/PlayerProgram.h"
#include "tools/bundle/BundleWriter.h"

namespace
{
const char kUsage[] =
    "Usage: reder-make-bundle DESCRIPTION BUNDLE\n"
    "\n"
    "Writes the player bundle that the text file DESCRIPTION describes into the folder BUNDLE\n"
    "(BUNDLE/Data/...). Files of the bundle written before are replaced.\n";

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
}

void StopEngineClasses()
{
    CallTypeCleanupCallbacks();
    GetMessageHandler().Reset();
    DestroyFileSystem();
    DestroyShaderTagRegistry();
    CleanupShaderKeywords();
    DestroyShaderPropertyNameTable();
    RunRuntimeStaticCleanUp();
}

bool ReadText(const char* path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return bool(in);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 3)
    {
        std::fputs(kUsage, stderr);
        return 1;
    }

    std::string text;
    if (!ReadText(argv[1], text))
    {
        std::fprintf(stderr, "reder-make-bundle: cannot read %s\n", argv[1]);
        return 1;
    }
    BundleDescription description;
    std::vector<std::string> errors;
    if (!ParseBundleDescription(text, description, errors))
    {
        for (const std::string& error : errors)
            std::fprintf(stderr, "reder-make-bundle: %s: %s\n", argv[1], error.c_str());
        return 1;
    }

    // The default resources' description lies beside the bundle's.
    if (!description.defaultResources.empty() && description.defaultResources[0] != '/')
    {
        std::string folder(argv[1]);
        size_t slash = folder.rfind('/');
        folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
        description.defaultResources = folder + description.defaultResources;
    }

    StartEngineClasses();
    BundleWriteResult result;
    std::string error;
    const bool written = WriteBundle(description, argv[2], result, error);
    StopEngineClasses();
    if (!written)
    {
        std::fprintf(stderr, "reder-make-bundle: %s\n", error.c_str());
        return 1;
    }
    std::printf("reder-make-bundle: wrote %s: %d serialized files, %d objects%s\n", argv[2], result.fileCount, result.objectCount,
                description.packArchive ? ", packed into data.reder3d" : "");
    return 0;
}
