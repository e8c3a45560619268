// RederEngine.UI.RectMask2D ("UI/Rect Mask 2D"): clips the maskable graphics below it to its own
// rectangle, intersected with the rect masks above it, without the stencil; graphics wholly
// outside are culled. CanvasRectClipper turns a rect transform into a canvas-space rectangle.
#pragma once
#include "api/core/RectTransform.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ManagedHashSet.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "packages/ui-toolkit/core/ClipRegistry.h"
#include "packages/ui-toolkit/core/GraphicInterfaces.h"
#include "packages/ui-toolkit/core/UIComponent.h"

namespace RederEngine::UI
{
class CanvasRectClipper final : public System::Object
{
    REDER_CLASS(CanvasRectClipper, System::Object);

    void ctor();
    // The rect's corners in the canvas's local space, lower left to upper right; empty without one.
    Rect CanvasRectOf(Ref<RectTransform> rect, Ref<Canvas> canvas);

    Ref<System::Array<Vector3>> m_WorldCorners;
    Ref<System::Array<Vector3>> m_CanvasCorners;
};

class RectMask2D : public UIComponent, public IClipSource, public IRaycastHitFilter
{
    REDER_CLASS(RectMask2D, UIComponent);

    void ctor();
    // The outermost canvas above the mask.
    Ref<Canvas> GetCanvas();
    Rect CanvasRect() { return m_Clipper->CanvasRectOf(GetRectTransform(), GetCanvas()); }
    Ref<RectTransform> GetRectTransform();
    Rect RootCanvasRect();
    bool AcceptsPoint(Vector2 screenPoint, Ref<Camera> eventCamera) override;
    // Null is ignored; the next run pushes the rectangle to every target.
    void AddClippable(Ref<System::Object> clippable);
    // Its renderer stops clipping.
    void RemoveClippable(Ref<System::Object> clippable);
    void PerformClipping() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;

    Ref<CanvasRectClipper> m_Clipper;
    Ref<RectTransform> m_RectTransform;
    Ref<System::Collections::Generic::HashSet<System::Object>> m_ClipTargets;
    bool m_ShouldRecalculateClipRects;
    Ref<System::Collections::Generic::List<RectMask2D>> m_Clippers;
    Rect m_LastClipRectCanvasSpace;
    bool m_ForceClip;
    Ref<Canvas> m_Canvas;
    Ref<System::Array<Vector3>> m_Corners;
};
} // namespace RederEngine::UI
