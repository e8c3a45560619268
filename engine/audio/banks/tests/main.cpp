#include <gtest/gtest.h>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    RunRuntimeStaticCleanUp();
    return result;
}
