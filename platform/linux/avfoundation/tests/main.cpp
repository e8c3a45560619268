#include <gtest/gtest.h>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/files/FileSystem.h"
#include "engine/serialize/StoredValueConverters.h"
#include "engine/web/RederWebRequest.h"
#include "platform/linux/net/NetSettings.h"

// Remote assets download through the engine's web requests: the module runs, and the tests reach
// only servers they start on 127.0.0.1.
int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RegisterStoredValueConverters();
    InitializeJobQueues();
    CreateFileSystem();
    InitializeWebRequestModule();
    SetHostNetworkMode(HostNetworkMode::Loopback);
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    CleanupWebRequestModule();
    DestroyFileSystem();
    ShutdownJobQueues();
    RunRuntimeStaticCleanUp();
    return result;
}
