#include "game/world/shapes/ShapeClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/shapes/EdgeMeshPart.h"
#include "game/world/shapes/FrameQuad.h"
#include "game/world/shapes/OutlineHandle.h"
#include "game/world/shapes/OutlinePoint.h"
#include "game/world/shapes/RenderQueueOffsets.h"
#include "game/world/shapes/ShapeFillElement.h"
#include "game/world/shapes/ShapeMesh.h"
#include "game/world/shapes/ShapeMeshBuilder.h"
#include "game/world/shapes/ShapeMeshHook.h"
#include "game/world/shapes/ShapeSide.h"
#include "game/world/shapes/ShapeStyle.h"
#include "game/world/shapes/ShapeSway.h"
#include "game/world/shapes/SortedShapeMesh.h"
#include "game/world/shapes/SpriteSheetEntry.h"
#include "game/world/shapes/SpriteSheetRenderer.h"
#include "game/world/shapes/SpriteStripBuilder.h"
#include "game/world/shapes/StripMeshSource.h"

void RegisterShapeClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(StripLayout);
    REDER_ASSEMBLY_CLASS(SpriteStripBuilder);
    REDER_ASSEMBLY_CLASS(PieceEntry);
    REDER_ASSEMBLY_CLASS(PieceList);
    REDER_ASSEMBLY_CLASS(SideDefinition);
    REDER_ASSEMBLY_CLASS(SideCounts);
    REDER_ASSEMBLY_CLASS(ShapeStyleDefinition);
    REDER_ASSEMBLY_CLASS(ShapeStyle);
    REDER_ASSEMBLY_CLASS(ShapePoint);
    REDER_ASSEMBLY_CLASS(ShapeMaterialOverride);
    REDER_ASSEMBLY_CLASS(ShapeFillLink);
    REDER_ASSEMBLY_CLASS(ShapeMesh);
    REDER_ASSEMBLY_VALUE_TYPE(OutlineDirection);
    REDER_ASSEMBLY_VALUE_TYPE(OutlinePoint);
    REDER_ASSEMBLY_VALUE_TYPE(RunMarker);
    REDER_ASSEMBLY_VALUE_TYPE(PieceSpan);
    REDER_ASSEMBLY_CLASS(OutlineSegment);
    REDER_ASSEMBLY_CLASS(OutlineHandle);
    REDER_ASSEMBLY_CLASS(ShapeBuildResult);
    REDER_ASSEMBLY_CLASS(EdgePartOwner);
    REDER_ASSEMBLY_CLASS(EdgeMeshPart);
    REDER_ASSEMBLY_CLASS(EdgePartList);
    REDER_ASSEMBLY_CLASS(ShapeMeshBuilder);
    REDER_ASSEMBLY_CLASS(ShapeMeshHook);
    REDER_ASSEMBLY_CLASS(SwayBone);
    REDER_ASSEMBLY_CLASS(SwaySettings);
    REDER_ASSEMBLY_CLASS(SwaySettingsList);
    REDER_ASSEMBLY_CLASS(SwaySettingsAsset);
    REDER_ASSEMBLY_CLASS(ShapeSway);
    REDER_ASSEMBLY_CLASS(SpriteSheetEntry);
    REDER_ASSEMBLY_CLASS(StripMeshSource);
    REDER_ASSEMBLY_CLASS(RenderQueueOffset);
    REDER_ASSEMBLY_CLASS(RenderQueueOffsets);
    REDER_ASSEMBLY_CLASS(FrameQuad);
    REDER_ASSEMBLY_CLASS(SortedShapeMesh);
    REDER_ASSEMBLY_CLASS(ShapeFillElement);
    REDER_ASSEMBLY_VALUE_TYPE(SheetCell);
    REDER_ASSEMBLY_CLASS(SheetMeshData);
    REDER_ASSEMBLY_CLASS(SpriteSheetRenderer);
    REDER_ASSEMBLY_CLASS(SpriteSheetRenderer::SheetSprite);
    REDER_ASSEMBLY_CLASS(SpriteSheetRenderer::SheetSpriteList);
}
