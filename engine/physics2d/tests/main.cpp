#include <gtest/gtest.h>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/physics2d/tests/Collision2DFixture.h"

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    InitializeSynchronousJobQueues();
    testing::InitGoogleTest(&argc, argv);
    RuntimeSetAssemblyList(&kCollision2DFixtureAssembly, 1);
    RuntimeInitialize("Reder Root Domain");
    int result = RUN_ALL_TESTS();
    ShutdownJobQueues();
    RunRuntimeStaticCleanUp();
    return result;
}
