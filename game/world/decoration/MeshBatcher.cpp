#include "game/world/decoration/BatchEntry.h"
#include "game/world/decoration/MeshBatcher.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/Mesh.h"
#include "api/core/Renderer.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedText.h"

using RederEngine::Color;
using RederEngine::Vector2;
using RederEngine::Vector3;
using System::Collections::Generic::List;

namespace
{
constexpr uint32_t kNegativeInfinityBits = 0xFF800000u;
constexpr const char* kBatchOpenText = "A mesh batch is open already";

// Orders entries by key, larger (or smaller) first, keeping equal keys in adding order.
void SortByKey(const Ref<List<BatchEntry>>& entries, float (*key)(const BatchEntry&), bool descending)
{
    std::vector<std::pair<float, BatchEntry*>> keyed;
    keyed.reserve(static_cast<size_t>(entries->get_Count()));
    for (int32_t i = 0; i < entries->get_Count(); ++i)
        keyed.emplace_back(key(*(*entries)[i]), (*entries)[i].Get());
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) { return descending ? a.first > b.first : a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        (*entries)[static_cast<int32_t>(i)] = keyed[i].second;
}

float SpriteDepthKey(const BatchEntry& entry)
{
    return entry.DepthKey();
}

float MeshDepthKey(const BatchEntry& entry)
{
    return entry.bounds.get_min().z + entry.matrix.e23;
}
} // namespace

void SpriteBatchEntry::AppendTo(Ref<BatchMeshBuilder> builder)
{
    BeginAppend(builder);
    const int32_t base = builder->vertices->get_Count();
    for (Vector2 v : *vertices)
        builder->vertices->Add(matrix.TransformPointAffine({v.x, v.y, 0.0f}));
    if (handle)
    {
        handle->start = base;
        handle->end = builder->vertices->get_Count();
    }
    for (Vector2 t : *uv)
        builder->uv->Add(t);
    for (uint16_t i : *triangles)
        builder->triangles->Add(base + i);
    const Color c = RederEngine::Color32::ToColor(colour);
    for (int32_t i = 0; i < vertices->get_Length(); ++i)
        builder->colours->Add(c);
}

void MeshBatchEntry::ctor()
{
    vertices = System::Array<Vector3>::New(0);
    triangles = System::Array<int32_t>::New(0);
    uv = System::Array<Vector2>::New(0);
    normals = System::Array<Vector3>::New(0);
    colours = System::Array<Color>::New(0);
}

void MeshBatchEntry::AppendTo(Ref<BatchMeshBuilder> builder)
{
    BeginAppend(builder);
    const int32_t base = builder->vertices->get_Count();
    for (Vector3 v : *vertices)
        builder->vertices->Add(matrix.TransformPointAffine(v));
    if (handle)
    {
        handle->start = base;
        handle->end = builder->vertices->get_Count();
    }
    for (int32_t i : *triangles)
        builder->triangles->Add(base + i);
    for (Vector2 t : *uv)
        builder->uv->Add(t);
    for (Vector3 n : *normals)
        builder->normals->Add(n);
    for (Color c : *colours)
        builder->colours->Add(c);
}

void BatchMeshBuilder::ctor(bool keepHandles, Ref<ColorUpdateQueue> queue)
{
    vertices = New<List<Vector3>>();
    triangles = New<List<int32_t>>();
    uv = New<List<Vector2>>();
    normals = New<List<Vector3>>();
    colours = New<List<Color>>();
    Ref<RederEngine::GameObject> owner = New<RederEngine::GameObject>(System::String::Concat(Str(kNamePrefix), System::Int32{entryCount}.ToString()));
    transform = owner->get_transform();
    if (!keepHandles)
        return;
    colorMesh = owner->AddComponent<DynamicColorMesh>();
    colorMesh->updateQueue = queue;
}

Ref<RederEngine::Mesh> BatchMeshBuilder::BuildMesh(Vector3& offset)
{
    Ref<RederEngine::Mesh> mesh = New<RederEngine::Mesh>();
    const float z0 = (*vertices)[0].z;
    offset = {0.0f, 0.0f, z0};
    for (int32_t i = 0; i < vertices->get_Count(); ++i)
        (*vertices)[i].z -= z0;
    if (vertices->get_Count() > kLargest16BitVertexCount)
        mesh->set_indexFormat(1);
    mesh->SetVertices(vertices);
    mesh->SetTriangles(triangles, 0);
    if (normals->get_Count() > 0)
        mesh->SetNormals(normals);
    if (uv->get_Count() > 0)
        mesh->SetUVs(0, uv);
    if (colours->get_Count() == 0)
        return mesh;
    mesh->MarkDynamic();
    mesh->SetColors(colours);
    if (RederEngine::Object::OperatorBool(colorMesh))
    {
        colorMesh->mesh = mesh;
        colorMesh->colors = colours->ToArray();
    }
    return mesh;
}

Ref<RederEngine::Transform> BatchMeshBuilder::Instantiate(Ref<RederEngine::Material> material)
{
    Ref<RederEngine::GameObject> owner = transform->get_gameObject();
    Ref<RederEngine::MeshFilter> filter = owner->AddComponent<RederEngine::MeshFilter>();
    Ref<RederEngine::MeshRenderer> renderer = owner->AddComponent<RederEngine::MeshRenderer>();
    renderer->set_sharedMaterial(material);
    Vector3 offset;
    filter->set_sharedMesh(BuildMesh(offset));
    transform->set_localPosition(offset);
    if (RederEngine::Object::OperatorBool(colorMesh))
        colorMesh->renderer = renderer;
    return transform;
}

void MeshBatcher::ctor()
{
    spriteEntries = New<List<BatchEntry>>();
    meshEntries = New<List<BatchEntry>>();
    depthBreaks = New<List<float>>();
    float negativeInfinity;
    std::memcpy(&negativeInfinity, &kNegativeInfinityBits, sizeof(negativeInfinity));
    depthBreaks->Add(negativeInfinity);
}

void MeshBatcher::Begin(bool keepHandles)
{
    Statics& statics = StaticsOf<MeshBatcher>();
    if (statics.current)
        ThrowNew<System::InvalidOperationException>(Str(kBatchOpenText));
    statics.current = New<MeshBatcher>();
    statics.current->keepHandles = keepHandles;
}

Ref<BatchColorRange> MeshBatcher::AddSprite(Ref<System::Array<Vector2>> vertices, Ref<System::Array<uint16_t>> triangles, Ref<System::Array<Vector2>> uv,
                                            Ref<RederEngine::Material> material, RederEngine::Matrix4x4 matrix, RederEngine::Bounds bounds, Color colour)
{
    Ref<SpriteBatchEntry> entry = New<SpriteBatchEntry>();
    entry->vertices = vertices;
    entry->triangles = triangles;
    entry->uv = uv;
    entry->material = material;
    entry->matrix = matrix;
    entry->bounds = bounds;
    entry->colour = RederEngine::Color32::FromColor(colour);
    spriteEntries->Add(entry);
    if (!keepHandles)
        return nullptr;
    // The handle starts with the piece's colour, so a fade before any palette starts from it.
    entry->handle = New<BatchColorRange>();
    entry->handle->colour = colour;
    return entry->handle;
}

Ref<BatchColorRange> MeshBatcher::AddMesh(Ref<RederEngine::Material> material, RederEngine::Matrix4x4 matrix, RederEngine::Bounds bounds,
                                          Ref<System::Array<Vector3>> vertices, Ref<System::Array<int32_t>> triangles, Ref<System::Array<Vector2>> uv,
                                          Ref<System::Array<Vector3>> normals, Color tint, Ref<System::Array<Color>> colours, bool tinted)
{
    Ref<MeshBatchEntry> entry = New<MeshBatchEntry>();
    entry->material = material;
    entry->matrix = matrix;
    entry->bounds = bounds;
    entry->vertices = vertices;
    entry->triangles = triangles;
    if (uv)
        entry->uv = uv;
    if (normals)
        entry->normals = normals;
    const bool withHandle = tinted && keepHandles;
    if (colours)
    {
        // A kept handle needs the untinted colours, so only a piece without one is tinted in place.
        Ref<System::Array<Color>> shown = withHandle ? System::Array<Color>::New(colours->get_Length()) : colours;
        if (tinted)
            for (int32_t i = 0; i < colours->get_Length(); ++i)
                (*shown)[i] = Color::MultiplyComponents((*colours)[i], tint);
        entry->colours = shown;
    }
    meshEntries->Add(entry);
    if (!withHandle)
        return nullptr;
    Ref<BatchTintedColorRange> handle = New<BatchTintedColorRange>();
    handle->baseColors = colours;
    handle->colour = tint;
    entry->handle = handle;
    return handle;
}

Ref<RederEngine::Transform> MeshBatcher::End(bool release, Ref<ColorUpdateQueue>& queue)
{
    Statics& statics = StaticsOf<MeshBatcher>();
    Ref<MeshBatcher> batcher = statics.current;
    Ref<RederEngine::Transform> root = batcher->Build();
    queue = batcher->colorQueue;
    if (release)
    {
        batcher->spriteEntries = nullptr;
        statics.current = nullptr;
    }
    return root;
}

Ref<BatchMeshBuilder> MeshBatcher::NewBuilder(const Ref<BuilderMap>& map, const Ref<RederEngine::Material>& material)
{
    Ref<BatchMeshBuilder> builder = New<BatchMeshBuilder>(keepHandles, colorQueue);
    map->get_Item(material)->Add(builder);
    return builder;
}

Ref<RederEngine::Transform> MeshBatcher::Build()
{
    Ref<RederEngine::Transform> root = New<RederEngine::GameObject>(Str(kRootName))->get_transform();
    if (keepHandles)
        colorQueue = root->get_gameObject()->AddComponent<ColorUpdateQueue>();

    SortByKey(spriteEntries, &SpriteDepthKey, true);
    std::vector<float> breaks;
    for (int32_t i = 0; i < depthBreaks->get_Count(); ++i)
        breaks.push_back((*depthBreaks)[i]);
    std::stable_sort(breaks.begin(), breaks.end(), [](float a, float b) { return a > b; });
    Ref<BuilderMap> sprites = New<BuilderMap>();
    size_t band = 0;
    Ref<RederEngine::Material> previous;
    for (int32_t i = 0; i < spriteEntries->get_Count(); ++i)
    {
        Ref<BatchEntry> entry = (*spriteEntries)[i];
        if (!sprites->ContainsKey(entry->material))
            sprites->Add(entry->material, New<List<BatchMeshBuilder>>());
        Ref<List<BatchMeshBuilder>> builders = sprites->get_Item(entry->material);
        const bool crossed = breaks[band] > entry->DepthKey();
        const bool materialChanged = builders->get_Count() == 0 || previous.Get() != entry->material.Get();
        Ref<BatchMeshBuilder> builder = crossed || materialChanged ? NewBuilder(sprites, entry->material) : (*builders)[builders->get_Count() - 1];
        entry->AppendTo(builder);
        if (crossed)
            ++band;
        previous = entry->material;
    }
    InstantiateBuilders(sprites, root);

    SortByKey(meshEntries, &MeshDepthKey, false);
    Ref<BuilderMap> meshes = New<BuilderMap>();
    for (int32_t i = 0; i < meshEntries->get_Count(); ++i)
    {
        Ref<BatchEntry> entry = (*meshEntries)[i];
        if (!meshes->ContainsKey(entry->material))
            meshes->Add(entry->material, New<List<BatchMeshBuilder>>());
        Ref<List<BatchMeshBuilder>> builders = meshes->get_Item(entry->material);
        entry->AppendTo(builders->get_Count() == 0 ? NewBuilder(meshes, entry->material) : (*builders)[0]);
    }
    InstantiateBuilders(meshes, root);
    return root;
}

void MeshBatcher::InstantiateBuilders(const Ref<BuilderMap>& map, const Ref<RederEngine::Transform>& root)
{
    for (auto pair : *map)
        for (int32_t i = 0; i < pair.value->get_Count(); ++i)
            (*pair.value)[i]->Instantiate(pair.key)->SetParent(root, false);
}

REDER_CLASS_BEGIN(SpriteBatchEntry, "", "SpriteBatchEntry")
    REDER_FIELD(vertices);
    REDER_FIELD(triangles);
    REDER_FIELD(uv);
    REDER_FIELD(colour);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(AppendTo);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MeshBatchEntry, "", "MeshBatchEntry")
    REDER_FIELD(vertices);
    REDER_FIELD(triangles);
    REDER_FIELD(uv);
    REDER_FIELD(normals);
    REDER_FIELD(colours);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(AppendTo);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BatchMeshBuilder, "", "BatchMeshBuilder")
    REDER_FIELD(vertices);
    REDER_FIELD(triangles);
    REDER_FIELD(uv);
    REDER_FIELD(normals);
    REDER_FIELD(colours);
    REDER_FIELD(entryCount);
    REDER_FIELD(colorMesh);
    REDER_FIELD(transform);
    REDER_CONSTRUCTOR(void(bool, Ref<ColorUpdateQueue>));
    REDER_METHOD(BuildMesh).Out(0);
    REDER_METHOD(Instantiate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MeshBatcher, "", "MeshBatcher")
    REDER_FIELD(spriteEntries);
    REDER_FIELD(meshEntries);
    REDER_FIELD(depthBreaks);
    REDER_FIELD(keepHandles);
    REDER_FIELD(colorQueue);
    REDER_STATICS();
    REDER_STATIC_FIELD(current);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Begin);
    REDER_METHOD(get_Current);
    REDER_METHOD(AddDepthBreak);
    REDER_METHOD(AddSprite);
    REDER_METHOD(AddMesh);
    REDER_METHOD(AddTintedMesh);
    REDER_METHOD(AddPlainMesh);
    REDER_METHOD(End).Out(1);
    REDER_METHOD(Build);
REDER_CLASS_END()
