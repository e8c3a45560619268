#include "api/core/Graphics.h"

#include <bit>
#include "api/core/Camera.h"
#include "api/core/Material.h"
#include "api/core/Mesh.h"
#include "api/core/RenderTexture.h"
#include "api/core/Texture.h"
#include "api/core/Transform.h"
#include "engine/scripting/bindings/GraphicsABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"

namespace RederEngine
{
void Graphics::Statics::cctor(Statics& statics)
{
    statics.kMaxDrawMeshInstanceCount = Internal_GetMaxDrawMeshInstanceCount();
}

void Graphics::DrawMesh(Ref<Mesh> mesh, Matrix4x4 matrix, Ref<Material> material, int32_t layer)
{
    DrawMesh(mesh, matrix, material, layer, nullptr, 0, nullptr, 1, true, nullptr, 1, nullptr);
}

void Graphics::DrawMesh(Ref<Mesh> mesh, Matrix4x4 matrix, Ref<Material> material, int32_t layer, Ref<Camera> camera, int32_t submeshIndex,
                        Ref<MaterialPropertyBlock> properties)
{
    DrawMesh(mesh, matrix, material, layer, camera, submeshIndex, properties, 1, true, nullptr, 1, nullptr);
}

void Graphics::DrawMesh(Ref<Mesh> mesh, Matrix4x4 matrix, Ref<Material> material, int32_t layer, Ref<Camera> camera, int32_t submeshIndex,
                        Ref<MaterialPropertyBlock> properties, int32_t castShadows, bool receiveShadows, Ref<Transform> probeAnchor,
                        int32_t lightProbeUsage, Ref<Behaviour> lightProbeProxyVolume)
{
    if (lightProbeUsage == 2 && RederEngine::Object::OperatorEquals(lightProbeProxyVolume, nullptr))
        ThrowNew<System::ArgumentException>(Str("A light probe proxy volume is required when the light probe usage is UseProxyVolume."),
                                            Str("lightProbeProxyVolume"));
    Internal_DrawMesh(mesh, submeshIndex, matrix, material, layer, camera, properties, castShadows, receiveShadows, probeAnchor, lightProbeUsage,
                      lightProbeProxyVolume);
}

void Graphics::Internal_DrawMesh(Ref<Mesh> mesh, int32_t submeshIndex, Matrix4x4 matrix, Ref<Material> material, int32_t layer, Ref<Camera> camera,
                                 Ref<MaterialPropertyBlock> properties, int32_t castShadows, bool receiveShadows, Ref<Transform> probeAnchor,
                                 int32_t lightProbeUsage, Ref<Behaviour> lightProbeProxyVolume)
{
    const icall::Matrix4x4ABI copy = std::bit_cast<icall::Matrix4x4ABI>(matrix);
    InternalCall<icall::Graphics_Internal_DrawMesh_Injected>()(mesh.Get(), submeshIndex, &copy, material.Get(), layer, camera.Get(), properties.Get(),
                                                              castShadows, receiveShadows, probeAnchor.Get(), lightProbeUsage,
                                                              lightProbeProxyVolume.Get());
}

void Graphics::Blit(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat, int32_t pass)
{
    Internal_BlitMaterial(source, dest, mat, pass, true);
}

void Graphics::Internal_BlitMaterial(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat, int32_t pass, bool setRT)
{
    InternalCall<icall::Graphics_Internal_BlitMaterial>()(source.Get(), dest.Get(), mat.Get(), pass, setRT);
}

int32_t Graphics::Internal_GetMaxDrawMeshInstanceCount() { return InternalCall<icall::Graphics_Internal_GetMaxDrawMeshInstanceCount>()(); }

REDER_CLASS_BEGIN(Graphics, "RederEngine", "Graphics")
    REDER_STATICS();
    REDER_STATIC_FIELD(kMaxDrawMeshInstanceCount);
    REDER_STATIC_METHOD_SIGNATURE(DrawMesh, void(Ref<Mesh>, Matrix4x4, Ref<Material>, int32_t));
    REDER_STATIC_METHOD_SIGNATURE(DrawMesh, void(Ref<Mesh>, Matrix4x4, Ref<Material>, int32_t, Ref<Camera>, int32_t, Ref<MaterialPropertyBlock>));
    REDER_STATIC_METHOD_SIGNATURE(DrawMesh, void(Ref<Mesh>, Matrix4x4, Ref<Material>, int32_t, Ref<Camera>, int32_t, Ref<MaterialPropertyBlock>, int32_t,
                                                 bool, Ref<Transform>, int32_t, Ref<Behaviour>));
    REDER_METHOD(Internal_DrawMesh);
    REDER_STATIC_METHOD_SIGNATURE(Blit, void(Ref<Texture>, Ref<RenderTexture>, Ref<Material>, int32_t));
    REDER_STATIC_METHOD_SIGNATURE(Blit, void(Ref<Texture>, Ref<RenderTexture>, Ref<Material>));
    REDER_METHOD(Internal_BlitMaterial);
    REDER_METHOD(Internal_GetMaxDrawMeshInstanceCount);
    REDER_INTERNAL_CALL_SITE(icall::Graphics_Internal_GetMaxDrawMeshInstanceCount);
    REDER_INTERNAL_CALL_SITE(icall::Graphics_Internal_DrawMesh_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Graphics_Internal_BlitMaterial);
REDER_CLASS_END()
} // namespace RederEngine
