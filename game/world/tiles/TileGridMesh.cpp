#include "game/world/tiles/TileGridMesh.h"

#include <algorithm>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/tiles/SceneAssets.h"
#include "game/world/tiles/TerrainType.h"
#include "game/world/tiles/TileColliderBuilder.h"
#include "game/world/tiles/TileSet.h"

using RederEngine::Object;
using RederEngine::Vector3;

void TileGridMesh::ctor()
{
    meshIndex = -1;
    flags = kAutoRefresh;
}

void TileGridMesh::SetCellAt(int32_t index, int32_t value)
{
    const int32_t old = (*cells)[index];
    (*cells)[index] = value;
    ComputeCellUvs(index, 4 * index);
    if (value != old)
    {
        if (value < 0 || old < 0)
            set_TrianglesDirty(true);
        set_UvUploadDirty(true);
    }
    SetAutoRefresh(get_AutoRefresh());
}

Ref<System::Array<int32_t>> TileGridMesh::NewEmptyCells(int32_t count)
{
    Ref<System::Array<int32_t>> made = System::Array<int32_t>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*made)[i] = kEmpty;
    return made;
}

void TileGridMesh::SetTileSet(int32_t id)
{
    const int32_t previous = tileSetId;
    tileSetId = id;
    if (HasTileSet())
        ApplyMaterial();
    if (id == previous)
        return;
    EnsureCells();
    ClearCells();
    flags |= kVerticesDirty | kUvsDirty | kUvUploadDirty;
    SetAutoRefresh(get_AutoRefresh());
}

Ref<TileSet> TileGridMesh::GetTileSet()
{
    Ref<TileSet> tileSet;
    if (!MeshCacheAsset::get_Instance() || !TileSet::TryGet(tileSetId, tileSet))
        return nullptr;
    return tileSet;
}

bool TileGridMesh::HasTileSet()
{
    Ref<TileSet> tileSet = GetTileSet();
    return tileSet && Object::OperatorBool(tileSet->texture);
}

TileGridMesh::Vector2 TileGridMesh::GetSizeInUnits()
{
    Ref<GridPoint> tile = GetTileSet()->tileSize;
    return {float(size->x * tile->x), float(size->y * tile->y)};
}

RederEngine::Rect TileGridMesh::GetLocalRect()
{
    const Vector2 extent = GetSizeInUnits();
    return {-extent.x * 0.5f, -extent.y * 0.5f, extent.x, extent.y};
}

RederEngine::Bounds TileGridMesh::GetBounds(Vector3 position, Vector3 scale)
{
    const Vector2 extent = GetSizeInUnits();
    RederEngine::Bounds bounds;
    bounds.ctor(position, {scale.x * extent.x, scale.y * extent.y, 0.0f});
    return bounds;
}

RederEngine::Bounds TileGridMesh::GetLocalBounds()
{
    Ref<RederEngine::Transform> transform = get_CachedTransform();
    return GetBounds(transform->get_localPosition(), transform->get_localScale());
}

RederEngine::Bounds TileGridMesh::GetWorldBounds()
{
    Ref<RederEngine::Transform> transform = get_CachedTransform();
    return GetBounds(transform->get_position(), transform->get_lossyScale());
}

Ref<RederEngine::Transform> TileGridMesh::get_CachedTransform()
{
    if (!Object::OperatorBool(cachedTransform))
        cachedTransform = get_transform();
    return cachedTransform;
}

void TileGridMesh::SetAutoRefresh(bool on)
{
    set_AutoRefresh(on);
    ApplyMaterial();
    if (!on || !HasTileSet())
        return;
    EnsureCells();
    EnsureMesh();
    BuildVertices();
    BuildUvs();
    UploadUvs();
    BuildTriangles();
}

Ref<RederEngine::Mesh> TileGridMesh::GetMesh()
{
    EnsureMesh();
    return meshFilter->get_sharedMesh();
}

bool TileGridMesh::EnsureMesh()
{
    EnsureComponents();
    if (Object::OperatorBool(meshFilter->get_sharedMesh()))
        return false;
    Ref<RederEngine::Mesh> mesh = New<RederEngine::Mesh>();
    mesh->MarkDynamic();
    meshFilter->set_sharedMesh(mesh);
    flags |= kAllDirty;
    return true;
}

void TileGridMesh::BuildVertices()
{
    if (!get_VerticesDirty())
        return;
    Ref<RederEngine::Mesh> mesh = meshFilter->get_sharedMesh();
    // The vertex count may change: no triangle may point past the new vertices.
    mesh->set_triangles(System::Array<int32_t>::New(0));
    set_VerticesDirty(false);
    Ref<GridPoint> tile = GetTileSet()->tileSize;
    const float w = float(tile->x), h = float(tile->y);
    const float originX = float(size->x) * w * -0.5f, originY = float(size->y) * h * -0.5f;
    const int32_t count = 4 * size->Area();
    auto positions = System::Array<Vector3>::New(count);
    for (int32_t y = 0; y < size->y; ++y)
        for (int32_t x = 0; x < size->x; ++x)
        {
            const float bx = originX + w * float(x), by = originY + h * float(y);
            const int32_t v = 4 * (x + y * size->x);
            (*positions)[v] = {bx, by + h, 0.0f};
            (*positions)[v + 1] = {bx + w, by + h, 0.0f};
            (*positions)[v + 2] = {bx + w, by, 0.0f};
            (*positions)[v + 3] = {bx, by, 0.0f};
        }
    mesh->set_vertices(positions);
    mesh->set_colors(System::Array<RederEngine::Color>::New(count));
    mesh->set_normals(System::Array<Vector3>::New(count));
}

void TileGridMesh::BuildUvs()
{
    if (!get_UvsDirty())
        return;
    set_UvsDirty(false);
    uvs = System::Array<Vector2>::New(4 * cells->get_Length());
    Ref<TileSet> tileSet = GetTileSet();
    for (int32_t i = 0; i < cells->get_Length(); ++i)
        ComputeCellUvs(tileSet, i, 4 * i);
}

void TileGridMesh::UploadUvs()
{
    if (!get_UvUploadDirty())
        return;
    set_UvUploadDirty(false);
    meshFilter->get_sharedMesh()->set_uv(uvs);
}

void TileGridMesh::BuildTriangles()
{
    if (!get_TrianglesDirty())
        return;
    set_TrianglesDirty(false);
    const int32_t count = cells->get_Length();
    int32_t filled = 0;
    for (int32_t i = 0; i < count; ++i)
        filled += (*cells)[i] >= 0;
    Ref<System::Array<int32_t>> indices = System::Array<int32_t>::New(6 * filled);
    int32_t* out = indices->begin();
    for (int32_t i = 0, a = 0; i < count; ++i, a += 4)
        if ((*cells)[i] >= 0)
            for (int32_t corner : {0, 1, 2, 0, 2, 3})
                *out++ = a + corner;
    meshFilter->get_sharedMesh()->set_triangles(indices);
}

void TileGridMesh::ComputeCellUvs(int32_t index, int32_t vertex)
{
    if ((*cells)[index] >= 0)
        ComputeCellUvs(GetTileSet(), index, vertex);
}

void TileGridMesh::ComputeCellUvs(const Ref<TileSet>& tileSet, int32_t index, int32_t vertex)
{
    const int32_t tile = (*cells)[index];
    if (tile < 0)
        return;
    // Coordinates made before the grid grew (or before the first refresh) do not reach this
    // cell: the next refresh computes them all.
    if (!tileSet || !uvs || vertex + 4 > uvs->get_Length() || tileSet->tileCount->x <= 0)
    {
        set_UvsDirty(true);
        set_UvUploadDirty(true);
        return;
    }
    const int32_t w = tileSet->tileSize->x, h = tileSet->tileSize->y, columns = tileSet->tileCount->x;
    const int32_t u = tileSet->margin + (tile % columns) * (w + tileSet->spacing);
    const int32_t v = tileSet->margin + (tile / columns) * (h + tileSet->spacing);
    (*uvs)[vertex] = {float(u), float(v)};
    (*uvs)[vertex + 1] = {float(u + w), float(v)};
    (*uvs)[vertex + 2] = {float(u + w), float(v + h)};
    (*uvs)[vertex + 3] = {float(u), float(v + h)};
}

bool TileGridMesh::Init()
{
    if (cells)
        return false;
    get_CachedTransform();
    EnsureCells();
    EnsureComponents();
    ApplyMaterial();
    meshFilter->set_sharedMesh(GetMesh());
    return true;
}

void TileGridMesh::AssignMesh()
{
    Init();
    meshFilter->set_sharedMesh(GetMesh());
}

void TileGridMesh::Restore()
{
    Init();
    EnsureComponents();
    ApplyMaterial();
    Ref<TileMeshEntry> entry;
    if (meshIndex >= 0 && MeshCacheAsset::get_Instance() && MeshCacheAsset::get_Instance()->get_Meshes()->TryGetValue(meshIndex, entry) && entry &&
        Object::OperatorBool(entry->mesh))
    {
        meshFilter->set_sharedMesh(entry->mesh);
        entry->mesh->MarkDynamic();
        SetAutoRefresh(true);
        return;
    }
    if (cells->get_Length() > 0)
    {
        flags |= kAllDirty;
        SetAutoRefresh(true);
    }
}

Ref<RederEngine::Mesh> TileGridMesh::RegisterMesh(int32_t& slot)
{
    SetAutoRefresh(true);
    Ref<RederEngine::Mesh> mesh = GetMesh();
    Ref<MeshCacheAsset> library = MeshCacheAsset::get_Instance();
    if (!library)
    {
        RederEngine::Debug::LogError(Str("TileGridMesh: there is no mesh cache to keep the grid's mesh in"), this);
        slot = -1;
        return mesh;
    }
    Ref<TileMeshEntry> entry;
    if (meshIndex >= 0 && library->get_Meshes()->TryGetValue(meshIndex, entry) && entry && entry->owner.Get() == this)
        entry->mesh = mesh;
    else
        meshIndex = library->get_Meshes()->Add(New<TileMeshEntry>(mesh, this));
    slot = meshIndex;
    return mesh;
}

void TileGridMesh::ShiftLeft(int32_t n)
{
    if (n <= 0)
        return;
    set_AutoRefresh(false);
    for (int32_t y = 0; y < size->y; ++y)
        for (int32_t x = 0; x < size->x; ++x)
            SetCell(x, y, x < size->x - n ? GetCell(x + n, y) : kEmpty);
    SetAutoRefresh(true);
}

void TileGridMesh::ShiftRight(int32_t n)
{
    if (n <= 0)
        return;
    set_AutoRefresh(false);
    for (int32_t y = 0; y < size->y; ++y)
        for (int32_t x = size->x - 1; x >= 0; --x)
            SetCell(x, y, x >= n ? GetCell(x - n, y) : kEmpty);
    SetAutoRefresh(true);
}

void TileGridMesh::ShiftDown(int32_t n)
{
    if (n <= 0)
        return;
    set_AutoRefresh(false);
    const int32_t k = n * size->x, count = cells->get_Length();
    for (int32_t i = 0; i < count; ++i)
        SetCellAt(i, i < count - k ? GetCellAt(i + k) : kEmpty);
    SetAutoRefresh(true);
}

void TileGridMesh::ShiftUp(int32_t n)
{
    if (n <= 0)
        return;
    set_AutoRefresh(false);
    const int32_t k = n * size->x;
    for (int32_t i = cells->get_Length() - 1; i >= 0; --i)
        SetCellAt(i, i >= k ? GetCellAt(i - k) : kEmpty);
    SetAutoRefresh(true);
}

void TileGridMesh::Trim()
{
    int32_t left, right, bottom, top;
    Trim(left, right, bottom, top);
}

void TileGridMesh::Trim(int32_t& left, int32_t& right, int32_t& bottom, int32_t& top)
{
    const int32_t columns = size->x, rows = size->y;
    auto columnEmpty = [&](int32_t x) {
        for (int32_t y = 0; y < rows; ++y)
            if (GetCell(x, y) >= 0)
                return false;
        return true;
    };
    left = right = bottom = top = 0;
    while (left < columns && columnEmpty(left))
        ++left;
    if (left == columns)
    {
        // Nothing filled: both ends would count every column and give a negative size.
        bottom = rows;
        Resize(New<GridPoint>(0, 0));
        return;
    }
    while (columnEmpty(columns - 1 - right))
        ++right;
    auto rowEmpty = [&](int32_t y) {
        for (int32_t x = left; x < columns - right; ++x)
            if (GetCell(x, y) >= 0)
                return false;
        return true;
    };
    while (rowEmpty(bottom))
        ++bottom;
    while (rowEmpty(rows - 1 - top))
        ++top;
    ShiftLeft(left);
    ShiftDown(bottom);
    Resize(New<GridPoint>(columns - left - right, rows - bottom - top));
}

void TileGridMesh::Resize(Ref<GridPoint> newSize)
{
    EnsureCells();
    Ref<GridPoint> old = size;
    size = New<GridPoint>(newSize);
    if (old->SameAs(size))
        return;
    flags |= kAllDirty;
    Ref<GridPoint> kept = New<GridPoint>(std::min(old->x, size->x), std::min(old->y, size->y));
    const int32_t oldColumns = old->x;
    Ref<System::Array<int32_t>> made = NewEmptyCells(size->Area());
    for (int32_t y = 0; y < kept->y; ++y)
        for (int32_t x = 0; x < kept->x; ++x)
            (*made)[x + y * size->x] = (*cells)[x + y * oldColumns];
    cells = made;
    SetAutoRefresh(get_AutoRefresh());
}

Ref<GridPoint> TileGridMesh::ResizeCentred(Ref<GridPoint> oldSize, Ref<GridPoint> newSize)
{
    Ref<GridPoint> d = newSize - oldSize;
    Ref<GridPoint> offset = GridPoint::op_Multiply(d, 0.5f);
    Ref<GridPoint> from = New<GridPoint>(), to = New<GridPoint>(), extent = New<GridPoint>();
    auto place = [](int32_t delta, int32_t shift, int32_t oldExtent, int32_t newExtent, int32_t& source, int32_t& target, int32_t& length) {
        source = delta < 0 ? -shift : 0;
        target = delta < 0 ? 0 : shift;
        length = delta < 0 ? newExtent : oldExtent;
    };
    place(d->x, offset->x, oldSize->x, newSize->x, from->x, to->x, extent->x);
    place(d->y, offset->y, oldSize->y, newSize->y, from->y, to->y, extent->y);
    Ref<System::Array<int32_t>> made = NewEmptyCells(newSize->Area());
    for (int32_t y = 0; y < extent->y; ++y)
        for (int32_t x = 0; x < extent->x; ++x)
            (*made)[to->x + x + (to->y + y) * newSize->x] = (*cells)[from->x + x + (from->y + y) * oldSize->x];
    cells = made;
    return extent;
}

void TileGridMesh::ClearCells()
{
    for (int32_t i = 0; i < cells->get_Length(); ++i)
        (*cells)[i] = kEmpty;
}

void TileGridMesh::ClearAttached()
{
    if (!attached)
        return;
    for (int32_t i = 0; i < attached->get_Count(); ++i)
        if (Ref<RederEngine::Component> item = (*attached)[i]; Object::OperatorBool(item))
            GameUtils::DestroyFrom(this, item->get_gameObject());
    attached->Clear();
}

void TileGridMesh::ResetAttached()
{
    if (attached)
        ClearAttached();
    else
        attached = New<System::Collections::Generic::List<RederEngine::Component>>();
}

void TileGridMesh::AutoTileAll(bool outsideFilled)
{
    Ref<TileSet> tileSet = GetTileSet();
    if (!tileSet)
        return;
    const bool refresh = get_AutoRefresh();
    set_AutoRefresh(false);
    for (int32_t x = 0; x < size->x; ++x)
        for (int32_t y = 0; y < size->y; ++y)
            if (Ref<TerrainType> terrain = TerrainType::Find(tileSet, GetCell(x, y)))
                terrain->Autotile(this, New<GridPoint>(x, y), outsideFilled);
    SetAutoRefresh(refresh);
}

void TileGridMesh::ClearColliders()
{
    if (colliders)
        for (int32_t i = 0; i < colliders->get_Count(); ++i)
            if (Ref<RederEngine::BoxCollider> collider = (*colliders)[i]; Object::OperatorBool(collider))
                Object::Destroy(collider->get_gameObject());
    colliders = New<System::Collections::Generic::List<RederEngine::BoxCollider>>();
}

void TileGridMesh::BuildColliders(bool extendToBorder)
{
    if (!colliders)
        colliders = New<System::Collections::Generic::List<RederEngine::BoxCollider>>();
    TileColliderBuilder::BuildColliders(this, colliders, extendToBorder);
}

void TileGridMesh::EnsureCells()
{
    if (cells)
        return;
    size = New<GridPoint>();
    cells = NewEmptyCells(0);
}

void TileGridMesh::EnsureComponents()
{
    if (!Object::OperatorBool(meshFilter))
        meshFilter = GameUtils::GetOrAddComponent<RederEngine::MeshFilter>(this);
    if (!Object::OperatorBool(meshRenderer))
        meshRenderer = GameUtils::GetOrAddComponent<RederEngine::MeshRenderer>(this);
}

void TileGridMesh::ApplyMaterial()
{
    // A set without its texture could not make its material.
    Ref<TileSet> tileSet = GetTileSet();
    if (!tileSet || !Object::OperatorBool(meshRenderer))
        return;
    if (Object::OperatorBool(tileSet->material) || Object::OperatorBool(tileSet->texture))
        meshRenderer->set_sharedMaterial(tileSet->get_material());
}

REDER_CLASS_BEGIN(TileGridMesh, "", "TileGridMesh")
    REDER_FIELD(uvs);
    REDER_FIELD(meshFilter);
    REDER_FIELD(meshRenderer);
    REDER_FIELD(attached);
    REDER_FIELD(meshIndex);
    REDER_FIELD(cells);
    REDER_FIELD(size);
    REDER_FIELD(tileSetId);
    REDER_FIELD(flags);
    REDER_FIELD_ACCESS(cachedTransform, kFieldPrivate);
    REDER_FIELD_ACCESS(colliders, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetCellAt);
    REDER_METHOD_SIGNATURE(GetCell, int32_t(int32_t, int32_t));
    REDER_METHOD_SIGNATURE(GetCell, int32_t(Ref<GridPoint>));
    REDER_METHOD(SetCellAt);
    REDER_METHOD_SIGNATURE(SetCell, void(int32_t, int32_t, int32_t));
    REDER_METHOD_SIGNATURE(SetCell, void(Ref<GridPoint>, int32_t));
    REDER_METHOD(IsInside);
    REDER_METHOD(CellCount);
    REDER_METHOD(get_Size);
    REDER_METHOD(NewEmptyCells);
    REDER_METHOD(get_TileSetId);
    REDER_METHOD(SetTileSet);
    REDER_METHOD(GetTileSet);
    REDER_METHOD(HasTileSet);
    REDER_METHOD(GetSizeInUnits);
    REDER_METHOD(GetLocalRect);
    REDER_METHOD(GetBounds);
    REDER_METHOD(GetLocalBounds);
    REDER_METHOD(GetWorldBounds);
    REDER_METHOD(get_CachedTransform);
    REDER_METHOD(get_AutoRefresh);
    REDER_METHOD(IsAutoRefresh);
    REDER_METHOD(get_VerticesDirty);
    REDER_METHOD(get_UvsDirty);
    REDER_METHOD(get_UvUploadDirty);
    REDER_METHOD(get_TrianglesDirty);
    REDER_METHOD(set_AutoRefresh);
    REDER_METHOD(set_VerticesDirty);
    REDER_METHOD(set_UvsDirty);
    REDER_METHOD(set_UvUploadDirty);
    REDER_METHOD(set_TrianglesDirty);
    REDER_METHOD(SetAutoRefresh);
    REDER_STATIC_METHOD_SIGNATURE(HasFlags, bool(uint8_t, uint8_t));
    REDER_STATIC_METHOD_SIGNATURE(HasFlags, bool(int16_t, int16_t));
    REDER_STATIC_METHOD_SIGNATURE(HasFlags, bool(int32_t, int32_t));
    REDER_STATIC_METHOD_SIGNATURE(HasFlags, bool(int64_t, int64_t));
    REDER_STATIC_METHOD_SIGNATURE(WithFlags, uint8_t(uint8_t, uint8_t, bool));
    REDER_STATIC_METHOD_SIGNATURE(WithFlags, int16_t(int16_t, int16_t, bool));
    REDER_STATIC_METHOD_SIGNATURE(WithFlags, int32_t(int32_t, int32_t, bool));
    REDER_STATIC_METHOD_SIGNATURE(WithFlags, int64_t(int64_t, int64_t, bool));
    REDER_METHOD(GetMesh);
    REDER_METHOD(EnsureMesh);
    REDER_METHOD(PrepareMesh);
    REDER_METHOD(BuildVertices);
    REDER_METHOD(BuildUvs);
    REDER_METHOD(UploadUvs);
    REDER_METHOD(BuildTriangles);
    REDER_METHOD_SIGNATURE(ComputeCellUvs, void(int32_t, int32_t));
    REDER_METHOD(Init);
    REDER_METHOD(AssignMesh);
    REDER_METHOD(Restore);
    REDER_METHOD(Start);
    REDER_METHOD(RegisterMesh).Out(0);
    REDER_METHOD(OnValidate);
    REDER_METHOD(ShiftLeft);
    REDER_METHOD(ShiftRight);
    REDER_METHOD(ShiftDown);
    REDER_METHOD(ShiftUp);
    REDER_METHOD_SIGNATURE(Trim, void());
    REDER_METHOD_SIGNATURE(Trim, void(int32_t&, int32_t&, int32_t&, int32_t&)).Out(0).Out(1).Out(2).Out(3);
    REDER_METHOD(Resize);
    REDER_METHOD(ResizeCentred);
    REDER_METHOD(ClearCells);
    REDER_METHOD(ClearAttached);
    REDER_METHOD(ResetAttached);
    REDER_METHOD(AutoTileAll);
    REDER_METHOD(ClearColliders);
    REDER_METHOD(BuildColliders);
REDER_CLASS_END()
