// MeshBatcher: collects the sprite and mesh pieces of a decoration build and merges them into a
// few combined meshes under one root: sprite pieces back to front, a new mesh whenever the
// material changes or the depth crosses a depth break; mesh pieces one combined mesh per material.
// With keep handles every piece gets a colour handle and every combined mesh a DynamicColorMesh.
// At most one batch is open; pieces reach it through MeshBatcher::get_Current.
#pragma once
#include "api/core/Material.h"
#include "api/core/Transform.h"
#include "api/core/math/Bounds.h"
#include "api/core/math/Matrix4x4.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/world/decoration/BatchColorRange.h"
#include "game/world/decoration/BatchEntry.h"

class BatchMeshBuilder;

class SpriteBatchEntry final : public BatchEntry
{
    REDER_CLASS(SpriteBatchEntry, BatchEntry);
    void AppendTo(Ref<BatchMeshBuilder> builder) override;

    Ref<System::Array<RederEngine::Vector2>> vertices;
    Ref<System::Array<uint16_t>> triangles;
    Ref<System::Array<RederEngine::Vector2>> uv;
    RederEngine::Color32 colour;
};

class MeshBatchEntry final : public BatchEntry
{
    REDER_CLASS(MeshBatchEntry, BatchEntry);
    void ctor();
    void AppendTo(Ref<BatchMeshBuilder> builder) override;

    Ref<System::Array<RederEngine::Vector3>> vertices;
    Ref<System::Array<int32_t>> triangles;
    Ref<System::Array<RederEngine::Vector2>> uv;
    Ref<System::Array<RederEngine::Vector3>> normals;
    Ref<System::Array<RederEngine::Color>> colours;
};

// One combined mesh in the making, on a GameObject of its own.
class BatchMeshBuilder final : public System::Object
{
    REDER_CLASS(BatchMeshBuilder, System::Object);
    static constexpr const char* kNamePrefix = "Batch ";
    static constexpr int32_t kLargest16BitVertexCount = 65535;
    void ctor(bool keepHandles, Ref<ColorUpdateQueue> queue);
    // Vertex depths relative to the first vertex, whose z comes back as offset.
    Ref<RederEngine::Mesh> BuildMesh(RederEngine::Vector3& offset);
    Ref<RederEngine::Transform> Instantiate(Ref<RederEngine::Material> material);

    Ref<System::Collections::Generic::List<RederEngine::Vector3>> vertices;
    Ref<System::Collections::Generic::List<int32_t>> triangles;
    Ref<System::Collections::Generic::List<RederEngine::Vector2>> uv;
    Ref<System::Collections::Generic::List<RederEngine::Vector3>> normals;
    Ref<System::Collections::Generic::List<RederEngine::Color>> colours;
    int32_t entryCount;
    Ref<DynamicColorMesh> colorMesh;
    Ref<RederEngine::Transform> transform;
};

class MeshBatcher final : public System::Object
{
    REDER_CLASS(MeshBatcher, System::Object);
    using BuilderMap = System::Collections::Generic::Dictionary<RederEngine::Material, System::Collections::Generic::List<BatchMeshBuilder>>;
    static constexpr const char* kRootName = "Batched pieces";

    struct Statics
    {
        Ref<MeshBatcher> current;
    };

    void ctor();
    // System.InvalidOperationException while a batch is open (which stays as it was).
    static void Begin(bool keepHandles);
    static Ref<MeshBatcher> get_Current() { return StaticsOf<MeshBatcher>().current; }
    void AddDepthBreak(float z) { depthBreaks->Add(z); }
    Ref<BatchColorRange> AddSprite(Ref<System::Array<RederEngine::Vector2>> vertices, Ref<System::Array<uint16_t>> triangles,
                                   Ref<System::Array<RederEngine::Vector2>> uv, Ref<RederEngine::Material> material, RederEngine::Matrix4x4 matrix,
                                   RederEngine::Bounds bounds, RederEngine::Color colour);
    Ref<BatchColorRange> AddMesh(Ref<RederEngine::Material> material, RederEngine::Matrix4x4 matrix, RederEngine::Bounds bounds,
                                 Ref<System::Array<RederEngine::Vector3>> vertices, Ref<System::Array<int32_t>> triangles,
                                 Ref<System::Array<RederEngine::Vector2>> uv, Ref<System::Array<RederEngine::Vector3>> normals, RederEngine::Color tint,
                                 Ref<System::Array<RederEngine::Color>> colours, bool tinted);
    Ref<BatchColorRange> AddTintedMesh(Ref<RederEngine::Material> material, RederEngine::Matrix4x4 matrix, RederEngine::Bounds bounds,
                                       Ref<System::Array<RederEngine::Vector3>> vertices, Ref<System::Array<int32_t>> triangles,
                                       Ref<System::Array<RederEngine::Vector2>> uv, Ref<System::Array<RederEngine::Vector3>> normals,
                                       RederEngine::Color tint, Ref<System::Array<RederEngine::Color>> colours)
    {
        return AddMesh(material, matrix, bounds, vertices, triangles, uv, normals, tint, colours, true);
    }
    Ref<BatchColorRange> AddPlainMesh(Ref<RederEngine::Material> material, RederEngine::Matrix4x4 matrix, RederEngine::Bounds bounds,
                                      Ref<System::Array<RederEngine::Vector3>> vertices, Ref<System::Array<int32_t>> triangles,
                                      Ref<System::Array<RederEngine::Vector2>> uv, Ref<System::Array<RederEngine::Vector3>> normals,
                                      Ref<System::Array<RederEngine::Color>> colours)
    {
        return AddMesh(material, matrix, bounds, vertices, triangles, uv, normals, {1.0f, 1.0f, 1.0f, 1.0f}, colours, false);
    }
    // Builds the open batch; with release the batch is closed. Null reference without one.
    static Ref<RederEngine::Transform> End(bool release, Ref<ColorUpdateQueue>& queue);
    // Closes the open batch unbuilt, so a failed build leaves no batch behind.
    static void Discard() { StaticsOf<MeshBatcher>().current = nullptr; }
    Ref<RederEngine::Transform> Build();

    Ref<System::Collections::Generic::List<BatchEntry>> spriteEntries;
    Ref<System::Collections::Generic::List<BatchEntry>> meshEntries;
    Ref<System::Collections::Generic::List<float>> depthBreaks;
    bool keepHandles;
    Ref<ColorUpdateQueue> colorQueue;

private:
    Ref<BatchMeshBuilder> NewBuilder(const Ref<BuilderMap>& map, const Ref<RederEngine::Material>& material);
    static void InstantiateBuilders(const Ref<BuilderMap>& map, const Ref<RederEngine::Transform>& root);
};
