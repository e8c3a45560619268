#include <gtest/gtest.h>
#include "engine/animation/playables/tests/PlayablesFixture.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    testing::InitGoogleTest(&argc, argv);
    RuntimeInitialize("Reder Root Domain");
    playables_fixture::LoadPlayablesAssembly();
    static ManagedAssemblyTable s_Assemblies;
    s_Assemblies.Open({"RederEngine.CoreModule.dll"}, {0});
    SetManagedAssemblyTable(&s_Assemblies);
    InitializeSynchronousJobQueues();
    const int result = RUN_ALL_TESTS();
    ShutdownJobQueues();
    RunRuntimeStaticCleanUp();
    return result;
}
