#include "game/world/tiles/TerrainType.h"

#include "api/core/Debug.h"
#include "api/core/Random.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/tiles/TileSet.h"
#include "game/world/tiles/TileGridMesh.h"

namespace
{
// The 3x3 block around a cell, clipped to the map: offsets from..to (exclusive) from lo.
struct NeighbourBlock
{
    NeighbourBlock(const Ref<TileGridMesh>& map, const Ref<GridPoint>& cell)
        : loX(cell->x - 1), loY(cell->y - 1), fromX(loX < 0 ? -loX : 0), fromY(loY < 0 ? -loY : 0),
          toX(loX + 3 > map->size->x ? map->size->x - loX : 3), toY(loY + 3 > map->size->y ? map->size->y - loY : 3)
    {
    }
    int32_t loX, loY, fromX, fromY, toX, toY;
};
} // namespace

void TerrainType::ctor(int32_t setId, Ref<System::String> terrainName)
{
    tileSetId = setId;
    name = terrainName;
    layer = 0;
    sheetSize = New<GridPoint>();
    fillX = fillY = 0.0f;
    EnsureShapes(true);
}

Ref<TileSet> TerrainType::get_TileSet()
{
    return TileSet::Get(tileSetId);
}

int32_t TerrainType::RetileAround(Ref<TileGridMesh> map, Ref<GridPoint> cell, bool outsideJoins)
{
    int32_t result = Autotile(map, cell, outsideJoins);
    const NeighbourBlock block(map, cell);
    for (int32_t oy = block.fromY; oy < block.toY; ++oy)
        for (int32_t ox = block.fromX; ox < block.toX; ++ox)
        {
            Ref<GridPoint> q = New<GridPoint>(block.loX + ox, block.loY + oy);
            if (Ref<TerrainType> terrain = Find(TileSet::Get(map->tileSetId), map->GetCell(q)))
                result = terrain->Autotile(map, q, outsideJoins);
        }
    return result;
}

Ref<TerrainType> TerrainType::Find(Ref<TileSet> tileSet, int32_t tileIndex)
{
    int32_t position;
    return Find(tileSet, tileIndex, position);
}

Ref<TerrainType> TerrainType::Find(Ref<TileSet> tileSet, int32_t tileIndex, int32_t& position)
{
    position = -1;
    if (tileIndex < 0)
        return nullptr;
    Ref<System::Collections::Generic::List<TerrainType>> terrains = tileSet->terrains;
    for (int32_t i = 0; i < terrains->get_Count(); ++i)
    {
        Ref<TerrainType> terrain = (*terrains)[i];
        if (terrain->ShapeAt(tileIndex)->mask != 0)
        {
            position = i;
            return terrain;
        }
    }
    return nullptr;
}

int32_t TerrainType::FirstTileIndex()
{
    for (int32_t i = 0; i < shapes->get_Length(); ++i)
        if ((*shapes)[i]->mask > 0)
            return i;
    return 0;
}

int32_t TerrainType::Autotile(Ref<TileGridMesh> map, Ref<GridPoint> cell, bool outsideJoins)
{
    // Window bit mx + 3 * my, row 0 below the cell; window cells outside the map keep the start
    // value. The shapes count rows from the top, so they are compared flipped.
    int32_t neighbours = outsideJoins ? 0x1FF : 0;
    const NeighbourBlock block(map, cell);
    for (int32_t my = block.fromY; my < block.toY; ++my)
        for (int32_t mx = block.fromX; mx < block.toX; ++mx)
        {
            const int32_t bit = 1 << (mx + 3 * my);
            neighbours = Claims(map->GetCell(block.loX + mx, block.loY + my)) ? neighbours | bit : neighbours & ~bit;
        }

    auto tied = New<System::Collections::Generic::List<int32_t>>();
    int32_t best = INT32_MAX;
    for (int32_t i = 0; i < shapes->get_Length(); ++i)
    {
        const int32_t mask = (*shapes)[i]->mask;
        if (mask == 0)
            continue;
        int32_t common;
        const int32_t score = MatchScore(TileShape::FlipVertical(mask), neighbours, common);
        if (score < best)
        {
            best = score;
            tied->Clear();
        }
        if (score == best)
            tied->Add(i);
    }
    if (tied->get_Count() == 0)
    {
        // Nothing to choose from: the cell keeps its tile.
        RederEngine::Debug::LogWarning(System::String::Concat(Str("TerrainType: no tile of the terrain has a shape: "), name));
        return 0;
    }
    const int32_t chosen = (*tied)[RederEngine::Random::Range(0, tied->get_Count())];
    map->SetCell(cell, chosen);
    return neighbours & TileShape::FlipVertical((*shapes)[chosen]->mask);
}

bool TerrainType::Claims(int32_t tileIndex)
{
    return tileIndex >= 0 && tileIndex < shapes->get_Length() && (*shapes)[tileIndex]->mask != 0;
}

int32_t TerrainType::MatchScore(int32_t a, int32_t b, int32_t& common)
{
    common = a & b & 0x1FF;
    return 4 * __builtin_popcount(a & ~b & 0x1FF) + __builtin_popcount(~a & b & 0x1FF);
}

Ref<TileShape> TerrainType::ShapeAt(Ref<GridPoint> sheetCell)
{
    return (*shapes)[sheetCell->x + get_TileSet()->tileCount->x * sheetCell->y];
}

bool TerrainType::EnsureShapes(bool rebuild)
{
    Ref<GridPoint> sheet = get_TileSet()->tileCount;
    // A stale recorded size over masks that fit the sheet is repaired, so authored masks are not
    // lost to a rebuild. An array that does not fit the sheet stays refused: the map's tile
    // indexes would read it out of range.
    if (shapes && shapes->get_Length() != sheetSize->Area() && shapes->get_Length() == sheet->Area())
        sheetSize = New<GridPoint>(sheet);
    if (shapes && shapes->get_Length() == sheet->Area() && sheetSize->SameAs(sheet))
        return true;
    if (!rebuild)
        return false;
    sheetSize = New<GridPoint>(sheet);
    shapes = System::Array<TileShape>::New(sheet->Area());
    for (int32_t i = 0; i < shapes->get_Length(); ++i)
        (*shapes)[i] = New<TileShape>();
    return true;
}

REDER_CLASS_BEGIN(TerrainType, "", "TerrainType")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(name);
    REDER_FIELD(tileSetId);
    REDER_FIELD(shapes);
    REDER_FIELD(fillX);
    REDER_FIELD(fillY);
    REDER_FIELD(layer);
    REDER_FIELD(sheetSize);
    REDER_CONSTRUCTOR(void(int32_t, Ref<System::String>));
    REDER_METHOD(get_TileSet);
    REDER_METHOD(RetileAround);
    REDER_STATIC_METHOD_SIGNATURE(Find, Ref<TerrainType>(Ref<TileSet>, int32_t));
    REDER_STATIC_METHOD_SIGNATURE(Find, Ref<TerrainType>(Ref<TileSet>, int32_t, int32_t&)).Out(2);
    REDER_METHOD(FirstTileIndex);
    REDER_METHOD(Autotile);
    REDER_METHOD(Claims);
    REDER_METHOD(MatchScore).Out(2);
    REDER_METHOD_SIGNATURE(ShapeAt, Ref<TileShape>(Ref<GridPoint>));
    REDER_METHOD_SIGNATURE(ShapeAt, Ref<TileShape>(int32_t));
    REDER_METHOD(EnsureShapes);
REDER_CLASS_END()
