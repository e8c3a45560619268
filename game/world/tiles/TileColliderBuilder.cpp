#include "game/world/tiles/TileColliderBuilder.h"
#include "game/world/tiles/TypeHolder.h"

#include <string>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/tiles/TerrainType.h"
#include "game/world/tiles/TileSet.h"
#include "game/world/tiles/TileGridMesh.h"

namespace
{
int32_t MaskOf(TerrainType* terrain, int32_t tile)
{
    return terrain->ShapeAt(tile)->mask;
}

// Whether the frontier cell joins, toward `bit`, the cell at (nx, ny) of its own terrain.
bool Joins(TileGrid& grid, int32_t x, int32_t y, int32_t bit, int32_t nx, int32_t ny)
{
    TerrainType* terrain = grid.At(x, y).terrain;
    if (terrain == nullptr || (MaskOf(terrain, grid.TileAt(x, y)) & bit) == 0)
        return false;
    const int32_t next = grid.TileAt(nx, ny);
    return next >= 0 && MaskOf(terrain, next) != 0;
}
} // namespace

void TileColliderBuilder::BuildColliders(Ref<TileGridMesh> map, Ref<ColliderList> colliders, bool extendToBorder)
{
    TileGrid grid(map->size->x, map->size->y);
    Ref<TileSet> tileSet = FillGrid(map, grid);
    BuildFromGrid(map, colliders, grid, tileSet, extendToBorder);
}

Ref<TileSet> TileColliderBuilder::FillGrid(Ref<TileGridMesh> map, TileGrid& grid)
{
    Ref<TileSet> tileSet;
    for (int32_t x = 0; x < grid.columns; ++x)
        for (int32_t y = 0; y < grid.rows; ++y)
        {
            const int32_t tile = map->GetCell(x, y);
            grid.tiles[size_t(x) + size_t(y) * size_t(grid.columns)] = tile;
            if (tile < 0)
                continue;
            if (!tileSet)
                tileSet = TileSet::Get(map->tileSetId);
            Ref<TerrainType> terrain = TerrainType::Find(tileSet, tile);
            if (!terrain)
                continue;
            TypeHolder& holder = grid.At(x, y);
            ClassifyShape(terrain->ShapeAt(tile), holder.horizontalCode, holder.verticalCode);
            holder.terrain = terrain.Get();
        }
    return tileSet;
}

int32_t TileColliderBuilder::ClassifyAxis(int32_t mask, int32_t nearEdge, int32_t nearCorners, int32_t farEdge, int32_t farCorners)
{
    if (mask == 0)
        return 0;
    const bool nearPresent = (mask & nearEdge) != 0, farPresent = (mask & farEdge) != 0;
    const bool nearComplete = (mask & nearCorners) == nearCorners, farComplete = (mask & farCorners) == farCorners;
    if (!nearPresent && !farPresent)
        return 1;
    if (!nearPresent)
        return farComplete ? 1 : 4;
    if (!farPresent)
        return nearComplete ? 1 : 6;
    if (nearComplete)
        return farComplete ? 1 : 3;
    return farComplete ? 5 : 2;
}

void TileColliderBuilder::ClassifyShape(Ref<TileShape> shape, int32_t& horizontalCode, int32_t& verticalCode)
{
    const int32_t mask = shape->mask;
    horizontalCode = ClassifyAxis(mask, TileShape::kLeft, TileShape::kTopLeft | TileShape::kBottomLeft, TileShape::kRight,
                                  TileShape::kTopRight | TileShape::kBottomRight);
    verticalCode = ClassifyAxis(mask, TileShape::kBottom, TileShape::kBottomLeft | TileShape::kBottomRight, TileShape::kTop,
                                TileShape::kTopLeft | TileShape::kTopRight);
}

void TileColliderBuilder::ScanLines(TileGrid& grid, bool alongX, std::vector<TileSegment>& segments, bool extendToBorder)
{
    const int32_t lines = alongX ? grid.rows : grid.columns;
    const int32_t length = alongX ? grid.columns : grid.rows;
    for (int32_t line = 0; line < lines; ++line)
    {
        bool inRun = false, facing = false, hasCandidate = false;
        int32_t start = 0, candidate = 0;
        TerrainType* terrain = nullptr;
        auto cellAt = [&](int32_t i) { return alongX ? TileCell{i, line} : TileCell{line, i}; };
        auto close = [&](int32_t end) {
            const Direction direction = alongX ? (facing ? kUp : kDown) : (facing ? kRight : kLeft);
            CloseRun(cellAt(start), cellAt(end), terrain, grid, direction, segments, extendToBorder);
        };
        // A run closed "at its end candidate" before meeting one closes at its last cell, so a
        // stale candidate of an earlier run never makes a box that ends before it starts.
        auto closeAtCandidate = [&](int32_t i) { close(hasCandidate ? candidate : i - 1); };
        for (int32_t i = 0; i < length; ++i)
        {
            const TileCell cell = cellAt(i);
            const TypeHolder& holder = grid.At(cell.x, cell.y);
            const int32_t code = alongX ? holder.horizontalCode : holder.verticalCode;
            const int32_t other = alongX ? holder.verticalCode : holder.horizontalCode;
            const bool nearExposed = other == 4 || other == 5;
            auto begin = [&] {
                inRun = true;
                start = i;
                terrain = holder.terrain;
                facing = nearExposed;
                hasCandidate = false;
            };
            if (!inRun)
            {
                if (code >= 2 && code <= 4)
                    begin();
                continue;
            }
            if (code == 0)
            {
                closeAtCandidate(i);
                inRun = false;
            }
            else if (code == 5)
            {
                candidate = i;
                hasCandidate = true;
            }
            else if (code == 6)
            {
                close(i);
                inRun = false;
            }
            else if ((code == 3 || code == 4) && nearExposed != facing)
            {
                closeAtCandidate(i);
                begin();
            }
        }
        if (inRun)
            close(length - 1);
    }
}

void TileColliderBuilder::BuildFromGrid(Ref<TileGridMesh> map, Ref<ColliderList> colliders, TileGrid& grid, Ref<TileSet> tileSet, bool extendToBorder)
{
    std::vector<TileSegment> segments;
    ScanLines(grid, true, segments, extendToBorder);
    ScanLines(grid, false, segments, extendToBorder);
    PruneRedundant(grid, segments);
    AddColliders(map, colliders, tileSet, segments);
}

void TileColliderBuilder::AddColliders(Ref<TileGridMesh> map, Ref<ColliderList> colliders, Ref<TileSet> tileSet, const std::vector<TileSegment>& segments)
{
    for (const TileSegment& segment : segments)
        colliders->Add(CreateCollider(map, tileSet, segment));
    RederEngine::Debug::Log(Str((std::to_string(colliders->get_Count()) + " tile colliders").c_str()));
}

void TileColliderBuilder::CloseRun(TileCell start, TileCell end, TerrainType* terrain, TileGrid& grid, Direction direction, std::vector<TileSegment>& segments,
                                   bool extendToBorder)
{
    switch (direction)
    {
    case kUp: GrowUp(start, end, grid); break;
    case kDown: GrowDown(start, end, grid); break;
    case kRight: GrowRight(start, end, grid); break;
    case kLeft: GrowLeft(start, end, grid); break;
    }
    segments.push_back({start, end, terrain, extendToBorder});
    Cover(grid, segments.back());
}

void TileColliderBuilder::Cover(TileGrid& grid, const TileSegment& segment)
{
    for (int32_t y = segment.start.y; y <= segment.end.y; ++y)
        for (int32_t x = segment.start.x; x <= segment.end.x; ++x)
            ++grid.At(x, y).coverage;
}

void TileColliderBuilder::GrowUp(TileCell& start, TileCell& end, TileGrid& grid)
{
    while (end.y < grid.rows - 1)
    {
        for (int32_t x = start.x; x <= end.x; ++x)
            if (!Joins(grid, x, end.y, TileShape::kTop, x, end.y + 1))
                return;
        ++end.y;
    }
}

void TileColliderBuilder::GrowDown(TileCell& start, TileCell& end, TileGrid& grid)
{
    while (start.y > 0)
    {
        for (int32_t x = start.x; x <= end.x; ++x)
            if (!Joins(grid, x, start.y, TileShape::kBottom, x, start.y - 1))
                return;
        --start.y;
    }
}

void TileColliderBuilder::GrowRight(TileCell& start, TileCell& end, TileGrid& grid)
{
    while (end.x < grid.columns - 1)
    {
        for (int32_t y = start.y; y <= end.y; ++y)
            if (!Joins(grid, end.x, y, TileShape::kRight, end.x + 1, y))
                return;
        ++end.x;
    }
}

void TileColliderBuilder::GrowLeft(TileCell& start, TileCell& end, TileGrid& grid)
{
    while (start.x > 0)
    {
        for (int32_t y = start.y; y <= end.y; ++y)
            if (!Joins(grid, start.x, y, TileShape::kLeft, start.x - 1, y))
                return;
        --start.x;
    }
}

int32_t TileColliderBuilder::PruneRedundant(TileGrid& grid, std::vector<TileSegment>& segments)
{
    int32_t removed = 0;
    size_t i = 0;
    while (i < segments.size())
    {
        const TileSegment segment = segments[i];
        bool covered = true;
        for (int32_t y = segment.start.y; y <= segment.end.y && covered; ++y)
            for (int32_t x = segment.start.x; x <= segment.end.x && covered; ++x)
                covered = grid.At(x, y).coverage >= 2;
        if (!covered)
        {
            ++i;
            continue;
        }
        for (int32_t y = segment.start.y; y <= segment.end.y; ++y)
            for (int32_t x = segment.start.x; x <= segment.end.x; ++x)
                --grid.At(x, y).coverage;
        segments[i] = segments.back();
        segments.pop_back();
        ++removed;
    }
    RederEngine::Debug::Log(Str((std::to_string(removed) + " redundant tile boxes removed").c_str()));
    return removed;
}

Ref<RederEngine::BoxCollider> TileColliderBuilder::CreateCollider(Ref<TileGridMesh> map, Ref<TileSet> tileSet, const TileSegment& segment)
{
    const float tw = float(tileSet->tileSize->x), th = float(tileSet->tileSize->y);
    const int32_t columns = map->size->x, rows = map->size->y;
    float left = segment.terrain->fillX, right = segment.terrain->fillX, bottom = segment.terrain->fillY, top = segment.terrain->fillY;
    if (segment.extendToBorder)
    {
        left = segment.start.x == 0 ? 1.0f : left;
        right = segment.end.x == columns - 1 ? 1.0f : right;
        bottom = segment.start.y == 0 ? 1.0f : bottom;
        top = segment.end.y == rows - 1 ? 1.0f : top;
    }
    const float minX = (float(segment.start.x) + 1.0f - left) * tw, minY = (float(segment.start.y) + 1.0f - bottom) * th;
    const float maxX = (float(segment.end.x) + right) * tw, maxY = (float(segment.end.y) + top) * th;

    Ref<RederEngine::GameObject> owner = New<RederEngine::GameObject>(Str("TileCollider"));
    owner->set_layer(segment.terrain->layer);
    Ref<RederEngine::Transform> transform = owner->get_transform();
    transform->SetParent(map->get_CachedTransform(), false);
    // The grid is centred on the map's transform.
    transform->set_localPosition({(minX + maxX) * 0.5f - float(columns) * tw * 0.5f, (minY + maxY) * 0.5f - float(rows) * th * 0.5f, 0.0f});
    transform->set_localScale({1.0f, 1.0f, 1.0f});
    Ref<RederEngine::BoxCollider> collider = owner->AddComponent<RederEngine::BoxCollider>();
    collider->set_size({maxX - minX, maxY - minY, kDepth});
    return collider;
}

void TileColliderBuilder::BuildFromSeeds(Ref<TileGridMesh> map, Ref<ColliderList> colliders, TileGrid& grid, Ref<TileSet> tileSet, bool extendToBorder)
{
    std::vector<TileSegment> segments;
    for (int32_t x = 0; x < grid.columns; ++x)
        for (int32_t y = 0; y < grid.rows; ++y)
        {
            const TypeHolder& holder = grid.At(x, y);
            if ((holder.horizontalCode < 3 || holder.horizontalCode > 6) && (holder.verticalCode < 3 || holder.verticalCode > 6))
                continue;
            TileSegment first{{x, y}, {x, y}, holder.terrain, extendToBorder};
            GrowUp(first.start, first.end, grid);
            GrowRight(first.start, first.end, grid);
            GrowDown(first.start, first.end, grid);
            GrowLeft(first.start, first.end, grid);
            TileSegment second{{x, y}, {x, y}, holder.terrain, extendToBorder};
            GrowRight(second.start, second.end, grid);
            GrowUp(second.start, second.end, grid);
            GrowLeft(second.start, second.end, grid);
            GrowDown(second.start, second.end, grid);
            segments.push_back(first);
            segments.push_back(second);
        }
    for (const TileSegment& segment : segments)
        Cover(grid, segment);
    PruneRedundant(grid, segments);
    AddColliders(map, colliders, tileSet, segments);
}

void TileColliderBuilder::BuildFromRuns(Ref<TileGridMesh> map, Ref<ColliderList> colliders, TileGrid& grid, Ref<TileSet> tileSet, bool extendToBorder,
                                        bool closeEarly)
{
    std::vector<TileSegment> segments;
    ScanRuns(grid, true, closeEarly, segments, extendToBorder);
    ScanRuns(grid, false, closeEarly, segments, extendToBorder);
    AddColliders(map, colliders, tileSet, segments);
}

void TileColliderBuilder::ScanRuns(TileGrid& grid, bool alongX, bool closeEarly, std::vector<TileSegment>& segments, bool extendToBorder)
{
    const int32_t lines = alongX ? grid.rows : grid.columns;
    const int32_t length = alongX ? grid.columns : grid.rows;
    for (int32_t line = 0; line < lines; ++line)
    {
        bool inRun = false, hasCandidate = false;
        int32_t start = 0, candidate = 0;
        TerrainType* terrain = nullptr;
        auto cellAt = [&](int32_t i) { return alongX ? TileCell{i, line} : TileCell{line, i}; };
        auto close = [&](int32_t end) {
            segments.push_back({cellAt(start), cellAt(end), terrain, extendToBorder});
            inRun = false;
        };
        for (int32_t i = 0; i < length; ++i)
        {
            const TypeHolder& holder = grid.At(cellAt(i).x, cellAt(i).y);
            const int32_t code = alongX ? holder.horizontalCode : holder.verticalCode;
            if (!inRun)
            {
                if (code >= 2 && code <= 4)
                {
                    inRun = true;
                    start = i;
                    terrain = holder.terrain;
                    hasCandidate = false;
                }
                continue;
            }
            if (closeEarly)
            {
                if (code == 5 || code == 6)
                    close(i);
                else if (code == 0 || code == 1)
                    close(i - 1);
                continue;
            }
            if (code == 5)
            {
                candidate = i;
                hasCandidate = true;
            }
            else if (code == 6)
                close(i);
            else if (code == 0)
                close(hasCandidate ? candidate : i - 1); // never a box that ends before it starts
        }
        if (inRun)
            close(length - 1);
    }
}

void TileColliderBuilder::DumpCoverage(TileGrid& grid)
{
    std::string text;
    for (int32_t y = grid.rows - 1; y >= 0; --y)
    {
        for (int32_t x = 0; x < grid.columns; ++x)
            text += (x > 0 ? " " : "") + std::to_string(grid.At(x, y).coverage);
        text += y > 0 ? "\n" : "";
    }
    RederEngine::Debug::Log(Str(text.c_str()));
}

REDER_CLASS_BEGIN(TileColliderBuilder, "", "TileColliderBuilder")
    REDER_METHOD(BuildColliders);
    REDER_METHOD(ClassifyShape).Out(1).Out(2);
REDER_CLASS_END()
