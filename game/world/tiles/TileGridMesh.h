// TileGridMesh: a map painted with tiles of one tile set, drawn as one generated mesh. Each cell
// holds a sheet tile index (at x + y * columns, y counted from the bottom; negative for an empty
// cell) and owns a quad of four vertices; only filled cells get triangles. Edits mark what must be
// rebuilt (vertices, texture coordinates, their upload, triangles) and, with auto refresh on,
// rebuild just that at once. The map also keeps the box colliders built for it.
#pragma once
#include "api/core/Mesh.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/Renderer.h"
#include "api/core/math/Bounds.h"
#include "api/core/math/Rect.h"
#include "api/physics3d/Collider.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/world/tiles/GridPoint.h"

class TileSet;

class TileGridMesh final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TileGridMesh, RederEngine::MonoBehaviour);
    using Vector2 = RederEngine::Vector2;
    static constexpr int32_t kEmpty = -1;
    static constexpr uint8_t kAutoRefresh = 0x01, kVerticesDirty = 0x02, kUvsDirty = 0x04, kUvUploadDirty = 0x08, kTrianglesDirty = 0x10;
    static constexpr uint8_t kAllDirty = 0x1E;

    void ctor();

    // Cells. Indexes outside the cells are index errors: callers check with IsInside.
    int32_t GetCellAt(int32_t index) { return (*cells)[index]; }
    int32_t GetCell(int32_t x, int32_t y) { return GetCellAt(x + y * size->x); }
    int32_t GetCell(Ref<GridPoint> cell) { return GetCell(cell->x, cell->y); }
    // Stores the tile and its texture coordinates; a change between empty and filled also
    // rebuilds the triangles.
    void SetCellAt(int32_t index, int32_t value);
    void SetCell(int32_t x, int32_t y, int32_t value) { SetCellAt(x + y * size->x, value); }
    void SetCell(Ref<GridPoint> cell, int32_t value) { SetCell(cell->x, cell->y, value); }
    bool IsInside(Ref<GridPoint> cell) { return cell->x >= 0 && cell->y >= 0 && cell->x < size->x && cell->y < size->y; }
    int32_t CellCount() { return cells->get_Length(); }
    Ref<GridPoint> get_Size() { return size; }
    static Ref<System::Array<int32_t>> NewEmptyCells(int32_t count);

    // The tile set.
    int32_t get_TileSetId() { return tileSetId; }
    // A different set empties every cell.
    void SetTileSet(int32_t id);
    Ref<TileSet> GetTileSet();
    // A set is registered under the id and has its texture.
    bool HasTileSet();

    // Geometry, in local units (one texture pixel is one unit), centred on the origin.
    Vector2 GetSizeInUnits();
    RederEngine::Rect GetLocalRect();
    RederEngine::Bounds GetBounds(RederEngine::Vector3 position, RederEngine::Vector3 scale);
    RederEngine::Bounds GetLocalBounds();
    RederEngine::Bounds GetWorldBounds();
    Ref<RederEngine::Transform> get_CachedTransform();

    // Flags.
    bool get_AutoRefresh() { return HasFlags(flags, kAutoRefresh); }
    bool IsAutoRefresh() { return get_AutoRefresh(); }
    bool get_VerticesDirty() { return HasFlags(flags, kVerticesDirty); }
    bool get_UvsDirty() { return HasFlags(flags, kUvsDirty); }
    bool get_UvUploadDirty() { return HasFlags(flags, kUvUploadDirty); }
    bool get_TrianglesDirty() { return HasFlags(flags, kTrianglesDirty); }
    // Stores the bit without refreshing.
    void set_AutoRefresh(bool on) { flags = WithFlags(flags, kAutoRefresh, on); }
    void set_VerticesDirty(bool on) { flags = WithFlags(flags, kVerticesDirty, on); }
    void set_UvsDirty(bool on) { flags = WithFlags(flags, kUvsDirty, on); }
    void set_UvUploadDirty(bool on) { flags = WithFlags(flags, kUvUploadDirty, on); }
    void set_TrianglesDirty(bool on) { flags = WithFlags(flags, kTrianglesDirty, on); }
    // Stores the bit; when on, gives the renderer the set's material and works off the dirty flags.
    void SetAutoRefresh(bool on);
    static bool HasFlags(uint8_t a, uint8_t b) { return (a & b) != 0; }
    static bool HasFlags(int16_t a, int16_t b) { return (a & b) != 0; }
    static bool HasFlags(int32_t a, int32_t b) { return (a & b) != 0; }
    static bool HasFlags(int64_t a, int64_t b) { return (a & b) != 0; }
    static uint8_t WithFlags(uint8_t a, uint8_t b, bool on) { return uint8_t(on ? a | b : a & ~b); }
    static int16_t WithFlags(int16_t a, int16_t b, bool on) { return int16_t(on ? a | b : a & ~b); }
    static int32_t WithFlags(int32_t a, int32_t b, bool on) { return on ? a | b : a & ~b; }
    static int64_t WithFlags(int64_t a, int64_t b, bool on) { return on ? a | b : a & ~b; }

    // Mesh and life cycle.
    Ref<RederEngine::Mesh> GetMesh();
    // A new mesh (all dirty flags set) when the filter has none; false when it had one.
    bool EnsureMesh();
    bool PrepareMesh() { return EnsureMesh(); }
    void BuildVertices();
    void BuildUvs();
    void UploadUvs();
    void BuildTriangles();
    // Writes the cell's four texture coordinates (pixels, rows downward) from vertex v on.
    void ComputeCellUvs(int32_t index, int32_t vertex);
    // Once: an empty 0 x 0 grid with its filter, renderer and mesh.
    bool Init();
    void AssignMesh();
    // At start: takes the registered mesh back, or rebuilds from the cells.
    void Restore();
    void Start() { Restore(); }
    // Keeps the mesh in the shared registry under this grid; hands out its slot.
    Ref<RederEngine::Mesh> RegisterMesh(int32_t& slot);
    void OnValidate() {}

    // Editing. The shifts work with auto refresh off and leave it on.
    void ShiftLeft(int32_t n);
    void ShiftRight(int32_t n);
    void ShiftDown(int32_t n);
    void ShiftUp(int32_t n);
    // Drops the empty columns and rows around the filled cells; a grid without one becomes 0 x 0.
    void Trim();
    void Trim(int32_t& left, int32_t& right, int32_t& bottom, int32_t& top);
    // Keeps the cells that still fit, at the same column and row.
    void Resize(Ref<GridPoint> newSize);
    // Copies the cells centred into a grid of the new size (size itself unchanged); answers the
    // copied extent.
    Ref<GridPoint> ResizeCentred(Ref<GridPoint> oldSize, Ref<GridPoint> newSize);
    void ClearCells();
    void ClearAttached();
    void ResetAttached();

    // Re-tiles every filled cell whose tile has a terrain, columns outer; later cells see the
    // earlier ones' new tiles.
    void AutoTileAll(bool outsideFilled);

    // Destroys the objects of the kept colliders and empties the list.
    void ClearColliders();
    void BuildColliders(bool extendToBorder);

    Ref<System::Array<Vector2>> uvs;
    Ref<RederEngine::MeshFilter> meshFilter;
    Ref<RederEngine::MeshRenderer> meshRenderer;
    Ref<System::Collections::Generic::List<RederEngine::Component>> attached;
    int32_t meshIndex;
    Ref<System::Array<int32_t>> cells;
    Ref<GridPoint> size;
    int32_t tileSetId;
    uint8_t flags;
    Ref<RederEngine::Transform> cachedTransform;
    Ref<System::Collections::Generic::List<RederEngine::BoxCollider>> colliders;

private:
    // A grid made in code may be edited before it starts.
    void EnsureCells();
    void ComputeCellUvs(const Ref<TileSet>& tileSet, int32_t index, int32_t vertex);
    void EnsureComponents();
    void ApplyMaterial();
};
