#include "packages/ui-toolkit/core/LayoutRebuildRequest.h"

#include "api/core/GameObject.h"
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/LayoutInterfaces.h"
#include "packages/ui-toolkit/core/Liveness.h"

namespace RederEngine::UI
{
using System::Collections::Generic::List;

namespace
{
bool IsActiveBehaviour(Component* component)
{
    auto* behaviour = dynamic_cast<Behaviour*>(component);
    return behaviour != nullptr && behaviour->get_isActiveAndEnabled();
}

// Plain components count as active, behaviours only when active and enabled.
void RemoveInactive(const Ref<List<Component>>& components)
{
    for (int32_t i = components->get_Count() - 1; i >= 0; --i)
        if (auto* behaviour = dynamic_cast<Behaviour*>((*components)[i].Get()); behaviour != nullptr && !behaviour->get_isActiveAndEnabled())
            components->RemoveAt(i);
}

template<class Interface>
void CollectImplementing(const Ref<Component>& owner, const Ref<List<Component>>& into)
{
    owner->GetComponents(into);
    for (int32_t i = into->get_Count() - 1; i >= 0; --i)
        if (dynamic_cast<Interface*>((*into)[i].Get()) == nullptr)
            into->RemoveAt(i);
}

Ref<RectTransform> RectParentOf(const Ref<Transform>& transform)
{
    Ref<Transform> parent = transform->get_parent();
    return dynamic_cast<RectTransform*>(parent.Get());
}

Ref<RectTransform> RectChild(const Ref<RectTransform>& rect, int32_t index)
{
    Ref<Transform> child = rect->GetChild(index);
    return dynamic_cast<RectTransform*>(child.Get());
}

template<class Step>
void CalculateSubtree(const Ref<RectTransform>& rect, Step step)
{
    if (!IsAlive(rect))
        return;
    Ref<List<Component>> providers = ListRecycler<Component>::Acquire();
    CollectImplementing<ILayoutSizeProvider>(rect, providers);
    RemoveInactive(providers);
    if (providers->get_Count() == 0)
    {
        Ref<List<Component>> containers = ListRecycler<Component>::Acquire();
        CollectImplementing<ILayoutContainer>(rect, containers);
        const bool container = containers->get_Count() > 0;
        ListRecycler<Component>::Recycle(containers);
        if (!container)
        {
            ListRecycler<Component>::Recycle(providers);
            return;
        }
    }
    for (int32_t i = 0; i < rect->get_childCount(); ++i)
        CalculateSubtree(RectChild(rect, i), step);
    for (int32_t i = 0; i < providers->get_Count(); ++i)
        step(*dynamic_cast<ILayoutSizeProvider*>((*providers)[i].Get()));
    ListRecycler<Component>::Recycle(providers);
}

template<class Step>
void DriveSubtree(const Ref<RectTransform>& rect, Step step)
{
    if (!IsAlive(rect))
        return;
    Ref<List<Component>> drivers = ListRecycler<Component>::Acquire();
    CollectImplementing<ILayoutDriver>(rect, drivers);
    RemoveInactive(drivers);
    if (drivers->get_Count() > 0)
    {
        for (int32_t i = 0; i < drivers->get_Count(); ++i)
            if (dynamic_cast<ILayoutSelfDriver*>((*drivers)[i].Get()) != nullptr)
                step(*dynamic_cast<ILayoutDriver*>((*drivers)[i].Get()));
        for (int32_t i = 0; i < drivers->get_Count(); ++i)
            if (dynamic_cast<ILayoutSelfDriver*>((*drivers)[i].Get()) == nullptr)
                step(*dynamic_cast<ILayoutDriver*>((*drivers)[i].Get()));
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            DriveSubtree(RectChild(rect, i), step);
    }
    ListRecycler<Component>::Recycle(drivers);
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
    Ref<List<Component>> components = ListRecycler<Component>::Acquire();
    Ref<RectTransform> root = rect;
    for (Ref<RectTransform> parent = RectParentOf(rect); IsAlive(parent) && IsAlive(parent->get_gameObject()); parent = RectParentOf(parent))
    {
        CollectImplementing<ILayoutContainer>(parent, components);
        bool active = false;
        for (int32_t i = 0; i < components->get_Count() && !active; ++i)
            active = IsActiveBehaviour((*components)[i].Get());
        if (!active)
            break;
        root = parent;
    }
    if (root.Get() == rect.Get())
    {
        CollectImplementing<ILayoutDriver>(rect, components);
        bool driven = false;
        for (int32_t i = 0; i < components->get_Count() && !driven; ++i)
            driven = IsActiveBehaviour((*components)[i].Get());
        if (driven)
            QueueLayoutRoot(root);
    }
    else
        QueueLayoutRoot(root);
    ListRecycler<Component>::Recycle(components);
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
    CalculateSubtree(m_Target, [](ILayoutSizeProvider& p) { p.CalculateInputHorizontal(); });
    DriveSubtree(m_Target, [](ILayoutDriver& d) { d.DriveHorizontal(); });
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
REDER_CLASS_END()
} // namespace RederEngine::UI
