// RederEngine.UIVertex: the vertex UI meshes are built from, shared with native code, which reads
// and writes managed arrays of it in place (76 bytes each).
#pragma once
#include "api/core/math/Color.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "api/core/math/Vector4.h"
#include "engine/ui/bindings/UIABI.h"

namespace RederEngine
{
struct UIVertex
{
    Vector3 position;
    Vector3 normal;
    Vector4 tangent;
    Color32 color;
    Vector2 uv0;
    Vector2 uv1;
    Vector2 uv2;
    Vector2 uv3;

    struct Statics;
    static ManagedClass* ClassOf() { return Boxed<UIVertex>::ClassOf(); }
    // Normal (0, 0, -1), tangent (1, 0, 0, -1), opaque white, zero uvs.
    static UIVertex Default();
};
static_assert(sizeof(UIVertex) == 76 && sizeof(UIVertex) == sizeof(icall::UIVertexABI));
static_assert(offsetof(UIVertex, color) == offsetof(icall::UIVertexABI, color) && offsetof(UIVertex, uv3) == offsetof(icall::UIVertexABI, uv3));

struct UIVertex::Statics
{
    Color32 s_DefaultColor;
    Vector4 s_DefaultTangent;
    UIVertex simpleVert;
    static void cctor(Statics& statics);
};
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::UIVertex);
