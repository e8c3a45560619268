// TileGridMesh: a map painted with tiles of one tile set. Each cell holds a sheet tile index (at
// x + y * columns, y counted from the bottom; negative for an empty cell). The map keeps the box
// colliders built for it and replaces them on a rebuild.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/physics3d/Collider.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/levels/mechanics/tiles/GridPoint.h"

class TileGridMesh final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TileGridMesh, RederEngine::MonoBehaviour);
    static constexpr int32_t kEmpty = -1;

    // A map of the size with every cell empty.
    void Resize(Ref<GridPoint> newSize);
    int32_t GetCell(int32_t x, int32_t y) { return (*cells)[x + y * size->x]; }
    int32_t GetCell(Ref<GridPoint> cell) { return GetCell(cell->x, cell->y); }
    void SetCell(int32_t x, int32_t y, int32_t tile) { (*cells)[x + y * size->x] = tile; }
    void SetCell(Ref<GridPoint> cell, int32_t tile) { SetCell(cell->x, cell->y, tile); }
    Ref<RederEngine::Transform> get_CachedTransform();
    // Destroys the objects of the kept colliders and empties the list.
    void ClearColliders();
    void BuildColliders(bool extendToBorder);

    Ref<GridPoint> size;
    Ref<System::Array<int32_t>> cells;
    int32_t tileSetId;
    int32_t flags;
    Ref<System::Collections::Generic::List<RederEngine::BoxCollider>> colliders;
    Ref<RederEngine::Transform> cachedTransform;
};
