#include "packages/ui-toolkit/core/LayoutRebuildRequest.h"

#include "api/core/GameObject.h"
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/bindings/GameObjectABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/LayoutRoles.h"
#include "packages/ui-toolkit/core/Liveness.h"

namespace RederEngine::UI
{
using System::Collections::Generic::List;

namespace
{
Ref<RectTransform> RectParentOf(const Ref<Transform>& transform)
{
    return As<RectTransform>(transform->get_parent());
}

// Whether an active part of the element has the role.
template<class Role>
bool HasActive(std::span<const LayoutPart> parts, Role role)
{
    for (const LayoutPart& part : parts)
        if (role(*part.roles) && IsActiveLayoutPart(part.component, *part.roles))
            return true;
    return false;
}

template<class Step>
void CalculateSubtree(const Ref<RectTransform>& rect, Step step)
{
    if (!IsAlive(rect))
        return;
    const std::span<const LayoutPart> parts = LayoutPartsOf(rect.Get());
    // An element with no active provider still passes the step to its children when it holds a
    // container, even a disabled one.
    bool container = false;
    for (const LayoutPart& part : parts)
        container = container || part.roles->container;
    if (!container && !HasActive(parts, [](const LayoutRoles& r) { return r.provider >= 0; }))
        return;
    for (int32_t i = 0; i < rect->get_childCount(); ++i)
        CalculateSubtree(LayoutChild(rect.Get(), i), step);
    for (const LayoutPart& part : parts)
        if (part.roles->provider >= 0 && IsActiveLayoutPart(part.component, *part.roles))
            step(*LayoutInterfaceAt<ILayoutSizeProvider>(part.component, part.roles->provider));
    ForgetKeptLayoutSizes(rect.Get());
}

template<class Step>
void DriveSubtree(const Ref<RectTransform>& rect, Step step)
{
    if (!IsAlive(rect))
        return;
    const std::span<const LayoutPart> parts = LayoutPartsOf(rect.Get());
    if (!HasActive(parts, [](const LayoutRoles& r) { return r.driver >= 0; }))
        return;
    // Self drivers size the rect before the others place within it.
    for (const bool self : {true, false})
        for (const LayoutPart& part : parts)
            if (part.roles->driver >= 0 && part.roles->selfDriver == self && IsActiveLayoutPart(part.component, *part.roles))
                step(*LayoutInterfaceAt<ILayoutDriver>(part.component, part.roles->driver));
    for (int32_t i = 0; i < rect->get_childCount(); ++i)
        DriveSubtree(LayoutChild(rect.Get(), i), step);
}
} // namespace

void LayoutRebuildRequest::Statics::cctor(Statics& statics)
{
    statics.s_Pool = New<RecyclePool<LayoutRebuildRequest>>(
        nullptr, System::ActionOf<LayoutRebuildRequest>::FromLambda([](Ref<LayoutRebuildRequest> request) {
            request->m_Target = nullptr;
            request->m_CachedHash = 0;
        }));
    statics.s_Reapply = RectTransform::ReapplyDrivenProperties::FromLambda([](Ref<RectTransform> driven) { RequestLayout(driven); });
    RectTransform::add_reapplyDrivenProperties(statics.s_Reapply);
}

void LayoutRebuildRequest::Initialize(Ref<RectTransform> root)
{
    m_Target = root;
    m_CachedHash = root->GetHashCode();
}

void LayoutRebuildRequest::RequestLayout(Ref<RectTransform> rect)
{
    if (!IsAlive(rect) || !IsAlive(rect->get_gameObject()))
        return;
    LayoutPartsScope scope;
    Ref<RectTransform> root = rect;
    for (Ref<RectTransform> parent = RectParentOf(rect); IsAlive(parent) && IsAlive(parent->get_gameObject()); parent = RectParentOf(parent))
    {
        if (!HasActive(LayoutPartsOf(parent.Get()), [](const LayoutRoles& r) { return r.container; }))
            break;
        root = parent;
    }
    if (root.Get() != rect.Get() || HasActive(LayoutPartsOf(rect.Get()), [](const LayoutRoles& r) { return r.driver >= 0; }))
        QueueLayoutRoot(root);
}

void LayoutRebuildRequest::QueueLayoutRoot(Ref<RectTransform> root)
{
    if (root.Get() == nullptr)
        return;
    Ref<RecyclePool<LayoutRebuildRequest>> pool = StaticsOf<LayoutRebuildRequest>().s_Pool;
    Ref<LayoutRebuildRequest> request = pool->Acquire();
    request->Initialize(root);
    if (!UIRebuildScheduler::TryQueueLayoutRebuild(request))
        pool->Recycle(request);
}

void LayoutRebuildRequest::RebuildLayoutNow(Ref<RectTransform> root)
{
    Ref<RecyclePool<LayoutRebuildRequest>> pool = StaticsOf<LayoutRebuildRequest>().s_Pool;
    Ref<LayoutRebuildRequest> request = pool->Acquire();
    request->Initialize(root);
    request->Rebuild(RebuildStage::Layout);
    pool->Recycle(request);
}

void LayoutRebuildRequest::Rebuild(RebuildStage stage)
{
    if (stage != RebuildStage::Layout)
        return;
    LayoutPartsScope scope;
    {
        LayoutAxisScope horizontal;
        CalculateSubtree(m_Target, [](ILayoutSizeProvider& p) { p.CalculateInputHorizontal(); });
        DriveSubtree(m_Target, [](ILayoutDriver& d) { d.DriveHorizontal(); });
    }
    LayoutAxisScope vertical;
    CalculateSubtree(m_Target, [](ILayoutSizeProvider& p) { p.CalculateInputVertical(); });
    DriveSubtree(m_Target, [](ILayoutDriver& d) { d.DriveVertical(); });
}

void LayoutRebuildRequest::OnLayoutRebuilt() { StaticsOf<LayoutRebuildRequest>().s_Pool->Recycle(this); }

bool LayoutRebuildRequest::HasBeenDestroyed() { return !IsAlive(m_Target); }

bool LayoutRebuildRequest::Equals(System::Object* other) { return other != nullptr && other->GetHashCode() == m_CachedHash; }

Ref<System::String> LayoutRebuildRequest::ToString()
{
    return System::String::Concat(Str("(Layout Rebuild Request) for: "), m_Target.Get() != nullptr ? m_Target->ToString() : Str("null"));
}

REDER_CLASS_BEGIN(LayoutRebuildRequest, "RederEngine.UI", "LayoutRebuildRequest")
    REDER_IMPLEMENTS(IRebuildElement);
    REDER_FIELD_ACCESS(m_Target, kFieldPrivate);
    REDER_FIELD_ACCESS(m_CachedHash, kFieldPrivate);
    REDER_STATICS();
    REDER_STATIC_FIELD(s_Pool);
    REDER_STATIC_FIELD(s_Reapply);
    REDER_METHOD(RequestLayout);
    REDER_METHOD(QueueLayoutRoot);
    REDER_METHOD(RebuildLayoutNow);
    REDER_METHOD(Rebuild);
    REDER_INTERNAL_CALL_SITE(icall::Component_GetComponentListStamp);
REDER_CLASS_END()
} // namespace RederEngine::UI
