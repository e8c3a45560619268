#include "packages/ui-toolkit/core/MaskedGraphic.h"

#include <algorithm>
#include "api/core/SerializationAttributes.h"
#include "api/ui/RectTransformUtility.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/ClipRegistry.h"
#include "packages/ui-toolkit/core/Mask.h"
#include "packages/ui-toolkit/core/MaskHierarchy.h"
#include "packages/ui-toolkit/core/RectMask2D.h"
#include "packages/ui-toolkit/core/StencilMaterialCache.h"
#include "packages/ui-toolkit/core/Liveness.h"

namespace RederEngine::UI
{
void MaskedGraphic::ctor()
{
    m_StencilDirty = true;
    m_Maskable = true;
    m_OnCullStateChanged = New<CullStateChangedEvent>();
    m_Corners = System::Array<Vector3>::New(4);
    Graphic::ctor();
}

void MaskedGraphic::SetMaskable(bool value)
{
    if (m_Maskable == value)
        return;
    m_Maskable = value;
    m_StencilDirty = true;
    MarkMaterialDirty();
}

bool MaskedGraphic::HasActiveMaskOnObject()
{
    Ref<Mask> mask = GetComponent<Mask>();
    return IsAlive(mask) && mask->IsActive();
}

Ref<Material> MaskedGraphic::ModifyMaterial(Ref<Material> baseMaterial)
{
    if (m_StencilDirty)
    {
        Ref<Transform> own = get_transform();
        m_StencilValue = m_Maskable ? MaskHierarchy::StencilDepthOf(own, MaskHierarchy::FindSortingRoot(own)) : 0;
        m_StencilDirty = false;
    }
    if (m_StencilValue <= 0 || HasActiveMaskOnObject())
        return baseMaterial;
    const int32_t bits = (1 << m_StencilValue) - 1;
    Ref<Material> variant = StencilMaterialCache::Acquire(baseMaterial, bits, Stencil::kKeep, Stencil::kEqual, Stencil::kAllColors, bits, 0);
    StencilMaterialCache::Release(m_StencilMaterial);
    m_StencilMaterial = variant;
    return m_StencilMaterial;
}

void MaskedGraphic::ReleaseStencilMaterial()
{
    StencilMaterialCache::Release(m_StencilMaterial);
    m_StencilMaterial = nullptr;
}

void MaskedGraphic::RecalculateMasking()
{
    ReleaseStencilMaterial();
    m_StencilDirty = true;
    MarkMaterialDirty();
}

void MaskedGraphic::UpdateClipParent()
{
    Ref<RectMask2D> parent = m_Maskable && IsActive() ? MaskHierarchy::FindRectMaskFor(this) : nullptr;
    const bool parentActive = parent.Get() != nullptr && parent->IsActive();
    if (m_ParentMask.Get() != nullptr && (m_ParentMask.Get() != parent.Get() || !parentActive))
    {
        m_ParentMask->RemoveClippable(this);
        UpdateCull(false);
    }
    if (parentActive)
        parent->AddClippable(this);
    m_ParentMask = parent;
}

void MaskedGraphic::Cull(Rect clipRect, bool validRect) { UpdateCull(!validRect || !ClipRectMath::Overlaps(clipRect, RootCanvasRect())); }

void MaskedGraphic::SetClipRect(Rect clipRect, bool validRect)
{
    if (validRect)
        GetCanvasRenderer()->EnableRectClipping(clipRect);
    else
        GetCanvasRenderer()->DisableRectClipping();
}

void MaskedGraphic::UpdateCull(bool cull)
{
    Ref<CanvasRenderer> renderer = GetCanvasRenderer();
    if (renderer->get_cull() == cull)
        return;
    renderer->set_cull(cull);
    UISystemProfilerApi::AddMarker(Str("MaskedGraphic.cullingChanged"), this);
    m_OnCullStateChanged->Invoke(cull);
    OnCullingChanged();
}

Rect MaskedGraphic::RootCanvasRect()
{
    GetRectTransform()->GetWorldCorners(m_Corners);
    Ref<Canvas> canvas = GetCanvas();
    if (IsAlive(canvas))
    {
        const Matrix4x4 toRoot = canvas->get_rootCanvas()->get_transform()->get_worldToLocalMatrix();
        for (int32_t i = 0; i < 4; ++i)
            (*m_Corners)[i] = toRoot.TransformPointProjective((*m_Corners)[i]);
    }
    Vector3 low = (*m_Corners)[0], high = (*m_Corners)[0];
    for (int32_t i = 1; i < 4; ++i)
    {
        const Vector3 c = (*m_Corners)[i];
        low = Vector3{std::min(low.x, c.x), std::min(low.y, c.y), 0};
        high = Vector3{std::max(high.x, c.x), std::max(high.y, c.y), 0};
    }
    return Rect{low.x, low.y, high.x - low.x, high.y - low.y};
}

void MaskedGraphic::OnEnable()
{
    Graphic::OnEnable();
    m_StencilDirty = true;
    UpdateClipParent();
    MarkMaterialDirty();
    if (IsAlive(GetComponent<Mask>()))
        MaskHierarchy::NotifyStencilChanged(this);
}

void MaskedGraphic::OnDisable()
{
    Graphic::OnDisable();
    m_StencilDirty = true;
    MarkMaterialDirty();
    UpdateClipParent();
    ReleaseStencilMaterial();
    if (IsAlive(GetComponent<Mask>()))
        MaskHierarchy::NotifyStencilChanged(this);
}

void MaskedGraphic::OnTransformParentChanged()
{
    Graphic::OnTransformParentChanged();
    if (!get_isActiveAndEnabled())
        return;
    m_StencilDirty = true;
    UpdateClipParent();
    MarkMaterialDirty();
}

void MaskedGraphic::OnCanvasHierarchyChanged()
{
    Graphic::OnCanvasHierarchyChanged();
    if (!get_isActiveAndEnabled())
        return;
    m_StencilDirty = true;
    UpdateClipParent();
    MarkMaterialDirty();
}

REDER_CLASS_BEGIN(CullStateChangedEvent, "RederEngine.UI", "CullStateChangedEvent")
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(MaskedGraphic, "RederEngine.UI", "MaskedGraphic")
    d.Flags(kTypeAttributeAbstract);
    REDER_IMPLEMENTS(IRenderMaterialModifier);
    REDER_IMPLEMENTS(IRectClippable);
    REDER_IMPLEMENTS(IStencilMaskable);
    REDER_FIELD_ACCESS(m_StencilDirty, kFieldPrivate);
    REDER_FIELD_ACCESS(m_StencilMaterial, kFieldPrivate);
    REDER_FIELD_ACCESS(m_ParentMask, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Maskable, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_OnCullStateChanged, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_StencilValue, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Corners, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetMaskable);
    REDER_METHOD(SetMaskable);
    REDER_METHOD(GetCullChanged);
    REDER_METHOD(SetCullChanged);
    REDER_METHOD(ModifyMaterial);
    REDER_METHOD(RecalculateMasking);
    REDER_METHOD(RecalculateClipping);
    REDER_METHOD(Cull);
    REDER_METHOD(SetClipRect);
    REDER_METHOD(UpdateCull);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
    REDER_METHOD(OnTransformParentChanged);
    REDER_METHOD(OnCanvasHierarchyChanged);
REDER_CLASS_END()
} // namespace RederEngine::UI
