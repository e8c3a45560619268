#include "packages/ui-toolkit/core/LayoutRebuildRequest.h"

#include <algorithm>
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
        if (role(*part.roles) && IsActiveLayoutPart(part))
            return true;
    return false;
}

// The child's element, or 0 past the last child; the element is read afresh for each child, as
// a step below may have changed it.
uint32_t ChildElement(uint32_t element, size_t index, bool& more)
{
    constexpr size_t kAhead = 2;
    const LayoutElementRead read = ReadLayoutElement(element);
    more = index < read.children.size();
    if (index + kAhead < read.children.size())
        PrefetchLayoutElement(read.children[index + kAhead]);
    return more ? read.children[index] : 0;
}

template<class Step>
void CalculateSubtree(uint32_t element, Step step, LayoutVisits& visits, bool meet, bool moved)
{
    const LayoutElementRead read = ReadLayoutElement(element);
    if (read.rect == nullptr)
        return;
    // An element with no active provider still passes the step to its children when it holds a
    // container, even a disabled one.
    bool container = false;
    for (const LayoutPart& part : read.parts)
        container = container || part.roles->container;
    if (!container && !HasActive(read.parts, [](const LayoutRoles& r) { return r.provider >= 0; }))
        return;
    // A leaf whose providers all have empty input steps has nothing to do.
    if (!container && read.children.empty() && std::all_of(read.parts.begin(), read.parts.end(), [](const LayoutPart& p) { return p.roles->provider < 0 || p.roles->idleInput; }))
        return;
    if (!visits.Enter(element, moved))
        return;
    bool more = true;
    for (size_t i = 0; more; ++i)
        if (const uint32_t child = ChildElement(element, i, more))
            CalculateSubtree(child, step, visits, meet, moved);
    for (const LayoutPart& part : read.parts)
        if (part.roles->provider >= 0 && !part.roles->idleInput && IsActiveLayoutPart(part))
            step(*LayoutInterfaceAt<ILayoutSizeProvider>(part.component, part.roles->provider));
    ForgetKeptLayoutSizes(read.rect);
    if (meet)
        visits.Meet(element);
}

template<class Step>
void DriveSubtree(uint32_t element, Step step, LayoutVisits& visits, bool meet, bool moved)
{
    const LayoutElementRead read = ReadLayoutElement(element);
    if (read.rect == nullptr || !HasActive(read.parts, [](const LayoutRoles& r) { return r.driver >= 0; }))
        return;
    if (!visits.Enter(element, moved))
        return;
    if (meet)
        visits.Meet(element);
    // Self drivers size the rect before the others place within it. When a rebuild keeps what did
    // not change, a change of the element's own rect, or one its drivers made elsewhere than
    // through the placements that note what they move, has all of its children visited.
    const bool keeping = LayoutVisits::IsKeeping();
    for (const bool self : {true, false})
    {
        const uint64_t before = keeping ? LayoutVisits::PlacementStamp() : 0;
        const uint64_t noted = keeping ? NotedPlacementChanges() : 0;
        for (const LayoutPart& part : read.parts)
            if (part.roles->driver >= 0 && part.roles->selfDriver == self && IsActiveLayoutPart(part))
                step(*LayoutInterfaceAt<ILayoutDriver>(part.component, part.roles->driver));
        if (keeping && LayoutVisits::PlacementStamp() - before != (self ? 0 : NotedPlacementChanges() - noted))
            moved = true;
    }
    bool more = true;
    for (size_t i = 0; more; ++i)
        if (const uint32_t child = ChildElement(element, i, more))
            DriveSubtree(child, step, visits, meet, moved);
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

namespace
{
// Marks the rect's answers changed and those of each ancestor in the unbroken chain of active
// containers above it as holding a change; answers the highest of them (rect itself without one).
Ref<RectTransform> MarkChangeUpToRoot(const Ref<RectTransform>& rect)
{
    MarkLayoutChanged(rect.Get());
    Ref<RectTransform> root = rect;
    for (Ref<RectTransform> parent = RectParentOf(rect); IsAlive(parent) && IsAlive(parent->get_gameObject()); parent = RectParentOf(parent))
    {
        if (!HasActive(LayoutPartsOf(parent.Get()), [](const LayoutRoles& r) { return r.container; }))
            break;
        MarkLayoutChangedBelow(parent.Get());
        root = parent;
    }
    return root;
}
} // namespace

void LayoutRebuildRequest::RequestLayout(Ref<RectTransform> rect)
{
    if (!IsAlive(rect) || !IsAlive(rect->get_gameObject()))
        return;
    LayoutPartsScope scope;
    Ref<RectTransform> root = MarkChangeUpToRoot(rect);
    if (root.Get() != rect.Get() || HasActive(LayoutPartsOf(rect.Get()), [](const LayoutRoles& r) { return r.driver >= 0; }))
        QueueLayoutRoot(root);
}

void LayoutRebuildRequest::MarkLayoutChange(Ref<RectTransform> rect)
{
    if (!IsAlive(rect) || !IsAlive(rect->get_gameObject()))
        return;
    LayoutPartsScope scope;
    MarkChangeUpToRoot(rect);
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
    request->m_Immediate = true;
    request->Rebuild(RebuildStage::Layout);
    request->m_Immediate = false;
    pool->Recycle(request);
}

void LayoutRebuildRequest::Rebuild(RebuildStage stage)
{
    if (stage != RebuildStage::Layout)
        return;
    LayoutPartsScope scope;
    const uint32_t root = LayoutElementOf(m_Target.Get());
    // An immediate rebuild visits everything: its callers may have changed what nothing noted.
    LayoutVisits visits(root, !m_Immediate);
    {
        LayoutAxisScope horizontal;
        CalculateSubtree(root, [](ILayoutSizeProvider& p) { p.CalculateInputHorizontal(); }, visits, true, false);
        DriveSubtree(root, [](ILayoutDriver& d) { d.DriveHorizontal(); }, visits, true, false);
    }
    LayoutAxisScope vertical;
    CalculateSubtree(root, [](ILayoutSizeProvider& p) { p.CalculateInputVertical(); }, visits, false, false);
    DriveSubtree(root, [](ILayoutDriver& d) { d.DriveVertical(); }, visits, false, false);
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
    REDER_INTERNAL_CALL_SITE(icall::GameObject_GetStructureStampLocation);
    REDER_INTERNAL_CALL_SITE(icall::RectTransform_GetPlacementStamp);
REDER_CLASS_END()
} // namespace RederEngine::UI
