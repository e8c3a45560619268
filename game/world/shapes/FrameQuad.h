// FrameQuad: a textured quad that shows one of several materials, chosen by a frame number, at
// 100 texture pixels per unit around a pivot. A frame outside the materials hides the quad.
// A quad without materials runs the pose-animated base's update; one with its own batch object
// is left out of the shared pose mesh.
#pragma once
#include "api/core/Material.h"
#include "api/core/Mesh.h"
#include "api/core/math/Color.h"
#include "game/characters/pose/PoseAnimatedComponent.h"

class FrameQuad final : public PoseAnimatedComponent
{
    REDER_CLASS(FrameQuad, PoseAnimatedComponent);
    static constexpr float kUnitsPerPixel = 0.01f;

    void ctor() { tint = {1.0f, 1.0f, 1.0f, 1.0f}; }
    static Ref<FrameQuad> Create(Ref<RederEngine::Material> material, Ref<System::String> name);
    // The material index a frame value selects: truncation of value + 0.001.
    static int32_t FrameIndex(float value) { return static_cast<int32_t>(value + 0.001f); }
    // The four corners of a quad for a texture of that size, counter-clockwise from lower left,
    // moved by the pivot (fractions of the quad's size).
    static Ref<System::Array<RederEngine::Vector3>> QuadVertices(int32_t textureWidth, int32_t textureHeight, RederEngine::Vector2 pivot);
    // Each channel clamped to 0..1, times 255, truncated.
    static RederEngine::Color32 ToColor32(RederEngine::Color colour);
    int32_t get_Frame() { return FrameIndex(frame); }
    // Writes only a value that selects another frame.
    void set_Frame(float value);
    bool get_FrameValid();
    // None while the frame is not valid.
    Ref<RederEngine::Mesh> BuildQuad();
    void SetMesh(Ref<RederEngine::Mesh> mesh);
    void ClearMesh() { SetMesh(nullptr); }
    void Rebuild() { SetMesh(BuildQuad()); }
    void SetTint(float r, float g, float b, float a);
    void ApplyColor();
    void Update();
    bool HasOwnBatch() override { return RederEngine::Object::OperatorBool(ownBatch); }

    RederEngine::Vector2 pivot;
    RederEngine::Color tint;
    Ref<RederEngine::Object> ownBatch;
    float frame;
    Ref<System::Array<RederEngine::Material>> materials;

private:
    Ref<RederEngine::MeshFilter> Filter();
};
