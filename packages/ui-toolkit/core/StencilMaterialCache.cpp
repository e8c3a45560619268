#include "packages/ui-toolkit/core/StencilMaterialCache.h"

#include <string>
#include "api/core/Debug.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Liveness.h"
#include "packages/ui-toolkit/core/UIObjectUtil.h"

namespace RederEngine::UI
{
namespace
{
// Hidden, never saved, kept loaded while nothing references it.
constexpr int32_t kVariantHideFlags = 61;

bool SameMaterial(const Ref<Material>& a, const Ref<Material>& b) { return RederEngine::Object::CompareEngineObjects(a.Get(), b.Get()); }

Ref<System::String> VariantName(const StencilMaterialEntry& e)
{
    const std::string name = "Stencil ref " + std::to_string(e.stencilRef) + " op " + std::to_string(e.operation) + " comp " + std::to_string(e.comparison) +
                             " write " + std::to_string(e.writeMask) + " read " + std::to_string(e.readMask) + " colour " + std::to_string(e.colorMask) +
                             " alpha clip " + (e.alphaClip ? "on" : "off") + " (" + e.baseMaterial->get_name()->ToUtf8() + ")";
    return Str(name.c_str());
}
} // namespace

void StencilMaterialEntry::ctor()
{
    operation = Stencil::kKeep;
    comparison = Stencil::kAlways;
}

void StencilMaterialCache::Statics::cctor(Statics& statics) { statics.s_Entries = New<Entries>(); }

Ref<Material> StencilMaterialCache::Acquire(Ref<Material> baseMaterial, int32_t stencilRef, int32_t operation, int32_t comparison, int32_t colorMask,
                                            int32_t readMask, int32_t writeMask)
{
    if (stencilRef <= 0 && colorMask == Stencil::kAllColors)
        return baseMaterial;
    if (!IsAlive(baseMaterial))
        return nullptr;
    for (const char* property : {StencilProperty::kReference, StencilProperty::kOperation, StencilProperty::kComparison, StencilProperty::kReadMask,
                                 StencilProperty::kWriteMask, StencilProperty::kColorMask})
        if (!baseMaterial->HasProperty(Str(property)))
        {
            const std::string text = "Material " + baseMaterial->get_name()->ToUtf8() + " has no " + property + " property; it cannot be used for masking.";
            Debug::LogWarning(Str(text.c_str()), baseMaterial);
            return baseMaterial;
        }

    Ref<Entries> entries = StaticsOf<StencilMaterialCache>().s_Entries;
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        Ref<StencilMaterialEntry> e = (*entries)[i];
        if (SameMaterial(e->baseMaterial, baseMaterial) && e->stencilRef == stencilRef && e->operation == operation && e->comparison == comparison &&
            e->readMask == readMask && e->writeMask == writeMask && e->colorMask == colorMask)
        {
            ++e->refCount;
            return e->customMaterial;
        }
    }

    Ref<StencilMaterialEntry> e = New<StencilMaterialEntry>();
    e->refCount = 1;
    e->baseMaterial = baseMaterial;
    e->customMaterial = New<Material>(baseMaterial);
    e->customMaterial->set_hideFlags(HideFlags(kVariantHideFlags));
    e->stencilRef = stencilRef;
    e->operation = operation;
    e->comparison = comparison;
    e->readMask = readMask;
    e->writeMask = writeMask;
    e->colorMask = colorMask;
    e->alphaClip = operation != Stencil::kKeep && writeMask > 0;
    e->customMaterial->set_name(VariantName(*e));

    Ref<Material> variant = e->customMaterial;
    variant->SetInt(Str(StencilProperty::kReference), stencilRef);
    variant->SetInt(Str(StencilProperty::kOperation), operation);
    variant->SetInt(Str(StencilProperty::kComparison), comparison);
    variant->SetInt(Str(StencilProperty::kReadMask), readMask);
    variant->SetInt(Str(StencilProperty::kWriteMask), writeMask);
    variant->SetInt(Str(StencilProperty::kColorMask), colorMask);
    if (variant->HasProperty(Str(StencilProperty::kAlphaClip)))
        variant->SetInt(Str(StencilProperty::kAlphaClip), e->alphaClip ? 1 : 0);
    if (e->alphaClip)
        variant->EnableKeyword(Str(StencilProperty::kAlphaClipKeyword));
    else
        variant->DisableKeyword(Str(StencilProperty::kAlphaClipKeyword));
    entries->Add(e);
    return variant;
}

void StencilMaterialCache::Release(Ref<Material> material)
{
    if (!IsAlive(material))
        return;
    Ref<Entries> entries = StaticsOf<StencilMaterialCache>().s_Entries;
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        Ref<StencilMaterialEntry> e = (*entries)[i];
        if (e->customMaterial.Get() != material.Get())
            continue;
        if (--e->refCount == 0)
        {
            UIObjectUtil::SafeDestroy(e->customMaterial);
            e->baseMaterial = nullptr;
            entries->RemoveAt(i);
        }
        return;
    }
}

void StencilMaterialCache::ReleaseAll()
{
    Ref<Entries> entries = StaticsOf<StencilMaterialCache>().s_Entries;
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        Ref<StencilMaterialEntry> e = (*entries)[i];
        UIObjectUtil::SafeDestroy(e->customMaterial);
        e->baseMaterial = nullptr;
    }
    entries->Clear();
}

REDER_CLASS_BEGIN(StencilMaterialEntry, "RederEngine.UI", "StencilMaterialEntry")
    REDER_FIELD(baseMaterial);
    REDER_FIELD(customMaterial);
    REDER_FIELD(refCount);
    REDER_FIELD(stencilRef);
    REDER_FIELD(operation);
    REDER_FIELD(comparison);
    REDER_FIELD(readMask);
    REDER_FIELD(writeMask);
    REDER_FIELD(alphaClip);
    REDER_FIELD(colorMask);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(StencilMaterialCache, "RederEngine.UI", "StencilMaterialCache")
    REDER_STATICS();
    REDER_STATIC_FIELD(s_Entries);
    REDER_STATIC_METHOD_SIGNATURE(Acquire, Ref<Material>(Ref<Material>, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t));
    REDER_STATIC_METHOD_SIGNATURE(Acquire, Ref<Material>(Ref<Material>, int32_t, int32_t, int32_t, int32_t));
    REDER_STATIC_METHOD_SIGNATURE(Acquire, Ref<Material>(Ref<Material>, int32_t));
    REDER_METHOD(Release);
    REDER_METHOD(ReleaseAll);
REDER_CLASS_END()
} // namespace RederEngine::UI
