// The matrix list text: random text split into lines and ';'-separated numbers, four lines a
// matrix. A malformed line ends the list; nothing may crash or read past a line.
#include <cstdlib>
#include <string>
#include "api/assetbundle/AssetBundle.h"
#include "api/core/CoreModule.h"
#include "api/physics2d/Physics2DModule.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "fuzz/FuzzSupport.h"
#include "game/assembly/GameAssembly.h"
#include "game/characters/rig/MatrixListImporter.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0], kRederEngineAssemblies[1], kAssetBundleModuleAssembly,
                                                       kPhysics2DModuleAssembly, kGameAssembly};
    RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
    RuntimeInitialize("Reder Root Domain");
    if (FuzzSeedFolder() != nullptr)
    {
        const std::string list = "1;0;0;5\n0;1;0;0\n0;0;1;0\n0;0;0;1\n2;0;0;0\n0;2;0;0\n0;0;2;0\n0;0;0;1\n9;9\n";
        WriteFuzzSeed("matrices", list.data(), list.size());
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Ref<System::String> text = System::String::FromUtf8(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
    try
    {
        MatrixListImporter::ParseMatrices(text);
    }
    catch (const ThrownException&)
    {
    }
    return 0;
}
