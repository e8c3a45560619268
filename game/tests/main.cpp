#include <gtest/gtest.h>
#include "api/core/CoreModule.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "game/GameAssembly.h"

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    testing::InitGoogleTest(&argc, argv);
    static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0], kRederEngineAssemblies[1], kGameAssembly};
    RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
    RuntimeInitialize("Reder Root Domain");
    const int result = RUN_ALL_TESTS();
    RunRuntimeStaticCleanUp();
    return result;
}
