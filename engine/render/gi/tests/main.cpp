#include <gtest/gtest.h>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/files/FileSystem.h"
#include "engine/render/gi/GIKitModule.h"

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    CreateFileSystem();
    InstallGIKit();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    RemoveGIKit();
    DestroyFileSystem();
    RunRuntimeStaticCleanUp();
    return result;
}
