#include <gtest/gtest.h>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/serialize/StoredValueConverters.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"

// Jobs run where they are scheduled; materials need the shader name tables.
int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RegisterStoredValueConverters();
    CreateShaderPropertyNameTable();
    InitializeBuiltinShaderKeywords();
    CreateShaderTagRegistry();
    CreateGlobalShaderState();
    InitializeSynchronousJobQueues();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    StopJobQueueWorkers();
    ShutdownJobQueues();
    DestroyGlobalShaderState();
    DestroyShaderTagRegistry();
    CleanupShaderKeywords();
    DestroyShaderPropertyNameTable();
    RunRuntimeStaticCleanUp();
    return result;
}
