// RederEngine.CanvasRenderer: the drawable state of one UI element as scripts set it, and the
// helpers that split UI vertex lists into streams and build them back.
#pragma once
#include <cstdint>
#include "api/core/MonoBehaviour.h"
#include "api/core/Material.h"
#include "api/core/Mesh.h"
#include "api/core/Texture.h"
#include "api/core/math/Color.h"
#include "api/core/math/Rect.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "api/core/math/Vector4.h"
#include "api/ui/UIVertex.h"
#include "engine/scripting/runtime/ManagedList.h"

namespace RederEngine
{
class CanvasRenderer final : public Component
{
    REDER_CLASS(CanvasRenderer, Component);

    template<class T>
    using List = System::Collections::Generic::List<T>;

    void set_hasPopInstruction(bool value);
    int32_t get_materialCount();
    void set_materialCount(int32_t value);
    void set_popMaterialCount(int32_t value);
    int32_t get_absoluteDepth();
    bool get_hasMoved();
    bool get_cull();
    void set_cull(bool value);
    void SetColor(Color color);
    Color GetColor();
    void EnableRectClipping(Rect rect);
    void DisableRectClipping();
    void SetMaterial(Ref<Material> material, int32_t index);
    // Material slot 0 and the texture; the count becomes at least 1.
    void SetMaterialWithTexture(Ref<Material> material, Ref<Texture> texture);
    void SetPopMaterial(Ref<Material> material, int32_t index);
    void SetTexture(Ref<Texture> texture);
    void SetAlphaTexture(Ref<Texture> texture);
    void SetMesh(Ref<Mesh> mesh);
    void Clear();

    static void SplitUIVertexStreams(Ref<List<UIVertex>> vertices, Ref<List<Vector3>> positions, Ref<List<Color32>> colors, Ref<List<Vector2>> uv0S,
                                     Ref<List<Vector2>> uv1S, Ref<List<Vector2>> uv2S, Ref<List<Vector2>> uv3S, Ref<List<Vector3>> normals,
                                     Ref<List<Vector4>> tangents, Ref<List<int32_t>> indices);
    static void SplitUIVertexStreams(Ref<List<UIVertex>> vertices, Ref<List<Vector3>> positions, Ref<List<Color32>> colors, Ref<List<Vector2>> uv0S,
                                     Ref<List<Vector2>> uv1S, Ref<List<Vector2>> uv2S, Ref<List<Vector2>> uv3S, Ref<List<Vector3>> normals,
                                     Ref<List<Vector4>> tangents);
    // System.ArgumentOutOfRangeException when an index does not name an element of every stream.
    static void CreateUIVertexStream(Ref<List<UIVertex>> vertices, Ref<List<Vector3>> positions, Ref<List<Color32>> colors, Ref<List<Vector2>> uv0S,
                                     Ref<List<Vector2>> uv1S, Ref<List<Vector2>> uv2S, Ref<List<Vector2>> uv3S, Ref<List<Vector3>> normals,
                                     Ref<List<Vector4>> tangents, Ref<List<int32_t>> indices);
};
} // namespace RederEngine
