#include <gtest/gtest.h>
#include "api/core/CoreModule.h"
#include "api/core/tests/ApiTestAssembly.h"
#include "api/core/tests/RenderApiTestAssembly.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    testing::InitGoogleTest(&argc, argv);
    static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0], kRederEngineAssemblies[1], kApiTestAssembly, kRenderApiTestAssembly};
    RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
    RuntimeInitialize("Reder Root Domain");
    const int result = RUN_ALL_TESTS();
    RunRuntimeStaticCleanUp();
    return result;
}
