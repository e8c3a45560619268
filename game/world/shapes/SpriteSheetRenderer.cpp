#include "game/world/shapes/SpriteSheetRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/Material.h"
#include "api/core/Mesh.h"
#include "api/core/Renderer.h"
#include "api/core/Shader.h"
#include "api/core/Sprite.h"
#include "api/core/Texture.h"
#include "api/core/Transform.h"
#include "api/core/math/Vector4.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/framework/utils/GenericHelpers.h"

namespace RE = RederEngine;
using SheetEntryRecord = SpriteSheetRenderer::SheetSprite;

namespace
{
constexpr const char* kPropertyNames[] = {"_TurnAngleX", "_TurnAngleY", "_TurnBend", "_TurnWidth"};
constexpr int32_t kOffsetProperty = 4;

bool IsLiveSheetObject(const Ref<RE::Object>& object)
{
    return RE::Object::OperatorBool(object);
}

// Adds grid vertices on demand, shared among the cells of one entry only.
class CellQuads
{
public:
    CellQuads(SheetMeshData& mesh, const Ref<System::Array<float>>& columns, const Ref<System::Array<float>>& rows, float depth)
        : m_Mesh(mesh), m_Columns(columns), m_Rows(rows), m_Depth(depth),
          m_Map(static_cast<size_t>(columns->get_Length()) * static_cast<size_t>(rows->get_Length()), -1)
    {
    }
    void Add(int32_t x, int32_t y)
    {
        const int32_t a = Vertex(x, y), b = Vertex(x + 1, y), c = Vertex(x + 1, y + 1), d = Vertex(x, y + 1);
        for (const int32_t index : {a, c, b, a, d, c})
            m_Mesh.indices->Add(index);
    }

private:
    int32_t Vertex(int32_t gx, int32_t gy)
    {
        int32_t& slot = m_Map[static_cast<size_t>(gx) * static_cast<size_t>(m_Rows->get_Length()) + static_cast<size_t>(gy)];
        if (slot < 0)
        {
            slot = m_Mesh.vertices->get_Count();
            m_Mesh.vertices->Add(RE::Vector3{(*m_Columns)[gx], (*m_Rows)[gy], m_Depth});
            m_Mesh.uvs->Add(RE::Vector2{0.0f, 0.0f});
        }
        return slot;
    }

    SheetMeshData& m_Mesh;
    Ref<System::Array<float>> m_Columns;
    Ref<System::Array<float>> m_Rows;
    float m_Depth;
    std::vector<int32_t> m_Map;
};

// A cell coordinate from data, checked against the grid.
void CheckCell(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        ThrowNew<System::InvalidOperationException>(
            Str(("SpriteSheetRenderer: cell (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the grid.").c_str()));
}
} // namespace

void SheetMeshData::ctor(int32_t entryCount)
{
    vertices = New<System::Collections::Generic::List<RE::Vector3>>();
    indices = New<System::Collections::Generic::List<int32_t>>();
    uvs = New<System::Collections::Generic::List<RE::Vector2>>();
    subMeshes = System::Array<System::Array<int32_t>>::New(entryCount);
}

bool SheetEntryRecord::IsEmpty()
{
    if (mode != kCellList)
        return cells->get_Length() == 0;
    return cells.Get() == nullptr || cells->get_Length() == 0;
}

void SheetEntryRecord::ComputeBounds(Ref<SpriteSheetRenderer> sheet)
{
    if (cells.Get() == nullptr || cells->get_Length() == 0 || wholeSheet)
    {
        boundsMin = sheet->MinCorner();
        boundsMax = sheet->MaxCorner();
        return;
    }
    const Ref<System::Array<float>>& columns = sheet->columnLines;
    const Ref<System::Array<float>>& rows = sheet->rowLines;
    if (mode == kRectangle)
    {
        const SheetCell low = (*cells)[0], high = (*cells)[cells->get_Length() > 1 ? 1 : 0];
        boundsMin = RE::Vector2{(*columns)[low.x], (*rows)[low.y]};
        boundsMax = RE::Vector2{(*columns)[high.x], (*rows)[high.y]};
        return;
    }
    int32_t minX = (*cells)[0].x, maxX = minX, minY = (*cells)[0].y, maxY = minY;
    for (int32_t i = 1; i < cells->get_Length(); ++i)
    {
        minX = std::min(minX, (*cells)[i].x);
        maxX = std::max(maxX, (*cells)[i].x);
        minY = std::min(minY, (*cells)[i].y);
        maxY = std::max(maxY, (*cells)[i].y);
    }
    boundsMin = RE::Vector2{(*columns)[minX], (*rows)[minY]};
    boundsMax = RE::Vector2{(*columns)[maxX + 1], (*rows)[maxY + 1]};
}

void SpriteSheetRenderer::ctor()
{
    sprites = New<SheetSpriteList>();
    materials = System::Array<RE::Material>::New(0);
    extraRenderers = System::Array<RE::Renderer>::New(0);
    columnLines = System::Array<float>::New(0);
    rowLines = System::Array<float>::New(0);
}

void SpriteSheetRenderer::Start()
{
    BuildMesh();
    SetRenderersEnabled(false);
    InitShaderIds();
}

RE::Vector2 SpriteSheetRenderer::MinCorner()
{
    return RE::Vector2{(*columnLines)[0], (*rowLines)[0]};
}

RE::Vector2 SpriteSheetRenderer::MaxCorner()
{
    return RE::Vector2{(*columnLines)[columnLines->get_Length() - 1], (*rowLines)[rowLines->get_Length() - 1]};
}

Ref<SheetMeshData> SpriteSheetRenderer::BuildMeshData()
{
    Ref<System::Array<SheetEntryRecord>> entries = sprites->items;
    const int32_t width = columnLines->get_Length() - 1, height = rowLines->get_Length() - 1;
    if (width < 1 || height < 1)
        ThrowNew<System::InvalidOperationException>(Str("SpriteSheetRenderer: the sheet needs at least two column and two row lines."));
    for (int32_t i = 0; i < entries->get_Length(); ++i)
        (*entries)[i]->ComputeBounds(this);
    Ref<SheetMeshData> mesh = New<SheetMeshData>(entries->get_Length());
    std::vector<bool> occupied(static_cast<size_t>(width) * static_cast<size_t>(height), false);
    auto occupy = [&](int32_t x, int32_t y) { occupied[static_cast<size_t>(x) * static_cast<size_t>(height) + static_cast<size_t>(y)] = true; };
    auto close = [&](const Ref<SheetEntryRecord>& entry, int32_t index) {
        entry->vertexEnd = mesh->vertices->get_Count();
        (*mesh->subMeshes)[index] = mesh->indices->ToArray();
        mesh->indices->Clear();
    };
    int32_t rest = -1;
    for (int32_t i = 0; i < entries->get_Length(); ++i)
    {
        Ref<SheetEntryRecord> entry = (*entries)[i];
        if (entry->cells.Get() == nullptr || entry->cells->get_Length() == 0)
        {
            if (rest >= 0)
                ThrowNew<System::InvalidOperationException>(Str("SpriteSheetRenderer: only one entry may be without cells."));
            rest = i;
            continue;
        }
        entry->vertexStart = mesh->vertices->get_Count();
        if (entry->mode == SheetEntryRecord::kRectangle)
        {
            if (entry->cells->get_Length() != 2)
                ThrowNew<System::InvalidOperationException>(Str(("SpriteSheetRenderer: a rectangle entry needs exactly 2 corners, not " +
                                                                  std::to_string(entry->cells->get_Length()) + ".")
                                                                     .c_str()));
            const SheetCell low = (*entry->cells)[0], high = (*entry->cells)[1];
            CheckCell(low.x, low.y, width + 1, height + 1);
            CheckCell(high.x, high.y, width + 1, height + 1);
            for (int32_t x = low.x; x <= high.x; ++x)
                for (int32_t y = low.y; y <= high.y; ++y)
                {
                    mesh->vertices->Add(RE::Vector3{(*columnLines)[x], (*rowLines)[y], entry->depth});
                    mesh->uvs->Add(RE::Vector2{0.0f, 0.0f});
                }
            const int32_t rowCount = high.y - low.y + 1, base = entry->vertexStart;
            for (int32_t j = 0; j < high.x - low.x; ++j)
                for (int32_t k = 0; k < high.y - low.y; ++k)
                {
                    occupy(low.x + j, low.y + k);
                    const int32_t p = base + j * rowCount + k;
                    for (const int32_t index : {p, p + 1, p + rowCount, p + rowCount + 1, p + rowCount, p + 1})
                        mesh->indices->Add(index);
                }
        }
        else if (entry->mode == SheetEntryRecord::kCellList)
        {
            CellQuads quads(*mesh.Get(), columnLines, rowLines, entry->depth);
            for (int32_t c = 0; c < entry->cells->get_Length(); ++c)
            {
                const SheetCell cell = (*entry->cells)[c];
                CheckCell(cell.x, cell.y, width, height);
                occupy(cell.x, cell.y);
                quads.Add(cell.x, cell.y);
            }
        }
        else
            ThrowNew<System::InvalidOperationException>(Str(("SpriteSheetRenderer: unknown entry mode " + std::to_string(entry->mode) + ".").c_str()));
        close(entry, i);
    }
    if (rest >= 0)
    {
        Ref<SheetEntryRecord> entry = (*entries)[rest];
        entry->vertexStart = mesh->vertices->get_Count();
        CellQuads quads(*mesh.Get(), columnLines, rowLines, entry->depth);
        for (int32_t x = 0; x < width; ++x)
            for (int32_t y = 0; y < height; ++y)
                if (!occupied[static_cast<size_t>(x) * static_cast<size_t>(height) + static_cast<size_t>(y)])
                    quads.Add(x, y);
        close(entry, rest);
    }
    return mesh;
}

void SpriteSheetRenderer::BuildMesh()
{
    // An object set up without them gets its renderer and mesh filter here.
    if (!IsLiveSheetObject(sheetRenderer))
        sheetRenderer = get_gameObject()->GetComponent<RE::Renderer>();
    if (!IsLiveSheetObject(sheetRenderer))
        sheetRenderer = get_gameObject()->AddComponent<RE::MeshRenderer>();
    GenericHelpers::EnsureComponent(Ref<SpriteSheetRenderer>(this), meshFilter);
    Ref<RE::Mesh> mesh = meshFilter->get_sharedMesh();
    if (!IsLiveSheetObject(mesh))
        mesh = New<RE::Mesh>();
    meshFilter->set_sharedMesh(mesh);

    // Built before the mesh is touched, so a failing build leaves its old content.
    Ref<SheetMeshData> data = BuildMeshData();
    Ref<System::Array<SheetEntryRecord>> entries = sprites->items;
    Ref<System::Array<RE::Material>> resized = System::Array<RE::Material>::New(entries->get_Length());
    for (int32_t i = 0; i < std::min(entries->get_Length(), materials->get_Length()); ++i)
        (*resized)[i] = (*materials)[i];
    materials = resized;

    vertices = data->vertices->ToArray();
    uvs = data->uvs->ToArray();
    mesh->Clear();
    mesh->set_vertices(vertices);
    mesh->set_subMeshCount(entries->get_Length());
    for (int32_t i = 0; i < entries->get_Length(); ++i)
        mesh->SetTriangles((*data->subMeshes)[i], i);
    for (int32_t i = 0; i < entries->get_Length(); ++i)
        if (IsLiveSheetObject((*entries)[i]->sprite))
            ApplySprite(i, (*entries)[i]->sprite);
    ApplyUvs();
}

void SpriteSheetRenderer::SetRenderersEnabled(bool enabled)
{
    if (IsLiveSheetObject(sheetRenderer))
        sheetRenderer->set_enabled(enabled);
    for (int32_t i = 0; i < extraRenderers->get_Length(); ++i)
        if (IsLiveSheetObject((*extraRenderers)[i]))
            (*extraRenderers)[i]->set_enabled(enabled);
}

void SpriteSheetRenderer::Show(int32_t direction)
{
    turnDirection = direction;
    SetRenderersEnabled(true);
}

float SpriteSheetRenderer::TurnBend(float x, int32_t direction)
{
    const float rest = (1.0f - x) * (1.0f - x);
    return direction == 0 ? -16.0f * x * rest : -16.0f * x * x * rest;
}

void SpriteSheetRenderer::SetProgress(float x)
{
    if (!IsLiveSheetObject(meshFilter) || !IsLiveSheetObject(meshFilter->get_sharedMesh()))
        return;
    InitShaderIds();
    progress = x;
    const float angle = -std::numbers::pi_v<float> * x;
    const float values[] = {std::cos(angle), std::sin(angle), TurnBend(x, turnDirection), MaxCorner().x - MinCorner().x};
    Statics& statics = StaticsOf<SpriteSheetRenderer>();
    Ref<System::Array<RE::Material>> shared = sheetRenderer->get_sharedMaterials();
    for (int32_t m = 0; shared.Get() && m < shared->get_Length(); ++m)
        if (IsLiveSheetObject((*shared)[m]))
            for (int32_t p = 0; p < 4; ++p)
                (*shared)[m]->SetFloat((*statics.propertyIds)[p], values[p]);
    for (int32_t r = 0; r < extraRenderers->get_Length(); ++r)
    {
        Ref<RE::Renderer> extra = (*extraRenderers)[r];
        const RE::Vector3 scale = extra->get_transform()->get_localScale();
        const RE::Vector3 position = extra->get_transform()->get_localPosition();
        for (int32_t p = 0; p < 3; ++p)
            statics.block->SetFloat((*statics.propertyIds)[p], values[p]);
        statics.block->SetFloat((*statics.propertyIds)[3], values[3] / scale.x);
        statics.block->SetVector((*statics.propertyIds)[kOffsetProperty],
                                 RE::Vector4{position.x / scale.x, position.y / scale.y, position.z / scale.z, 0.0f});
        extra->SetPropertyBlock(statics.block);
    }
}

void SpriteSheetRenderer::ApplySprite(int32_t index, Ref<RE::Sprite> sprite)
{
    Ref<SheetEntryRecord> entry = (*sprites->items)[index];
    entry->sprite = sprite;
    RE::Vector2 uvMin{0.0f, 0.0f}, uvSize{1.0f, 1.0f};
    // A sprite without a texture has no rectangle to map: the entry keeps the whole range.
    Ref<RE::Texture2D> texture = IsLiveSheetObject(sprite) ? sprite->get_texture() : nullptr;
    if (IsLiveSheetObject(texture))
    {
        const RE::Rect r = sprite->get_rect();
        const float w = static_cast<float>(texture->get_width()), h = static_cast<float>(texture->get_height());
        uvMin = RE::Vector2{r.m_XMin / w, r.m_YMin / h};
        uvSize = RE::Vector2{r.m_Width / w, r.m_Height / h};
        if (entry->mirror)
        {
            uvMin.x += uvSize.x;
            uvSize.x = -uvSize.x;
        }
        if (IsLiveSheetObject(entry->material))
        {
            Ref<RE::Material> copy = Cast<RE::Material>(RE::Object::Instantiate(entry->material));
            copy->SetTexture(Str("_MainTex"), texture);
            if (IsLiveSheetObject((*materials)[index]))
                RE::Object::Destroy((*materials)[index]);
            (*materials)[index] = copy;
            sheetRenderer->set_sharedMaterials(materials);
        }
    }
    const RE::Vector2 scale{1.0f / (entry->boundsMax.x - entry->boundsMin.x), 1.0f / (entry->boundsMax.y - entry->boundsMin.y)};
    for (int32_t v = entry->vertexStart; v < entry->vertexEnd; ++v)
    {
        const RE::Vector3 p = (*vertices)[v];
        (*uvs)[v] = RE::Vector2{uvMin.x + (p.x - entry->boundsMin.x) * scale.x * uvSize.x, uvMin.y + (p.y - entry->boundsMin.y) * scale.y * uvSize.y};
    }
}

void SpriteSheetRenderer::ApplyUvs()
{
    if (IsLiveSheetObject(meshFilter) && IsLiveSheetObject(meshFilter->get_sharedMesh()))
        meshFilter->get_sharedMesh()->set_uv(uvs);
}

void SpriteSheetRenderer::OnDestroy()
{
    for (int32_t i = 0; i < materials->get_Length(); ++i)
        if (IsLiveSheetObject((*materials)[i]))
            RE::Object::Destroy((*materials)[i]);
}

void SpriteSheetRenderer::InitShaderIds()
{
    Statics& statics = StaticsOf<SpriteSheetRenderer>();
    if (statics.propertyIds.Get() != nullptr)
        return;
    statics.propertyIds = System::Array<int32_t>::New(5);
    for (int32_t p = 0; p < 4; ++p)
        (*statics.propertyIds)[p] = RE::Shader::PropertyToID(Str(kPropertyNames[p]));
    (*statics.propertyIds)[kOffsetProperty] = RE::Shader::PropertyToID(Str(kProgressProperty));
    statics.block = New<RE::MaterialPropertyBlock>();
}

REDER_VALUE_TYPE_BEGIN(SheetCell, "", "SheetCell")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(x);
    REDER_FIELD(y);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(SheetMeshData, "", "SheetMeshData")
    REDER_FIELD(vertices);
    REDER_FIELD(indices);
    REDER_FIELD(uvs);
    REDER_FIELD(subMeshes);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SpriteSheetRenderer::SheetSprite, "", "SpriteSheetRenderer/SheetSprite")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(depth);
    REDER_FIELD(sprite);
    REDER_FIELD(material);
    REDER_FIELD(mode);
    REDER_FIELD(wholeSheet);
    REDER_FIELD(cells);
    REDER_FIELD(boundsMin);
    REDER_FIELD(boundsMax);
    REDER_FIELD(vertexEnd);
    REDER_FIELD(vertexStart);
    REDER_FIELD(mirror);
    REDER_METHOD(IsEmpty);
    REDER_METHOD(ComputeBounds);
    REDER_METHOD(get_BoundsMin);
    REDER_METHOD(get_BoundsMax);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SpriteSheetRenderer::SheetSpriteList, "", "SpriteSheetRenderer/SheetSpriteList")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(items);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SpriteSheetRenderer, "", "SpriteSheetRenderer")
    REDER_STATICS();
    REDER_STATIC_FIELD(propertyIds);
    REDER_STATIC_FIELD(block);
    REDER_FIELD(sprites);
    REDER_FIELD_ACCESS(sheetRenderer, kFieldPrivate);
    REDER_FIELD_ACCESS(meshFilter, kFieldPrivate);
    REDER_FIELD(columnLines);
    REDER_FIELD(rowLines);
    REDER_FIELD_ACCESS(materials, kFieldPrivate);
    REDER_FIELD_ACCESS(vertices, kFieldPrivate);
    REDER_FIELD_ACCESS(uvs, kFieldPrivate);
    REDER_FIELD_ACCESS(turnDirection, kFieldPrivate);
    REDER_FIELD_ACCESS(progress, kFieldPrivate);
    REDER_FIELD(extraRenderers);
    REDER_METHOD(Start);
    REDER_METHOD(BuildMesh);
    REDER_METHOD(BuildMeshData);
    REDER_METHOD(get_Sprites);
    REDER_METHOD(MinCorner);
    REDER_METHOD(MaxCorner);
    REDER_METHOD(SetRenderersEnabled);
    REDER_METHOD(Show);
    REDER_METHOD(Hide);
    REDER_METHOD(SetProgress);
    REDER_METHOD(get_Progress);
    REDER_METHOD(TurnBend);
    REDER_METHOD(ApplySprite);
    REDER_METHOD(ApplyUvs);
    REDER_METHOD(OnDestroy);
    REDER_METHOD(InitShaderIds);
REDER_CLASS_END()
