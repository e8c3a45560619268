#include <gtest/gtest.h>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
