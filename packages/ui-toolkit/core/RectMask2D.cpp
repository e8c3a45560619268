#include "packages/ui-toolkit/core/RectMask2D.h"

#include <algorithm>
#include "api/core/GameObject.h"
#include "api/core/ScriptAttributes.h"
#include "api/ui/CanvasRenderer.h"
#include "api/ui/RectTransformUtility.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Liveness.h"
#include "packages/ui-toolkit/core/MaskHierarchy.h"
#include "packages/ui-toolkit/core/MaskedGraphic.h"
#include "packages/ui-toolkit/core/RecyclePool.h"

namespace RederEngine::UI
{
using System::Collections::Generic::List;

namespace
{
Rect CornerRect(const Ref<System::Array<Vector3>>& corners)
{
    const Vector3 low = (*corners)[0], high = (*corners)[2];
    return Rect{low.x, low.y, high.x - low.x, high.y - low.y};
}

bool SameRect(Rect a, Rect b) { return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height; }
} // namespace

void CanvasRectClipper::ctor()
{
    m_WorldCorners = System::Array<Vector3>::New(4);
    m_CanvasCorners = System::Array<Vector3>::New(4);
}

Rect CanvasRectClipper::CanvasRectOf(Ref<RectTransform> rect, Ref<Canvas> canvas)
{
    if (!IsAlive(canvas))
        return Rect{0, 0, 0, 0};
    rect->GetWorldCorners(m_WorldCorners);
    Ref<Transform> space = canvas->get_transform();
    for (int32_t i = 0; i < 4; ++i)
        (*m_CanvasCorners)[i] = space->InverseTransformPoint((*m_WorldCorners)[i]);
    return CornerRect(m_CanvasCorners);
}

void RectMask2D::ctor()
{
    m_Clipper = New<CanvasRectClipper>();
    m_ClipTargets = New<System::Collections::Generic::HashSet<System::Object>>();
    m_Clippers = New<List<RectMask2D>>();
    m_Corners = System::Array<Vector3>::New(4);
}

Ref<Canvas> RectMask2D::GetCanvas()
{
    if (!IsAlive(m_Canvas))
    {
        Ref<List<Canvas>> canvases = ListRecycler<Canvas>::Acquire();
        get_gameObject()->GetComponentsInParent(false, canvases);
        m_Canvas = canvases->get_Count() > 0 ? (*canvases)[canvases->get_Count() - 1] : nullptr;
        ListRecycler<Canvas>::Recycle(canvases);
    }
    return m_Canvas;
}

Ref<RectTransform> RectMask2D::GetRectTransform()
{
    if (!IsAlive(m_RectTransform))
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

Rect RectMask2D::RootCanvasRect()
{
    GetRectTransform()->GetWorldCorners(m_Corners);
    if (Ref<Canvas> canvas = GetCanvas(); IsAlive(canvas))
    {
        Ref<Transform> root = canvas->get_rootCanvas()->get_transform();
        for (int32_t i = 0; i < 4; ++i)
            (*m_Corners)[i] = root->InverseTransformPoint((*m_Corners)[i]);
    }
    return CornerRect(m_Corners);
}

bool RectMask2D::AcceptsPoint(Vector2 screenPoint, Ref<Camera> eventCamera)
{
    if (!get_isActiveAndEnabled())
        return true;
    return RectTransformUtility::ContainsScreenPoint(GetRectTransform(), screenPoint, eventCamera);
}

void RectMask2D::AddClippable(Ref<System::Object> clippable)
{
    if (clippable.Get() == nullptr)
        return;
    m_ShouldRecalculateClipRects = true;
    m_ClipTargets->Add(clippable);
    m_ForceClip = true;
}

void RectMask2D::RemoveClippable(Ref<System::Object> clippable)
{
    if (clippable.Get() == nullptr)
        return;
    m_ShouldRecalculateClipRects = true;
    if (auto* target = dynamic_cast<IRectClippable*>(clippable.Get()))
        target->SetClipRect(Rect{0, 0, 0, 0}, false);
    m_ClipTargets->Remove(clippable);
    m_ForceClip = true;
}

void RectMask2D::PerformClipping()
{
    if (!IsAlive(GetCanvas()))
        return;
    if (m_ShouldRecalculateClipRects)
    {
        MaskHierarchy::CollectRectMasks(this, m_Clippers);
        m_ShouldRecalculateClipRects = false;
    }
    bool valid = false;
    const Rect clipRect = ClipRectMath::CombinedClipRect(m_Clippers, valid);
    // On screen-space canvases a clip wholly off the root canvas culls; world space only clips.
    bool visible = true;
    Ref<Canvas> root = GetCanvas()->get_rootCanvas();
    const RenderMode mode = root->get_renderMode();
    if (mode == RenderMode::ScreenSpaceOverlay || mode == RenderMode::ScreenSpaceCamera)
        if (Ref<RectTransform> rootRect = dynamic_cast<RectTransform*>(root->get_transform().Get()); IsAlive(rootRect))
            visible = ClipRectMath::Overlaps(clipRect, rootRect->get_rect());
    const bool changed = !SameRect(clipRect, m_LastClipRectCanvasSpace);
    const bool force = m_ForceClip;
    for (const Ref<System::Object>& clippable : *m_ClipTargets)
    {
        auto* target = dynamic_cast<IRectClippable*>(clippable.Get());
        if (target == nullptr)
            continue;
        if (changed || force)
            target->SetClipRect(clipRect, valid);
        if (auto* graphic = dynamic_cast<MaskedGraphic*>(clippable.Get()); graphic != nullptr && !graphic->GetCanvasRenderer()->get_hasMoved() && !changed)
            continue;
        if (visible)
            target->Cull(clipRect, valid);
        else
            target->Cull(Rect{0, 0, 0, 0}, false);
    }
    m_LastClipRectCanvasSpace = clipRect;
    m_ForceClip = false;
}

void RectMask2D::OnEnable()
{
    UIComponent::OnEnable();
    m_ShouldRecalculateClipRects = true;
    ClipRegistry::Add(this);
    MaskHierarchy::NotifyRectMaskChanged(this);
}

void RectMask2D::OnDisable()
{
    UIComponent::OnDisable();
    m_ClipTargets->Clear();
    m_Clippers->Clear();
    ClipRegistry::Remove(this);
    MaskHierarchy::NotifyRectMaskChanged(this);
}

void RectMask2D::OnTransformParentChanged()
{
    UIComponent::OnTransformParentChanged();
    m_ShouldRecalculateClipRects = true;
}

void RectMask2D::OnCanvasHierarchyChanged()
{
    m_Canvas = nullptr;
    UIComponent::OnCanvasHierarchyChanged();
    m_ShouldRecalculateClipRects = true;
}

REDER_CLASS_BEGIN(CanvasRectClipper, "RederEngine.UI", "CanvasRectClipper")
    REDER_FIELD_ACCESS(m_WorldCorners, kFieldPrivate);
    REDER_FIELD_ACCESS(m_CanvasCorners, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(CanvasRectOf);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RectMask2D, "RederEngine.UI", "RectMask2D")
    d.Attribute<AddComponentMenu>("UI/Rect Mask 2D");
    REDER_IMPLEMENTS(IClipSource);
    REDER_IMPLEMENTS(IRaycastHitFilter);
    REDER_FIELD_ACCESS(m_Clipper, kFieldPrivate);
    REDER_FIELD_ACCESS(m_RectTransform, kFieldPrivate);
    REDER_FIELD_ACCESS(m_ClipTargets, kFieldPrivate);
    REDER_FIELD_ACCESS(m_ShouldRecalculateClipRects, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Clippers, kFieldPrivate);
    REDER_FIELD_ACCESS(m_LastClipRectCanvasSpace, kFieldPrivate);
    REDER_FIELD_ACCESS(m_ForceClip, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Canvas, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Corners, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetCanvas);
    REDER_METHOD(CanvasRect);
    REDER_METHOD(GetRectTransform);
    REDER_METHOD(RootCanvasRect);
    REDER_METHOD(AcceptsPoint);
    REDER_METHOD(AddClippable);
    REDER_METHOD(RemoveClippable);
    REDER_METHOD(PerformClipping);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
    REDER_METHOD(OnTransformParentChanged);
    REDER_METHOD(OnCanvasHierarchyChanged);
REDER_CLASS_END()
} // namespace RederEngine::UI
