#include "engine/ui/bindings/UIBindings.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include "engine/core/string/CoreString.h"
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/RectTransform.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/textures/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasManager.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/bindings/ManagedListFields.h"
#include "engine/ui/bindings/UIABI.h"

namespace ui_bindings
{
using namespace icall;

// An object argument's native object; null for a null or destroyed one.
template<class T>
T* NativeArgument(System::Object* managed)
{
    return managed != nullptr ? ObjectCast<T>(FindRegisteredObject(InstanceIDOfManagedObject(managed))) : nullptr;
}

UI::Canvas& SelfCanvas(System::Object* self) { return GetNativeSelf<UI::Canvas>(self); }
UI::CanvasGroup& SelfGroup(System::Object* self) { return GetNativeSelf<UI::CanvasGroup>(self); }
UI::CanvasRenderer& SelfRenderer(System::Object* self) { return GetNativeSelf<UI::CanvasRenderer>(self); }

// ---- Canvas
int32_t GetRenderMode(System::Object* self) { return SelfCanvas(self).GetRenderMode(); }
void SetRenderMode(System::Object* self, int32_t mode) { SelfCanvas(self).SetRenderMode(mode); }
bool GetIsRootCanvas(System::Object* self) { return SelfCanvas(self).IsRootCanvas(); }
float GetScaleFactor(System::Object* self) { return SelfCanvas(self).GetScaleFactor(); }
void SetScaleFactor(System::Object* self, float value) { SelfCanvas(self).SetScaleFactor(value); }
float GetReferencePixelsPerUnit(System::Object* self) { return SelfCanvas(self).GetReferencePixelsPerUnit(); }
void SetReferencePixelsPerUnit(System::Object* self, float value) { SelfCanvas(self).SetReferencePixelsPerUnit(value); }
bool GetPixelPerfect(System::Object* self) { return SelfCanvas(self).GetPixelPerfect(); }
int32_t GetRenderOrder(System::Object* self)
{
    UI::Canvas& canvas = SelfCanvas(self);
    UI::CanvasManager* manager = UI::GetCanvasManagerPtr();
    return manager != nullptr ? manager->GetRenderOrder(&canvas) : 0;
}
bool GetOverrideSorting(System::Object* self) { return SelfCanvas(self).GetOverrideSorting(); }
void SetOverrideSorting(System::Object* self, bool value) { SelfCanvas(self).SetOverrideSorting(value); }
int32_t GetSortingOrder(System::Object* self) { return SelfCanvas(self).GetSortingOrder(); }
void SetSortingOrder(System::Object* self, int32_t value) { SelfCanvas(self).SetSortingOrder(int16_t(uint16_t(uint32_t(value)))); }
int32_t GetTargetDisplay(System::Object* self) { return SelfCanvas(self).GetTargetDisplay(); }
int32_t GetSortingLayerID(System::Object* self) { return SelfCanvas(self).GetSortingLayerID(); }
void SetSortingLayerID(System::Object* self, int32_t value) { SelfCanvas(self).SetSortingLayerID(value); }
System::Object* GetRootCanvas(System::Object* self) { return ToManaged(&SelfCanvas(self).GetRootCanvas()); }
System::Object* GetWorldCamera(System::Object* self) { return ToManaged(SelfCanvas(self).GetCamera()); }
void SetWorldCamera(System::Object* self, System::Object* camera)
{
    UI::Canvas& canvas = SelfCanvas(self);
    Camera* native = NativeArgument<Camera>(camera);
    canvas.SetWorldCamera(native != nullptr ? native->GetInstanceID() : 0);
}
System::Object* GetDefaultCanvasMaterial() { return ToManaged(UI::GetDefaultUIMaterial()); }
System::Object* GetETC1SupportedCanvasMaterial() { return ToManaged(UI::GetETC1SupportedUIMaterial()); }

// ---- CanvasGroup
float GetAlpha(System::Object* self) { return SelfGroup(self).GetAlpha(); }
void SetAlpha(System::Object* self, float value) { SelfGroup(self).SetAlpha(value); }
bool GetInteractable(System::Object* self) { return SelfGroup(self).GetInteractable(); }
void SetInteractable(System::Object* self, bool value) { SelfGroup(self).SetInteractable(value); }
bool GetBlocksRaycasts(System::Object* self) { return SelfGroup(self).GetBlocksRaycasts(); }
bool GetIgnoreParentGroups(System::Object* self) { return SelfGroup(self).GetIgnoreParentGroups(); }

// ---- CanvasRenderer
void SetHasPopInstruction(System::Object* self, bool value) { SelfRenderer(self).SetHasPopInstruction(value); }
int32_t GetMaterialCount(System::Object* self) { return SelfRenderer(self).GetMaterialCount(); }
void SetMaterialCount(System::Object* self, int32_t value) { SelfRenderer(self).SetMaterialCount(value); }
void SetPopMaterialCount(System::Object* self, int32_t value) { SelfRenderer(self).SetPopMaterialCount(value); }
int32_t GetAbsoluteDepth(System::Object* self) { return SelfRenderer(self).GetAbsoluteDepth(); }
bool GetHasMoved(System::Object* self) { return SelfRenderer(self).HasMoved(); }
bool GetCull(System::Object* self) { return SelfRenderer(self).GetCull(); }
void SetCull(System::Object* self, bool value) { SelfRenderer(self).SetCull(value); }
void SetColor(System::Object* self, const ColorABI* color) { SelfRenderer(self).SetColor(ColorRGBAf(color->r, color->g, color->b, color->a)); }
void GetColor(System::Object* self, ColorABI* result)
{
    const ColorRGBAf& color = SelfRenderer(self).GetColor();
    *result = ColorABI{color.r, color.g, color.b, color.a};
}
void EnableRectClipping(System::Object* self, const RectABI* rect) { SelfRenderer(self).EnableRectClipping(Rectf(rect->x, rect->y, rect->width, rect->height)); }
void DisableRectClipping(System::Object* self) { SelfRenderer(self).DisableRectClipping(); }
void SetMaterial(System::Object* self, System::Object* material, int32_t index) { SelfRenderer(self).SetMaterial(NativeArgument<Material>(material), index); }
void SetPopMaterial(System::Object* self, System::Object* material, int32_t index)
{
    SelfRenderer(self).SetPopMaterial(NativeArgument<Material>(material), index);
}
void SetTexture(System::Object* self, System::Object* texture) { SelfRenderer(self).SetTexture(NativeArgument<Texture>(texture)); }
void SetAlphaTexture(System::Object* self, System::Object* texture) { SelfRenderer(self).SetAlphaTexture(NativeArgument<Texture>(texture)); }
void SetMesh(System::Object* self, System::Object* mesh) { SelfRenderer(self).SetMesh(NativeArgument<Mesh>(mesh)); }
void Clear(System::Object* self) { SelfRenderer(self).Clear(); }

void SplitUIVertexStreams(System::Object* vertices, System::Object* positions, System::Object* colors, System::Object* uv0, System::Object* uv1,
                          System::Object* uv2, System::Object* uv3, System::Object* normals, System::Object* tangents)
{
    int32_t n = 0;
    const UIVertexABI* source = ListElements<UIVertexABI>(vertices, n);
    FillList<Vector3ABI>(positions, n, [&](Vector3ABI& out, int32_t i) { out = source[i].position; });
    FillList<Color32ABI>(colors, n, [&](Color32ABI& out, int32_t i) { out = source[i].color; });
    FillList<Vector2ABI>(uv0, n, [&](Vector2ABI& out, int32_t i) { out = source[i].uv0; });
    FillList<Vector2ABI>(uv1, n, [&](Vector2ABI& out, int32_t i) { out = source[i].uv1; });
    FillList<Vector2ABI>(uv2, n, [&](Vector2ABI& out, int32_t i) { out = source[i].uv2; });
    FillList<Vector2ABI>(uv3, n, [&](Vector2ABI& out, int32_t i) { out = source[i].uv3; });
    FillList<Vector3ABI>(normals, n, [&](Vector3ABI& out, int32_t i) { out = source[i].normal; });
    FillList<Vector4ABI>(tangents, n, [&](Vector4ABI& out, int32_t i) { out = source[i].tangent; });
}

void SplitIndicesStreams(System::Object* vertices, System::Object* indices)
{
    int32_t n = 0;
    ListElements<UIVertexABI>(vertices, n);
    FillList<int32_t>(indices, n, [](int32_t& out, int32_t i) { out = i; });
}

void CreateUIVertexStream(System::Object* vertices, System::Object* positions, System::Object* colors, System::Object* uv0, System::Object* uv1,
                          System::Object* uv2, System::Object* uv3, System::Object* normals, System::Object* tangents, System::Object* indices)
{
    int32_t m = 0, np = 0, nc = 0, n0 = 0, n1 = 0, n2 = 0, n3 = 0, nn = 0, nt = 0;
    const int32_t* index = ListElements<int32_t>(indices, m);
    const Vector3ABI* p = ListElements<Vector3ABI>(positions, np);
    const Color32ABI* c = ListElements<Color32ABI>(colors, nc);
    const Vector2ABI* t0 = ListElements<Vector2ABI>(uv0, n0);
    const Vector2ABI* t1 = ListElements<Vector2ABI>(uv1, n1);
    const Vector2ABI* t2 = ListElements<Vector2ABI>(uv2, n2);
    const Vector2ABI* t3 = ListElements<Vector2ABI>(uv3, n3);
    const Vector3ABI* normal = ListElements<Vector3ABI>(normals, nn);
    const Vector4ABI* tangent = ListElements<Vector4ABI>(tangents, nt);
    // Every index must name an element of every list before anything is written.
    const int32_t limit = std::min<int32_t>({np, nc, n0, n1, n2, n3, nn, nt});
    for (int32_t j = 0; j < m; ++j)
        if (index[j] < 0 || index[j] >= limit)
            ThrowNew<System::ArgumentOutOfRangeException>(Str("indices"), Str("An index does not name an element of every vertex stream."));
    FillList<UIVertexABI>(vertices, m, [&](UIVertexABI& out, int32_t j) {
        const int32_t k = index[j];
        out = UIVertexABI{p[k], normal[k], tangent[k], c[k], t0[k], t1[k], t2[k], t3[k]};
    });
}

// ---- RectTransformUtility
void PixelAdjustPoint(const Vector2ABI* point, System::Object* elementTransform, System::Object* canvas, Vector2ABI* result)
{
    const Vector2f adjusted = UI::PixelAdjustPoint(Vector2f(point->x, point->y), NativeArgument<Transform>(elementTransform), NativeArgument<UI::Canvas>(canvas));
    *result = Vector2ABI{adjusted.x, adjusted.y};
}
void PixelAdjustRect(System::Object* rectTransform, System::Object* canvas, RectABI* result)
{
    const Rectf rect = UI::PixelAdjustRect(NativeArgument<UI::RectTransform>(rectTransform), NativeArgument<UI::Canvas>(canvas));
    *result = RectABI{rect.x, rect.y, rect.width, rect.height};
}
bool PointInRectangle(const Vector2ABI* screenPoint, System::Object* rectTransform, System::Object* camera)
{
    return UI::PointInRectangle(Vector2f(screenPoint->x, screenPoint->y), NativeArgument<UI::RectTransform>(rectTransform), NativeArgument<Camera>(camera));
}

// ---- UISystemProfilerApi: samples and markers have no effect in the player.
void BeginSample(int32_t) {}
void EndSample(int32_t) {}
void AddMarker(ManagedStringRef name, System::Object*)
{
    ManagedStringArgument converted(name);
    converted.Text();
}
} // namespace ui_bindings

void RegisterCanvasInternalCalls()
{
    using namespace ui_bindings;
    RegisterInternalCall<icall::Canvas_get_renderMode>(&GetRenderMode);
    RegisterInternalCall<icall::Canvas_set_renderMode>(&SetRenderMode);
    RegisterInternalCall<icall::Canvas_get_isRootCanvas>(&GetIsRootCanvas);
    RegisterInternalCall<icall::Canvas_get_scaleFactor>(&GetScaleFactor);
    RegisterInternalCall<icall::Canvas_set_scaleFactor>(&SetScaleFactor);
    RegisterInternalCall<icall::Canvas_get_referencePixelsPerUnit>(&GetReferencePixelsPerUnit);
    RegisterInternalCall<icall::Canvas_set_referencePixelsPerUnit>(&SetReferencePixelsPerUnit);
    RegisterInternalCall<icall::Canvas_get_pixelPerfect>(&GetPixelPerfect);
    RegisterInternalCall<icall::Canvas_get_renderOrder>(&GetRenderOrder);
    RegisterInternalCall<icall::Canvas_get_overrideSorting>(&GetOverrideSorting);
    RegisterInternalCall<icall::Canvas_set_overrideSorting>(&SetOverrideSorting);
    RegisterInternalCall<icall::Canvas_get_sortingOrder>(&GetSortingOrder);
    RegisterInternalCall<icall::Canvas_set_sortingOrder>(&SetSortingOrder);
    RegisterInternalCall<icall::Canvas_get_targetDisplay>(&GetTargetDisplay);
    RegisterInternalCall<icall::Canvas_get_sortingLayerID>(&GetSortingLayerID);
    RegisterInternalCall<icall::Canvas_set_sortingLayerID>(&SetSortingLayerID);
    RegisterInternalCall<icall::Canvas_get_rootCanvas>(&GetRootCanvas);
    RegisterInternalCall<icall::Canvas_get_worldCamera>(&GetWorldCamera);
    RegisterInternalCall<icall::Canvas_set_worldCamera>(&SetWorldCamera);
    RegisterInternalCall<icall::Canvas_GetDefaultCanvasMaterial>(&GetDefaultCanvasMaterial);
    RegisterInternalCall<icall::Canvas_GetETC1SupportedCanvasMaterial>(&GetETC1SupportedCanvasMaterial);
}

void RegisterCanvasGroupInternalCalls()
{
    using namespace ui_bindings;
    RegisterInternalCall<icall::CanvasGroup_get_alpha>(&GetAlpha);
    RegisterInternalCall<icall::CanvasGroup_set_alpha>(&SetAlpha);
    RegisterInternalCall<icall::CanvasGroup_get_interactable>(&GetInteractable);
    RegisterInternalCall<icall::CanvasGroup_set_interactable>(&SetInteractable);
    RegisterInternalCall<icall::CanvasGroup_get_blocksRaycasts>(&GetBlocksRaycasts);
    RegisterInternalCall<icall::CanvasGroup_get_ignoreParentGroups>(&GetIgnoreParentGroups);
}

void RegisterCanvasRendererInternalCalls()
{
    using namespace ui_bindings;
    RegisterInternalCall<icall::CanvasRenderer_set_hasPopInstruction>(&SetHasPopInstruction);
    RegisterInternalCall<icall::CanvasRenderer_get_materialCount>(&GetMaterialCount);
    RegisterInternalCall<icall::CanvasRenderer_set_materialCount>(&SetMaterialCount);
    RegisterInternalCall<icall::CanvasRenderer_set_popMaterialCount>(&SetPopMaterialCount);
    RegisterInternalCall<icall::CanvasRenderer_get_absoluteDepth>(&GetAbsoluteDepth);
    RegisterInternalCall<icall::CanvasRenderer_get_hasMoved>(&GetHasMoved);
    RegisterInternalCall<icall::CanvasRenderer_get_cull>(&GetCull);
    RegisterInternalCall<icall::CanvasRenderer_set_cull>(&SetCull);
    RegisterInternalCall<icall::CanvasRenderer_SetColor_Injected>(&SetColor);
    RegisterInternalCall<icall::CanvasRenderer_GetColor_Injected>(&GetColor);
    RegisterInternalCall<icall::CanvasRenderer_EnableRectClipping_Injected>(&EnableRectClipping);
    RegisterInternalCall<icall::CanvasRenderer_DisableRectClipping>(&DisableRectClipping);
    RegisterInternalCall<icall::CanvasRenderer_SetMaterial>(&SetMaterial);
    RegisterInternalCall<icall::CanvasRenderer_SetPopMaterial>(&SetPopMaterial);
    RegisterInternalCall<icall::CanvasRenderer_SetTexture>(&SetTexture);
    RegisterInternalCall<icall::CanvasRenderer_SetAlphaTexture>(&SetAlphaTexture);
    RegisterInternalCall<icall::CanvasRenderer_SetMesh>(&SetMesh);
    RegisterInternalCall<icall::CanvasRenderer_Clear>(&Clear);
    RegisterInternalCall<icall::CanvasRenderer_SplitIndicesStreamsInternal>(&SplitIndicesStreams);
    RegisterInternalCall<icall::CanvasRenderer_SplitUIVertexStreamsInternal>(&SplitUIVertexStreams);
    RegisterInternalCall<icall::CanvasRenderer_CreateUIVertexStreamInternal>(&CreateUIVertexStream);
}

void RegisterRectTransformUtilityInternalCalls()
{
    using namespace ui_bindings;
    RegisterInternalCall<icall::RectTransformUtility_PixelAdjustPoint_Injected>(&PixelAdjustPoint);
    RegisterInternalCall<icall::RectTransformUtility_PixelAdjustRect_Injected>(&PixelAdjustRect);
    RegisterInternalCall<icall::RectTransformUtility_PointInRectangle_Injected>(&PointInRectangle);
}

void RegisterUISystemProfilerApiInternalCalls()
{
    using namespace ui_bindings;
    RegisterInternalCall<icall::UISystemProfilerApi_BeginSample>(&BeginSample);
    RegisterInternalCall<icall::UISystemProfilerApi_EndSample>(&EndSample);
    RegisterInternalCall<icall::UISystemProfilerApi_AddMarker>(&AddMarker);
}

void InstallCanvasWillRenderEvent()
{
    UI::GetCanvasHostHooks().sendWillRenderCanvases = [] {
        if (FindMonoManager() == nullptr)
            return;
        static ManagedMethod* s_Method = FindManagedMethodOrLogError("RederEngine.UIModule.dll", "RederEngine", "Canvas", "SendWillRenderCanvases");
        if (s_Method == nullptr)
            return;
        // An exception is logged by the call and the frame goes on.
        ManagedMethodCall call(s_Method);
        System::Object* exception = nullptr;
        call.Invoke(&exception);
    };
}

const InternalCallClassEntry kUIBindingClasses[] = {
    {"RederEngine.Canvas", &RegisterCanvasInternalCalls},
    {"RederEngine.CanvasGroup", &RegisterCanvasGroupInternalCalls},
    {"RederEngine.CanvasRenderer", &RegisterCanvasRendererInternalCalls},
    {"RederEngine.RectTransformUtility", &RegisterRectTransformUtilityInternalCalls},
    {"RederEngine.UISystemProfilerApi", &RegisterUISystemProfilerApiInternalCalls},
};
const size_t kUIBindingClassCount = std::size(kUIBindingClasses);
