#include "game/world/tiles/tests/TileWorld.h"

#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/tiles/SceneAssets.h"
#include "game/world/tiles/TerrainType.h"

namespace TileTests
{
void TileWorldTest::SetUp()
{
    CameraWorldTest::SetUp();
    StaticsOf<MeshCacheAsset>().instance = MeshCacheAsset::Create();
    m_TileSet = nullptr;
}

Ref<TileSet> TileWorldTest::MakeTileSet(int32_t terrainCount)
{
    Ref<TileSet> tileSet = TileSet::Create();
    tileSet->tileSize = New<GridPoint>(kTileSize, kTileSize);
    tileSet->tileCount = New<GridPoint>(32, 16 * terrainCount);
    for (int32_t t = 0; t < terrainCount; ++t)
    {
        Ref<TerrainType> terrain = New<TerrainType>(tileSet->id, Str(t == 0 ? "ground" : "other"));
        terrain->fillX = terrain->fillY = 1.0f;
        terrain->layer = 19 - t;
        for (int32_t mask = 0; mask < kMaskTiles; ++mask)
            if (mask & TileShape::kCentre)
                terrain->ShapeAt(t * kMaskTiles + mask)->mask = mask;
        tileSet->terrains->Add(terrain);
    }
    m_TileSet = tileSet;
    return tileSet;
}

int32_t TileWorldTest::WellFormedMask(const std::vector<std::string>& rows, int32_t x, int32_t y, bool outsideJoins)
{
    const int32_t height = int32_t(rows.size()), width = int32_t(rows[0].size());
    const char own = rows[size_t(height - 1 - y)][size_t(x)];
    auto painted = [&](int32_t dx, int32_t dy) {
        const int32_t nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= width || ny >= height)
            return outsideJoins;
        return rows[size_t(height - 1 - ny)][size_t(nx)] == own;
    };
    int32_t mask = TileShape::kCentre;
    const bool up = painted(0, 1), down = painted(0, -1), left = painted(-1, 0), right = painted(1, 0);
    mask |= up ? TileShape::kTop : 0;
    mask |= down ? TileShape::kBottom : 0;
    mask |= left ? TileShape::kLeft : 0;
    mask |= right ? TileShape::kRight : 0;
    mask |= up && left && painted(-1, 1) ? TileShape::kTopLeft : 0;
    mask |= up && right && painted(1, 1) ? TileShape::kTopRight : 0;
    mask |= down && left && painted(-1, -1) ? TileShape::kBottomLeft : 0;
    mask |= down && right && painted(1, -1) ? TileShape::kBottomRight : 0;
    return mask;
}

Ref<TileGridMesh> TileWorldTest::Paint(const std::vector<std::string>& rows, bool outsideJoins)
{
    if (!m_TileSet)
        MakeTileSet(2);
    Ref<TileGridMesh> map = New<RederEngine::GameObject>(Str("Map"))->AddComponent<TileGridMesh>();
    const int32_t height = int32_t(rows.size()), width = int32_t(rows[0].size());
    map->Resize(New<GridPoint>(width, height));
    map->tileSetId = m_TileSet->id;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const char c = rows[size_t(height - 1 - y)][size_t(x)];
            if (c != '.')
                map->SetCell(x, y, (c == 'o' ? kMaskTiles : 0) + WellFormedMask(rows, x, y, outsideJoins));
        }
    return map;
}

std::vector<CellBox> TileWorldTest::Build(const Ref<TileGridMesh>& map, bool extendToBorder)
{
    map->ClearColliders();
    map->BuildColliders(extendToBorder);
    return Boxes(map);
}

std::vector<CellBox> TileWorldTest::Boxes(const Ref<TileGridMesh>& map)
{
    const float halfWidth = float(map->size->x) * 0.5f, halfHeight = float(map->size->y) * 0.5f;
    std::vector<CellBox> boxes;
    for (int32_t i = 0; i < map->colliders->get_Count(); ++i)
    {
        Ref<RederEngine::BoxCollider> collider = (*map->colliders)[i];
        Ref<RederEngine::Transform> transform = collider->get_transform();
        EXPECT_EQ(transform->get_parent().Get(), map->get_transform().Get());
        const RederEngine::Vector3 at = transform->get_localPosition(), size = collider->get_size();
        const float cx = at.x / kTileSize + halfWidth, cy = at.y / kTileSize + halfHeight;
        const float hw = size.x / kTileSize * 0.5f, hh = size.y / kTileSize * 0.5f;
        boxes.push_back({cx - hw, cy - hh, cx + hw, cy + hh, size.z, at.z, collider->get_gameObject()->get_layer()});
    }
    return boxes;
}
} // namespace TileTests
