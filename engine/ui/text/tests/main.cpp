#include <gtest/gtest.h>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/ui/text/FreeTypeLibrary.h"

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    TextRendering::InitFreeType();
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    TextRendering::CleanupFreeType();
    return result;
}
