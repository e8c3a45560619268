// Internal calls of the UI module (RederEngine.Canvas, CanvasGroup, CanvasRenderer,
// RectTransformUtility, UISystemProfilerApi) and the records they pass by address. Calls on an
// instance raise System.NullReferenceException (empty message) for a null or destroyed receiver;
// object arguments pass their native object, or none for a null or destroyed one.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/scripting/bindings/CurveABI.h"
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/bindings/MathABI.h"
#include "engine/scripting/bindings/TransformABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System
{
class Object;
} // namespace System

namespace icall
{
struct Vector4ABI
{
    float x, y, z, w;
};
struct Color32ABI
{
    uint8_t r, g, b, a;
};
// RederEngine.UIVertex as managed arrays hold it.
struct UIVertexABI
{
    Vector3ABI position;
    Vector3ABI normal;
    Vector4ABI tangent;
    Color32ABI color;
    Vector2ABI uv0;
    Vector2ABI uv1;
    Vector2ABI uv2;
    Vector2ABI uv3;
};
static_assert(sizeof(UIVertexABI) == 76 && offsetof(UIVertexABI, tangent) == 24 && offsetof(UIVertexABI, color) == 40 &&
              offsetof(UIVertexABI, uv0) == 44 && offsetof(UIVertexABI, uv3) == 68);

#define REDER_UI_CALL(Class, Name, Parameters, ...) REDER_INTERNAL_CALL_ABI(Class##_##Name, "RederEngine." #Class "::" #Name, Parameters, __VA_ARGS__)

// ---- RederEngine.CanvasGroup
REDER_UI_CALL(CanvasGroup, get_alpha, "()", float(System::Object* self));
REDER_UI_CALL(CanvasGroup, set_alpha, "(System.Single)", void(System::Object* self, float value));
REDER_UI_CALL(CanvasGroup, get_interactable, "()", bool(System::Object* self));
REDER_UI_CALL(CanvasGroup, set_interactable, "(System.Boolean)", void(System::Object* self, bool value));
REDER_UI_CALL(CanvasGroup, get_blocksRaycasts, "()", bool(System::Object* self));
REDER_UI_CALL(CanvasGroup, get_ignoreParentGroups, "()", bool(System::Object* self));

// ---- RederEngine.CanvasRenderer
REDER_UI_CALL(CanvasRenderer, set_hasPopInstruction, "(System.Boolean)", void(System::Object* self, bool value));
REDER_UI_CALL(CanvasRenderer, get_materialCount, "()", int32_t(System::Object* self));
REDER_UI_CALL(CanvasRenderer, set_materialCount, "(System.Int32)", void(System::Object* self, int32_t value));
REDER_UI_CALL(CanvasRenderer, set_popMaterialCount, "(System.Int32)", void(System::Object* self, int32_t value));
REDER_UI_CALL(CanvasRenderer, get_absoluteDepth, "()", int32_t(System::Object* self));
REDER_UI_CALL(CanvasRenderer, get_hasMoved, "()", bool(System::Object* self));
REDER_UI_CALL(CanvasRenderer, get_cull, "()", bool(System::Object* self));
REDER_UI_CALL(CanvasRenderer, set_cull, "(System.Boolean)", void(System::Object* self, bool value));
REDER_UI_CALL(CanvasRenderer, SetColor_Injected, "(RederEngine.Color&)", void(System::Object* self, const ColorABI* color));
REDER_UI_CALL(CanvasRenderer, GetColor_Injected, "(RederEngine.Color&)", void(System::Object* self, ColorABI* result));
REDER_UI_CALL(CanvasRenderer, EnableRectClipping_Injected, "(RederEngine.Rect&)", void(System::Object* self, const RectABI* rect));
REDER_UI_CALL(CanvasRenderer, DisableRectClipping, "()", void(System::Object* self));
REDER_UI_CALL(CanvasRenderer, SetMaterial, "(RederEngine.Material,System.Int32)", void(System::Object* self, System::Object* material, int32_t index));
REDER_UI_CALL(CanvasRenderer, SetPopMaterial, "(RederEngine.Material,System.Int32)",
              void(System::Object* self, System::Object* material, int32_t index));
REDER_UI_CALL(CanvasRenderer, SetTexture, "(RederEngine.Texture)", void(System::Object* self, System::Object* texture));
REDER_UI_CALL(CanvasRenderer, SetAlphaTexture, "(RederEngine.Texture)", void(System::Object* self, System::Object* texture));
REDER_UI_CALL(CanvasRenderer, SetMesh, "(RederEngine.Mesh)", void(System::Object* self, System::Object* mesh));
REDER_UI_CALL(CanvasRenderer, Clear, "()", void(System::Object* self));
// Static; the lists arrive as objects (List`1 of the element types).
REDER_UI_CALL(CanvasRenderer, SplitIndicesStreamsInternal, "(System.Object,System.Object)", void(System::Object* vertices, System::Object* indices));
REDER_UI_CALL(CanvasRenderer, SplitUIVertexStreamsInternal,
              "(System.Object,System.Object,System.Object,System.Object,System.Object,System.Object,System.Object,System.Object,System.Object)",
              void(System::Object* vertices, System::Object* positions, System::Object* colors, System::Object* uv0, System::Object* uv1,
                   System::Object* uv2, System::Object* uv3, System::Object* normals, System::Object* tangents));
// Every index is checked against every input list before anything is written:
// System.ArgumentOutOfRangeException otherwise.
REDER_UI_CALL(CanvasRenderer, CreateUIVertexStreamInternal,
              "(System.Object,System.Object,System.Object,System.Object,System.Object,System.Object,System.Object,System.Object,System.Object,"
              "System.Object)",
              void(System::Object* vertices, System::Object* positions, System::Object* colors, System::Object* uv0, System::Object* uv1,
                   System::Object* uv2, System::Object* uv3, System::Object* normals, System::Object* tangents, System::Object* indices));

// ---- RederEngine.RectTransformUtility (static)
REDER_UI_CALL(RectTransformUtility, PixelAdjustPoint_Injected,
              "(RederEngine.Vector2&,RederEngine.Transform,RederEngine.Canvas,RederEngine.Vector2&)",
              void(const Vector2ABI* point, System::Object* elementTransform, System::Object* canvas, Vector2ABI* result));
REDER_UI_CALL(RectTransformUtility, PixelAdjustRect_Injected, "(RederEngine.RectTransform,RederEngine.Canvas,RederEngine.Rect&)",
              void(System::Object* rectTransform, System::Object* canvas, RectABI* result));
REDER_UI_CALL(RectTransformUtility, PointInRectangle_Injected, "(RederEngine.Vector2&,RederEngine.RectTransform,RederEngine.Camera)",
              bool(const Vector2ABI* screenPoint, System::Object* rectTransform, System::Object* camera));

// ---- RederEngine.Canvas
REDER_UI_CALL(Canvas, get_renderMode, "()", int32_t(System::Object* self));
REDER_UI_CALL(Canvas, set_renderMode, "(RederEngine.RenderMode)", void(System::Object* self, int32_t value));
REDER_UI_CALL(Canvas, get_isRootCanvas, "()", bool(System::Object* self));
REDER_UI_CALL(Canvas, get_scaleFactor, "()", float(System::Object* self));
REDER_UI_CALL(Canvas, set_scaleFactor, "(System.Single)", void(System::Object* self, float value));
REDER_UI_CALL(Canvas, get_referencePixelsPerUnit, "()", float(System::Object* self));
REDER_UI_CALL(Canvas, set_referencePixelsPerUnit, "(System.Single)", void(System::Object* self, float value));
REDER_UI_CALL(Canvas, get_pixelPerfect, "()", bool(System::Object* self));
REDER_UI_CALL(Canvas, get_renderOrder, "()", int32_t(System::Object* self));
REDER_UI_CALL(Canvas, get_overrideSorting, "()", bool(System::Object* self));
REDER_UI_CALL(Canvas, set_overrideSorting, "(System.Boolean)", void(System::Object* self, bool value));
REDER_UI_CALL(Canvas, get_sortingOrder, "()", int32_t(System::Object* self));
REDER_UI_CALL(Canvas, set_sortingOrder, "(System.Int32)", void(System::Object* self, int32_t value));
REDER_UI_CALL(Canvas, get_targetDisplay, "()", int32_t(System::Object* self));
REDER_UI_CALL(Canvas, get_sortingLayerID, "()", int32_t(System::Object* self));
REDER_UI_CALL(Canvas, set_sortingLayerID, "(System.Int32)", void(System::Object* self, int32_t value));
REDER_UI_CALL(Canvas, get_rootCanvas, "()", System::Object*(System::Object* self));
REDER_UI_CALL(Canvas, get_worldCamera, "()", System::Object*(System::Object* self));
REDER_UI_CALL(Canvas, set_worldCamera, "(RederEngine.Camera)", void(System::Object* self, System::Object* camera));
REDER_UI_CALL(Canvas, GetDefaultCanvasMaterial, "()", System::Object*());
REDER_UI_CALL(Canvas, GetETC1SupportedCanvasMaterial, "()", System::Object*());

// ---- RederEngine.UISystemProfilerApi (static)
REDER_UI_CALL(UISystemProfilerApi, BeginSample, "(RederEngine.UISystemProfilerApi/SampleType)", void(int32_t type));
REDER_UI_CALL(UISystemProfilerApi, EndSample, "(RederEngine.UISystemProfilerApi/SampleType)", void(int32_t type));
REDER_UI_CALL(UISystemProfilerApi, AddMarker, "(System.String,RederEngine.Object)", void(ManagedStringRef name, System::Object* context));

#undef REDER_UI_CALL
} // namespace icall
