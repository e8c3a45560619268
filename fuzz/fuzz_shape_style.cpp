// The shape style definition: random text read as a ShapeStyleDefinition document. A bad document
// is logged and reads as nothing (here, without an engine, the log call itself raises the managed
// exception that ends the input); a good one holds only counts in range. Nothing else may happen.
#include <cstdlib>
#include <string>
#include "api/assetbundle/AssetBundle.h"
#include "api/core/CoreModule.h"
#include "api/physics2d/Physics2DModule.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "fuzz/FuzzSupport.h"
#include "game/assembly/GameAssembly.h"
#include "game/world/shapes/ShapeSide.h"
#include "game/world/shapes/ShapeStyle.h"

namespace
{
void WriteShapeStyleSeeds()
{
    const std::string document =
        "<?xml version=\"1.0\"?>\n<ShapeStyleDefinition><name>Hill</name><sideCounts>"
        "<SideCounts><variantCounts><int>2</int><int>1</int><int>0</int></variantCounts></SideCounts>"
        "<SideCounts><variantCounts><int>1</int><int>1</int><int>1</int></variantCounts></SideCounts>"
        "</sideCounts></ShapeStyleDefinition>";
    WriteFuzzSeed("style", document.data(), document.size());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0], kRederEngineAssemblies[1], kAssetBundleModuleAssembly,
                                                       kPhysics2DModuleAssembly, kGameAssembly};
    RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
    RuntimeInitialize("Reder Root Domain");
    if (FuzzSeedFolder() != nullptr)
    {
        WriteShapeStyleSeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Ref<System::String> text = System::String::FromUtf8(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
    Ref<ShapeStyleDefinition> definition;
    try
    {
        definition = ShapeStyleDefinition::Load(text);
    }
    catch (const ThrownException&)
    {
        return 0;
    }
    if (!definition)
        return 0;
    for (const Ref<SideCounts>& side : *definition->sideCounts)
        for (int32_t count : *side->variantCounts)
            if (count < 0 || count > ShapeStyleDefinition::kMaxPieces)
                std::abort();
    return 0;
}
