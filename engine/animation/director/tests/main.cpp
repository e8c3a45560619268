#include <gtest/gtest.h>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/animation/director/tests/DirectorFixture.h"
#include "engine/serialize/StoredValueConverters.h"
#include "engine/textures/RenderTexture.h"

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RegisterStoredValueConverters();
    InitializeSynchronousJobQueues();
    DirectorTestExtraClassRegistrations().push_back([] {
        Texture::RegisterClass("Core");
        RenderTexture::RegisterClass("Core");
    });
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    ShutdownJobQueues();
    RunRuntimeStaticCleanUp();
    return result;
}
