// The content loader's downloads against a loopback HTTP server: the engine's web requests and
// their script bindings under the game's classes.
#include <gtest/gtest.h>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/files/FileSystem.h"
#include "engine/serialize/StoredValueConverters.h"
#include "engine/web/RederWebRequest.h"
#include "platform/linux/net/NetSettings.h"

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RegisterStoredValueConverters();
    InitializeJobQueues();
    CreateFileSystem();
    InitializeWebRequestModule();
    // Tests reach only servers they start on 127.0.0.1.
    SetHostNetworkMode(HostNetworkMode::Loopback);
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    CleanupWebRequestModule();
    DestroyFileSystem();
    ShutdownJobQueues();
    RunRuntimeStaticCleanUp();
    return result;
}
