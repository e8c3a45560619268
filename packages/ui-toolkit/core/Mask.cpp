#include "packages/ui-toolkit/core/Mask.h"

#include "api/core/Debug.h"
#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "api/ui/CanvasRenderer.h"
#include "api/ui/RectTransformUtility.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Graphic.h"
#include "packages/ui-toolkit/core/Liveness.h"
#include "packages/ui-toolkit/core/MaskHierarchy.h"
#include "packages/ui-toolkit/core/StencilMaterialCache.h"

namespace RederEngine::UI
{
namespace
{
constexpr int32_t kStencilLevels = 8;
} // namespace

Ref<RectTransform> Mask::GetRectTransform()
{
    if (!IsAlive(m_RectTransform))
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

// A graphic destroyed while the mask lives is looked up again: none, or the one added since.
Ref<Graphic> Mask::GetGraphic()
{
    if (!IsAlive(m_Graphic))
        m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

void Mask::SetShowMaskGraphic(bool value)
{
    if (m_ShowMaskGraphic == value)
        return;
    m_ShowMaskGraphic = value;
    if (Ref<Graphic> graphic = GetGraphic(); IsAlive(graphic))
        graphic->MarkMaterialDirty();
}

bool Mask::IsMaskingActive() { return IsActive() && IsAlive(GetGraphic()); }

bool Mask::AcceptsPoint(Vector2 screenPoint, Ref<Camera> eventCamera)
{
    if (!get_isActiveAndEnabled())
        return true;
    return RectTransformUtility::ContainsScreenPoint(GetRectTransform(), screenPoint, eventCamera);
}

Ref<Material> Mask::ModifyMaterial(Ref<Material> baseMaterial)
{
    if (!IsMaskingActive())
        return baseMaterial;
    Ref<Transform> own = get_transform();
    const int32_t depth = MaskHierarchy::StencilDepthOf(own, MaskHierarchy::FindSortingRoot(own));
    if (depth >= kStencilLevels)
    {
        Debug::LogWarning(Str("Stencil masks nest deeper than eight levels; this mask masks nothing."), get_gameObject());
        return baseMaterial;
    }
    const int32_t colorMask = m_ShowMaskGraphic ? Stencil::kAllColors : Stencil::kNoColors;
    Ref<CanvasRenderer> renderer = GetGraphic()->GetCanvasRenderer();
    Ref<Material> mask, unmask;
    if (depth == 0)
    {
        mask = StencilMaterialCache::Acquire(baseMaterial, 1, Stencil::kReplace, Stencil::kAlways, colorMask);
        unmask = StencilMaterialCache::Acquire(baseMaterial, 1, Stencil::kZero, Stencil::kAlways, Stencil::kNoColors);
    }
    else
    {
        const int32_t bit = 1 << depth;
        mask = StencilMaterialCache::Acquire(baseMaterial, bit | (bit - 1), Stencil::kReplace, Stencil::kEqual, colorMask, bit - 1, bit | (bit - 1));
        renderer->set_hasPopInstruction(true);
        unmask = StencilMaterialCache::Acquire(baseMaterial, bit - 1, Stencil::kReplace, Stencil::kEqual, Stencil::kNoColors, bit - 1, bit | (bit - 1));
    }
    // The new variants first, so that one shared with the old ones is not destroyed in between.
    StencilMaterialCache::Release(m_MaskMaterial);
    m_MaskMaterial = mask;
    StencilMaterialCache::Release(m_UnmaskMaterial);
    m_UnmaskMaterial = unmask;
    renderer->set_popMaterialCount(1);
    renderer->SetPopMaterial(m_UnmaskMaterial, 0);
    return m_MaskMaterial;
}

void Mask::OnEnable()
{
    UIComponent::OnEnable();
    if (Ref<Graphic> graphic = GetGraphic(); IsAlive(graphic))
    {
        graphic->GetCanvasRenderer()->set_hasPopInstruction(true);
        graphic->MarkMaterialDirty();
    }
    MaskHierarchy::NotifyStencilChanged(this);
}

void Mask::OnDisable()
{
    UIComponent::OnDisable();
    if (Ref<Graphic> graphic = GetGraphic(); IsAlive(graphic))
    {
        graphic->MarkMaterialDirty();
        graphic->GetCanvasRenderer()->set_hasPopInstruction(false);
        graphic->GetCanvasRenderer()->set_popMaterialCount(0);
    }
    StencilMaterialCache::Release(m_MaskMaterial);
    m_MaskMaterial = nullptr;
    StencilMaterialCache::Release(m_UnmaskMaterial);
    m_UnmaskMaterial = nullptr;
    MaskHierarchy::NotifyStencilChanged(this);
}

REDER_CLASS_BEGIN(Mask, "RederEngine.UI", "Mask")
    d.Attribute<AddComponentMenu>("UI/Mask");
    REDER_IMPLEMENTS(IRaycastHitFilter);
    REDER_IMPLEMENTS(IRenderMaterialModifier);
    REDER_FIELD_ACCESS(m_RectTransform, kFieldPrivate);
    REDER_FIELD_ACCESS(m_ShowMaskGraphic, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_Graphic, kFieldPrivate);
    REDER_FIELD_ACCESS(m_MaskMaterial, kFieldPrivate);
    REDER_FIELD_ACCESS(m_UnmaskMaterial, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetRectTransform);
    REDER_METHOD(GetGraphic);
    REDER_METHOD(GetShowMaskGraphic);
    REDER_METHOD(SetShowMaskGraphic);
    REDER_METHOD(IsMaskingActive);
    REDER_METHOD(AcceptsPoint);
    REDER_METHOD(ModifyMaterial);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
REDER_CLASS_END()
} // namespace RederEngine::UI
