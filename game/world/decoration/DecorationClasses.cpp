#include "game/world/decoration/DecorationClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/decoration/AnimatedPieces.h"
#include "game/world/decoration/AtlasSpriteGenerator.h"
#include "game/world/decoration/AtlasSpriteGroup.h"
#include "game/world/decoration/BatchColorRange.h"
#include "game/world/decoration/BatchEntry.h"
#include "game/world/decoration/MaterialSet.h"
#include "game/world/decoration/MeshBatcher.h"
#include "game/world/decoration/Placeable.h"
#include "game/world/decoration/PlaceableForwarderB.h"
#include "game/world/decoration/PlacedSet.h"
#include "game/world/decoration/PlacementGroup.h"
#include "game/world/decoration/PlacementLayout.h"
#include "game/world/decoration/PopupLabel.h"
#include "game/world/decoration/PrefabSetAsset.h"
#include "game/world/decoration/PrefabSetPreview.h"
#include "game/world/decoration/SectionStreamer.h"
#include "game/world/decoration/SpriteMeshPiece.h"
#include "game/world/decoration/StripMeshGenerator.h"
#include "game/world/decoration/StripSpritePieces.h"

void RegisterDecorationClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(IPlaceable);
    REDER_ASSEMBLY_CLASS(SectionSet);
    REDER_ASSEMBLY_CLASS(SectionSize);
    REDER_ASSEMBLY_CLASS(SectionTracker);
    REDER_ASSEMBLY_CLASS(SectionStreamer);
    REDER_ASSEMBLY_CLASS(WaveSettings);
    REDER_ASSEMBLY_CLASS(WavingStrip);
    REDER_ASSEMBLY_CLASS(CurtainStrip);
    REDER_ASSEMBLY_CLASS(PrefabSetPreview);
    REDER_ASSEMBLY_CLASS(IPlacementGenerator);
    REDER_ASSEMBLY_CLASS(IVariantTarget);
    REDER_ASSEMBLY_CLASS(PlainPlaceable);
    REDER_ASSEMBLY_CLASS(PlacementGroup);
    REDER_ASSEMBLY_CLASS(GroupPalette);
    REDER_ASSEMBLY_CLASS(LayoutPalette);
    REDER_ASSEMBLY_CLASS(ExtraColorTargets);
    REDER_ASSEMBLY_CLASS(PlacementLayout);
    REDER_ASSEMBLY_CLASS(BatchColorRange);
    REDER_ASSEMBLY_CLASS(BatchTintedColorRange);
    REDER_ASSEMBLY_CLASS(DynamicColorMesh);
    REDER_ASSEMBLY_CLASS(ColorUpdateQueue);
    REDER_ASSEMBLY_CLASS(BatchEntry);
    REDER_ASSEMBLY_CLASS(SpriteBatchEntry);
    REDER_ASSEMBLY_CLASS(MeshBatchEntry);
    REDER_ASSEMBLY_CLASS(BatchMeshBuilder);
    REDER_ASSEMBLY_CLASS(MeshBatcher);
    REDER_ASSEMBLY_CLASS(GroupTemplate);
    REDER_ASSEMBLY_CLASS(GeneratorEntry);
    REDER_ASSEMBLY_CLASS(PrefabSet);
    REDER_ASSEMBLY_CLASS(PrefabSetBody);
    REDER_ASSEMBLY_CLASS(PrefabSetAsset);
    REDER_ASSEMBLY_CLASS(PaletteChangedHandler);
    REDER_ASSEMBLY_CLASS(PlacedSet);
    REDER_ASSEMBLY_CLASS(TintedMeshInstance);
    REDER_ASSEMBLY_CLASS(StripMeshGenerator::Source);
    REDER_ASSEMBLY_CLASS(StripMeshGenerator);
    REDER_ASSEMBLY_CLASS(MaterialSet::QueueSetting);
    REDER_ASSEMBLY_CLASS(MaterialSet);
    REDER_ASSEMBLY_CLASS(DepthVariantList);
    REDER_ASSEMBLY_CLASS(SpriteMeshPiece);
    REDER_ASSEMBLY_CLASS(AtlasSpritePart);
    REDER_ASSEMBLY_CLASS(AtlasSpriteGroup);
    REDER_ASSEMBLY_CLASS(AtlasSpriteColumn);
    REDER_ASSEMBLY_CLASS(AtlasMeshData);
    REDER_ASSEMBLY_CLASS(AtlasSpriteEntry);
    REDER_ASSEMBLY_CLASS(AtlasSpritePiece);
    REDER_ASSEMBLY_CLASS(AtlasSpriteGenerator);
    REDER_ASSEMBLY_CLASS(AnimatedPiece);
    REDER_ASSEMBLY_CLASS(RandomAnimatedPiece);
    REDER_ASSEMBLY_CLASS(LineTrail);
    REDER_ASSEMBLY_CLASS(PopupLabel);
    REDER_ASSEMBLY_CLASS(PlaceableForwarder);
    REDER_ASSEMBLY_CLASS(InvokerBase);
    REDER_ASSEMBLY_CLASS(PlaceableForwarderB);
    REDER_ASSEMBLY_CLASS(ClipDurationQuery);
}
