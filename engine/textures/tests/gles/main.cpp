#include <gtest/gtest.h>
#include <cstdlib>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"

int main(int argc, char** argv)
{
    // Mesa's software rasteriser, without a display.
    setenv("EGL_PLATFORM", "surfaceless", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    InitializeSynchronousJobQueues();
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    ShutdownJobQueues();
    RunRuntimeStaticCleanUp();
    return result;
}
