#include "game/world/tiles/TileClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/tiles/GridPoint.h"
#include "game/world/tiles/PixelCamera.h"
#include "game/world/tiles/SceneAssets.h"
#include "game/world/tiles/TerrainType.h"
#include "game/world/tiles/TileColliderBuilder.h"
#include "game/world/tiles/TileGridMesh.h"
#include "game/world/tiles/TileSet.h"
#include "game/world/tiles/TileShape.h"

void RegisterTileClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(GridPoint);
    REDER_ASSEMBLY_CLASS(TileShape);
    REDER_ASSEMBLY_CLASS(TerrainType);
    REDER_ASSEMBLY_CLASS(TileSet);
    REDER_ASSEMBLY_CLASS(TileSetList);
    REDER_ASSEMBLY_CLASS(TileGridMesh);
    REDER_ASSEMBLY_CLASS(TileColliderBuilder);
    REDER_ASSEMBLY_CLASS(PixelCamera);
    REDER_ASSEMBLY_CLASS(PlatformFilter);
    REDER_ASSEMBLY_CLASS(TileMeshEntry);
    REDER_ASSEMBLY_CLASS(MeshCacheAsset);
}
