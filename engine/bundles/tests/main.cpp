#include <gtest/gtest.h>
#include <iterator>
#include "api/assetbundle/AssetBundle.h"
#include "api/core/CoreModule.h"
#include "api/web/WebRequestModule.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/serialize/StoredValueConverters.h"

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RegisterStoredValueConverters();
    testing::InitGoogleTest(&argc, argv);
    static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0], kRederEngineAssemblies[1], kAssetBundleModuleAssembly,
                                                       kWebRequestModuleAssembly, kWebRequestAssetBundleModuleAssembly};
    RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
    RuntimeInitialize("Reder Root Domain");
    int result = RUN_ALL_TESTS();
    RunRuntimeStaticCleanUp();
    return result;
}
