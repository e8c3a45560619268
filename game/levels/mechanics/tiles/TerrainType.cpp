#include "game/levels/mechanics/tiles/TerrainType.h"

#include "api/core/Random.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/levels/mechanics/tiles/TileSet.h"
#include "game/presentation/meshes/TileGridMesh.h"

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
    int32_t result = AutoTile(map, cell, outsideJoins);
    const int32_t loX = cell->x - 1, loY = cell->y - 1;
    const int32_t fromX = loX < 0 ? -loX : 0, fromY = loY < 0 ? -loY : 0;
    const int32_t toX = loX + 3 > map->size->x ? map->size->x - loX : 3;
    const int32_t toY = loY + 3 > map->size->y ? map->size->y - loY : 3;
    for (int32_t oy = fromY; oy < toY; ++oy)
        for (int32_t ox = fromX; ox < toX; ++ox)
        {
            Ref<GridPoint> q = New<GridPoint>(loX + ox, loY + oy);
            if (Ref<TerrainType> terrain = Find(TileSet::Get(map->tileSetId), map->GetCell(q)))
                result = terrain->AutoTile(map, q, outsideJoins);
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

int32_t TerrainType::AutoTile(Ref<TileGridMesh> map, Ref<GridPoint> cell, bool outsideJoins)
{
    // Neighbourhood bit ox + 3 * oy, row 0 below the cell; the shapes count rows from the top, so
    // they are compared flipped. The cell itself takes this terrain.
    Ref<TileSet> tileSet = TileSet::Get(map->tileSetId);
    int32_t neighbours = TileShape::kCentre;
    for (int32_t oy = 0; oy < 3; ++oy)
        for (int32_t ox = 0; ox < 3; ++ox)
        {
            if (ox == 1 && oy == 1)
                continue;
            const int32_t x = cell->x + ox - 1, y = cell->y + oy - 1;
            const bool inside = x >= 0 && y >= 0 && x < map->size->x && y < map->size->y;
            const bool joins = inside ? Find(tileSet, map->GetCell(x, y)).Get() == this : outsideJoins;
            if (joins)
                neighbours |= 1 << (ox + 3 * oy);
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
    const int32_t chosen = (*tied)[RederEngine::Random::Range(0, tied->get_Count())];
    map->SetCell(cell->x, cell->y, chosen);
    int32_t common;
    MatchScore(TileShape::FlipVertical((*shapes)[chosen]->mask), neighbours, common);
    return common;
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
    // The length is checked too: a shapes array that does not fit the sheet would be read out of
    // range by the map's tile indexes.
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
    REDER_METHOD(AutoTile);
    REDER_METHOD(MatchScore).Out(2);
    REDER_METHOD_SIGNATURE(ShapeAt, Ref<TileShape>(Ref<GridPoint>));
    REDER_METHOD_SIGNATURE(ShapeAt, Ref<TileShape>(int32_t));
    REDER_METHOD(EnsureShapes);
REDER_CLASS_END()
