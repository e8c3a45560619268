#include "api/ui/CanvasRenderer.h"

#include <algorithm>
#include <bit>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/ui/bindings/UIABI.h"

namespace RederEngine
{
static_assert(sizeof(Color) == sizeof(icall::ColorABI) && sizeof(Rect) == sizeof(icall::RectABI));

void CanvasRenderer::set_hasPopInstruction(bool value) { InternalCall<icall::CanvasRenderer_set_hasPopInstruction>()(this, value); }
int32_t CanvasRenderer::get_materialCount() { return InternalCall<icall::CanvasRenderer_get_materialCount>()(this); }
void CanvasRenderer::set_materialCount(int32_t value) { InternalCall<icall::CanvasRenderer_set_materialCount>()(this, value); }
void CanvasRenderer::set_popMaterialCount(int32_t value) { InternalCall<icall::CanvasRenderer_set_popMaterialCount>()(this, value); }
int32_t CanvasRenderer::get_absoluteDepth() { return InternalCall<icall::CanvasRenderer_get_absoluteDepth>()(this); }
bool CanvasRenderer::get_hasMoved() { return InternalCall<icall::CanvasRenderer_get_hasMoved>()(this); }
bool CanvasRenderer::get_cull() { return InternalCall<icall::CanvasRenderer_get_cull>()(this); }
void CanvasRenderer::set_cull(bool value) { InternalCall<icall::CanvasRenderer_set_cull>()(this, value); }

void CanvasRenderer::SetColor(Color color)
{
    const icall::ColorABI argument = std::bit_cast<icall::ColorABI>(color);
    InternalCall<icall::CanvasRenderer_SetColor_Injected>()(this, &argument);
}

Color CanvasRenderer::GetColor()
{
    icall::ColorABI result{};
    InternalCall<icall::CanvasRenderer_GetColor_Injected>()(this, &result);
    return std::bit_cast<Color>(result);
}

void CanvasRenderer::EnableRectClipping(Rect rect)
{
    const icall::RectABI argument = std::bit_cast<icall::RectABI>(rect);
    InternalCall<icall::CanvasRenderer_EnableRectClipping_Injected>()(this, &argument);
}

void CanvasRenderer::DisableRectClipping() { InternalCall<icall::CanvasRenderer_DisableRectClipping>()(this); }
void CanvasRenderer::SetMaterial(Ref<Material> material, int32_t index) { InternalCall<icall::CanvasRenderer_SetMaterial>()(this, material.Get(), index); }

void CanvasRenderer::SetMaterialWithTexture(Ref<Material> material, Ref<Texture> texture)
{
    set_materialCount(std::max(1, get_materialCount()));
    SetMaterial(material, 0);
    SetTexture(texture);
}

void CanvasRenderer::SetPopMaterial(Ref<Material> material, int32_t index)
{
    InternalCall<icall::CanvasRenderer_SetPopMaterial>()(this, material.Get(), index);
}
void CanvasRenderer::SetTexture(Ref<Texture> texture) { InternalCall<icall::CanvasRenderer_SetTexture>()(this, texture.Get()); }
void CanvasRenderer::SetAlphaTexture(Ref<Texture> texture) { InternalCall<icall::CanvasRenderer_SetAlphaTexture>()(this, texture.Get()); }
void CanvasRenderer::SetMesh(Ref<Mesh> mesh) { InternalCall<icall::CanvasRenderer_SetMesh>()(this, mesh.Get()); }
void CanvasRenderer::Clear() { InternalCall<icall::CanvasRenderer_Clear>()(this); }

void CanvasRenderer::SplitUIVertexStreams(Ref<List<UIVertex>> vertices, Ref<List<Vector3>> positions, Ref<List<Color32>> colors,
                                          Ref<List<Vector2>> uv0S, Ref<List<Vector2>> uv1S, Ref<List<Vector2>> uv2S, Ref<List<Vector2>> uv3S,
                                          Ref<List<Vector3>> normals, Ref<List<Vector4>> tangents, Ref<List<int32_t>> indices)
{
    SplitUIVertexStreams(vertices, positions, colors, uv0S, uv1S, uv2S, uv3S, normals, tangents);
    InternalCall<icall::CanvasRenderer_SplitIndicesStreamsInternal>()(vertices.Get(), indices.Get());
}

void CanvasRenderer::SplitUIVertexStreams(Ref<List<UIVertex>> vertices, Ref<List<Vector3>> positions, Ref<List<Color32>> colors,
                                          Ref<List<Vector2>> uv0S, Ref<List<Vector2>> uv1S, Ref<List<Vector2>> uv2S, Ref<List<Vector2>> uv3S,
                                          Ref<List<Vector3>> normals, Ref<List<Vector4>> tangents)
{
    InternalCall<icall::CanvasRenderer_SplitUIVertexStreamsInternal>()(vertices.Get(), positions.Get(), colors.Get(), uv0S.Get(), uv1S.Get(),
                                                                        uv2S.Get(), uv3S.Get(), normals.Get(), tangents.Get());
}

void CanvasRenderer::CreateUIVertexStream(Ref<List<UIVertex>> vertices, Ref<List<Vector3>> positions, Ref<List<Color32>> colors,
                                          Ref<List<Vector2>> uv0S, Ref<List<Vector2>> uv1S, Ref<List<Vector2>> uv2S, Ref<List<Vector2>> uv3S,
                                          Ref<List<Vector3>> normals, Ref<List<Vector4>> tangents, Ref<List<int32_t>> indices)
{
    InternalCall<icall::CanvasRenderer_CreateUIVertexStreamInternal>()(vertices.Get(), positions.Get(), colors.Get(), uv0S.Get(), uv1S.Get(),
                                                                        uv2S.Get(), uv3S.Get(), normals.Get(), tangents.Get(), indices.Get());
}

namespace
{
template<class T>
using ListRef = Ref<System::Collections::Generic::List<T>>;
using SplitWithIndices = void(ListRef<UIVertex>, ListRef<Vector3>, ListRef<Color32>, ListRef<Vector2>, ListRef<Vector2>, ListRef<Vector2>,
                              ListRef<Vector2>, ListRef<Vector3>, ListRef<Vector4>, ListRef<int32_t>);
using SplitStreams = void(ListRef<UIVertex>, ListRef<Vector3>, ListRef<Color32>, ListRef<Vector2>, ListRef<Vector2>, ListRef<Vector2>,
                          ListRef<Vector2>, ListRef<Vector3>, ListRef<Vector4>);
} // namespace

REDER_CLASS_BEGIN(CanvasRenderer, "RederEngine", "CanvasRenderer")
    REDER_STATIC_METHOD_SIGNATURE(SplitUIVertexStreams, SplitWithIndices);
    REDER_STATIC_METHOD_SIGNATURE(SplitUIVertexStreams, SplitStreams);
    REDER_METHOD(CreateUIVertexStream);
    REDER_METHOD(set_hasPopInstruction);
    REDER_METHOD(get_materialCount);
    REDER_METHOD(set_materialCount);
    REDER_METHOD(set_popMaterialCount);
    REDER_METHOD(get_absoluteDepth);
    REDER_METHOD(get_hasMoved);
    REDER_METHOD(get_cull);
    REDER_METHOD(set_cull);
    REDER_METHOD(SetColor);
    REDER_METHOD(GetColor);
    REDER_METHOD(EnableRectClipping);
    REDER_METHOD(DisableRectClipping);
    REDER_METHOD(SetMaterial);
    REDER_METHOD(SetMaterialWithTexture);
    REDER_METHOD(SetPopMaterial);
    REDER_METHOD(SetTexture);
    REDER_METHOD(SetAlphaTexture);
    REDER_METHOD(SetMesh);
    REDER_METHOD(Clear);
    REDER_INTERNAL_CALL_SITE(icall::CanvasRenderer_set_hasPopInstruction);
    REDER_INTERNAL_CALL_SITE(icall::CanvasRenderer_get_materialCount);
    REDER_INTERNAL_CALL_SITE(icall::CanvasRenderer_set_materialCount);
    REDER_INTERNAL_CALL_SITE(icall::CanvasRenderer_set_popMaterialCount);
    REDER_INTERNAL_CALL_SITE(icall::CanvasRenderer_get_absoluteDepth);
    REDER_INTERNAL_CALL_SITE(icall::CanvasRenderer_get_hasMoved);
    REDER_INTERNAL_CALL_SITE(icall::CanvasRenderer_get_cull);
    REDER_INTERNAL_CALL_SITE(icall::CanvasRenderer_set_cull);
    REDER_INTERNAL_CALL_SITE(icall::CanvasRenderer_SetColor_Injected);
    REDER_INTERNAL_CALL_SITE(icall::CanvasRenderer_GetColor_Injected);
    REDER_INTERNAL_CALL_SITE(icall::CanvasRenderer_EnableRectClipping_Injected);
    REDER_INTERNAL_CALL_SITE(icall::CanvasRenderer_DisableRectClipping);
    REDER_INTERNAL_CALL_SITE(icall::CanvasRenderer_SetMaterial);
    REDER_INTERNAL_CALL_SITE(icall::CanvasRenderer_SetPopMaterial);
    REDER_INTERNAL_CALL_SITE(icall::CanvasRenderer_SetTexture);
    REDER_INTERNAL_CALL_SITE(icall::CanvasRenderer_SetAlphaTexture);
    REDER_INTERNAL_CALL_SITE(icall::CanvasRenderer_SetMesh);
    REDER_INTERNAL_CALL_SITE(icall::CanvasRenderer_Clear);
    REDER_INTERNAL_CALL_SITE(icall::CanvasRenderer_SplitIndicesStreamsInternal);
    REDER_INTERNAL_CALL_SITE(icall::CanvasRenderer_SplitUIVertexStreamsInternal);
    REDER_INTERNAL_CALL_SITE(icall::CanvasRenderer_CreateUIVertexStreamInternal);
REDER_CLASS_END()
} // namespace RederEngine
