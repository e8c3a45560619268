#include "game/world/shapes/MeshClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/shapes/ShapeMeshBuilder.h"
#include "game/world/shapes/ShapeSway.h"

void RegisterMeshClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(AtlasEntry);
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
}
