// StripMeshSource: a flat ladder mesh built at run time from colours and heights. Each entry is a
// horizontal rung in its colour (stored halved, as tinted pieces expect), and consecutive rungs are
// joined by a quad, so the mesh shows vertical gradients (sky, water, backdrops). All strip meshes
// are drawn with one shared material.
#pragma once
#include "api/core/Material.h"
#include "api/core/Mesh.h"
#include "api/core/Renderer.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedStatics.h"

class StripMeshSource final : public System::Object
{
    REDER_CLASS(StripMeshSource, System::Object);
    static constexpr const char* kShaderName = "Sprites/Vertex Colored";
    static constexpr const char* kObjectName = "Strip mesh";
    static constexpr int32_t kRenderQueue = 2000;

    struct Statics
    {
        Ref<RederEngine::Material> sharedMaterial;
    };

    void ctor() {}
    static Ref<StripMeshSource> Create(Ref<System::Array<RederEngine::Color>> colors, Ref<System::Array<float>> heights, float width, float heightScale);
    void SetData(Ref<System::Array<RederEngine::Color>> newColors, Ref<System::Array<float>> newHeights);
    // A new mesh each time; fewer heights than colours fail with an index error.
    void Rebuild();
    Ref<RederEngine::Mesh> get_Mesh();
    void ClearMesh() { mesh = nullptr; }
    Ref<System::Array<RederEngine::Color>> get_Colors() { return colors; }
    Ref<System::Array<float>> get_Heights() { return heights; }
    float get_Width() const { return size.x; }
    RederEngine::Vector2 get_Size() const { return size; }
    void set_Size(RederEngine::Vector2 value) { size = value; }
    RederEngine::Vector2 get_Offset() const { return offset; }
    void set_Offset(RederEngine::Vector2 value) { offset = value; }
    // A new object showing the mesh with the shared material.
    Ref<RederEngine::Transform> CreateObject(float& width, Ref<RederEngine::MeshRenderer>& renderer, Ref<RederEngine::MeshFilter>& filter);
    Ref<RederEngine::Transform> CreateObject();
    static Ref<RederEngine::Material> get_SharedMaterial();

    Ref<RederEngine::Mesh> mesh;
    RederEngine::Vector2 size;
    Ref<System::Array<RederEngine::Color>> colors;
    Ref<System::Array<float>> heights;
    RederEngine::Vector2 offset;
};
