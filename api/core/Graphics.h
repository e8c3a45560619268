// RederEngine.Graphics: meshes queued for drawing in this frame and material blits.
#pragma once
#include <cstdint>
#include "api/core/math/Matrix4x4.h"
#include "engine/scripting/runtime/ManagedTypes.h"

namespace RederEngine
{
class Behaviour;
class Camera;
class Material;
class MaterialPropertyBlock;
class Mesh;
class RenderTexture;
class Texture;
class Transform;

class Graphics final : public System::Object
{
    REDER_CLASS(Graphics, System::Object);

public:
    struct Statics
    {
        int32_t kMaxDrawMeshInstanceCount;
        static void cctor(Statics& statics);
    };

    // Shadow casting 1, receive shadows, no probe anchor, light-probe usage 1, no proxy volume.
    static void DrawMesh(Ref<Mesh> mesh, Matrix4x4 matrix, Ref<Material> material, int32_t layer);
    static void DrawMesh(Ref<Mesh> mesh, Matrix4x4 matrix, Ref<Material> material, int32_t layer, Ref<Camera> camera, int32_t submeshIndex,
                         Ref<MaterialPropertyBlock> properties);
    // Light-probe usage 2 (a proxy volume) without a live volume raises System.ArgumentException
    // and queues nothing.
    static void DrawMesh(Ref<Mesh> mesh, Matrix4x4 matrix, Ref<Material> material, int32_t layer, Ref<Camera> camera, int32_t submeshIndex,
                         Ref<MaterialPropertyBlock> properties, int32_t castShadows, bool receiveShadows, Ref<Transform> probeAnchor,
                         int32_t lightProbeUsage, Ref<Behaviour> lightProbeProxyVolume);
    static void Internal_DrawMesh(Ref<Mesh> mesh, int32_t submeshIndex, Matrix4x4 matrix, Ref<Material> material, int32_t layer, Ref<Camera> camera,
                                  Ref<MaterialPropertyBlock> properties, int32_t castShadows, bool receiveShadows, Ref<Transform> probeAnchor,
                                  int32_t lightProbeUsage, Ref<Behaviour> lightProbeProxyVolume);
    // Pass -1 draws every pass; the destination becomes the render target.
    static void Blit(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat, int32_t pass);
    static void Blit(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat) { Blit(source, dest, mat, -1); }
    static void Internal_BlitMaterial(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat, int32_t pass, bool setRT);
    static int32_t Internal_GetMaxDrawMeshInstanceCount();
};
} // namespace RederEngine
