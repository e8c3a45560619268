#include "fuzz/FuzzSupport.h"
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/serialize/StoredValueConverters.h"

void StartFuzzProcess()
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RegisterStoredValueConverters();
}

void StartFuzzObjectModel(void (*registerMoreClasses)())
{
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    if (registerMoreClasses != nullptr)
        registerMoreClasses();
    InitializeTypeRegistry();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    GetMessageHandler().BuildSupportMatrix();
    CallTypePostInitializeCallbacks();
}

std::string FuzzScratchPath(const char* name)
{
    const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(folder) + "/reder-fuzz-" + std::to_string(getpid()) + "-" + name;
}

void WriteFuzzFile(const std::string& path, const void* data, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

const char* FuzzSeedFolder()
{
    return std::getenv("REDER_FUZZ_WRITE_SEEDS");
}

void WriteFuzzSeed(const char* name, const void* data, size_t size)
{
    WriteFuzzFile(std::string(FuzzSeedFolder()) + "/" + name, data, size);
}
