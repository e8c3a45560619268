#include <gtest/gtest.h>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/render/batching/InstancedProperties.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    CreateShaderPropertyNameTable();
    InitializeBuiltinShaderKeywords();
    CreateShaderTagRegistry();
    InitializeJobQueues();
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    StopJobQueueWorkers();
    ShutdownJobQueues();
    DestroyShaderTagRegistry();
    CleanupShaderKeywords();
    DestroyShaderPropertyNameTable();
    RunRuntimeStaticCleanUp();
    return result;
}
