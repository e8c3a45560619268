#include <gtest/gtest.h>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/shaders/ShaderPropertyName.h"

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    CreateShaderPropertyNameTable();
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    DestroyShaderPropertyNameTable();
    RunRuntimeStaticCleanUp();
    return result;
}
