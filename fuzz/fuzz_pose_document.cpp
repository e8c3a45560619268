// The pose interchange document: random bytes decoded as a document file (by their byte-order
// mark) and imported into a pose animation (keys, weights, sprite slots, the stable element order),
// and every layer's image path formed. Every failure must be a managed exception; nothing else.
#include <cstdlib>
#include <string>
#include "api/assetbundle/AssetBundle.h"
#include "api/core/CoreModule.h"
#include "api/physics2d/Physics2DModule.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "fuzz/FuzzSupport.h"
#include "game/assembly/GameAssembly.h"
#include "game/characters/pose/PoseAnimation.h"
#include "game/characters/pose/PoseDocument.h"
#include "game/characters/pose/PoseDocumentLoader.h"

namespace
{
void WritePoseDocumentSeeds()
{
    const std::string document =
        "<poseDocument><imageSuffix>png</imageSuffix><firstFrame>2</firstFrame><lastFrame>4</lastFrame>"
        "<referenceWidth>1</referenceWidth><referenceHeight>2</referenceHeight><layers>"
        "<layer><name>body</name><hasImages>true</hasImages><pivot><x>10</x><y>5</y></pivot>"
        "<images><image><name>torso</name><position><x>8</x><y>4</y></position><size><x>16</x><y>8</y></size></image></images>"
        "<imageKeys><imageKey><imageName>torso</imageName><frame>2</frame></imageKey><imageKey><imageName></imageName><frame>3</frame></imageKey></imageKeys>"
        "<keys><key><x>1</x><y>2</y><z>0</z><scaleX>1</scaleX><scaleY>1</scaleY><rotation>0</rotation><skew>0</skew></key>"
        "<key><x>3</x><y>2</y><z>0</z><scaleX>1</scaleX><scaleY>1</scaleY><rotation>100</rotation><skew>5</skew></key></keys></layer>"
        "<layer><name>arm</name><parentName>body</parentName><hasImages>false</hasImages><keys><key><rotation>30</rotation></key></keys></layer>"
        "</layers></poseDocument>";
    WriteFuzzSeed("pose", document.data(), document.size());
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
        WritePoseDocumentSeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try
    {
        Ref<System::String> text = PoseDocumentLoader::DecodeFileText(data, size);
        Ref<PoseDocument> document = PoseDocumentLoader::LoadFromText(text);
        document->Init(Str("/fuzz/pose.xml"));
        for (int32_t i = 0; i < document->layers->get_Length(); ++i)
        {
            Ref<PoseDocumentLayer> layer = (*document->layers)[i];
            for (int32_t j = 0; layer->images && j < layer->images->get_Length(); ++j)
                layer->GetFilePath((*layer->images)[j]->name);
        }
        PoseDocumentLoader::LoadFromText(PoseDocumentLoader::ToText(document));
        Ref<PoseAnimation> animation = New<PoseAnimation>();
        animation->Build(nullptr, text, New<FrameAtlas>());
        animation->Build(nullptr, text, New<FrameAtlas>()); // the re-import keeps indexes
    }
    catch (const ThrownException&)
    {
    }
    return 0;
}
