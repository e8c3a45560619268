#include <gtest/gtest.h>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/shaders/tests/ShaderTestSupport.h"

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    CreateShaderPropertyNameTable();
    InitializeBuiltinShaderKeywords();
    CreateShaderTagRegistry();
    CreateShaderTestPlayerSettings();
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    DestroyShaderTestPlayerSettings();
    DestroyShaderTagRegistry();
    CleanupShaderKeywords();
    DestroyShaderPropertyNameTable();
    RunRuntimeStaticCleanUp();
    return result;
}
