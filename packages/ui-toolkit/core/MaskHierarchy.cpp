#include "packages/ui-toolkit/core/MaskHierarchy.h"

#include "api/core/GameObject.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Liveness.h"
#include "packages/ui-toolkit/core/Graphic.h"
#include "packages/ui-toolkit/core/GraphicInterfaces.h"
#include "packages/ui-toolkit/core/Mask.h"
#include "packages/ui-toolkit/core/RecyclePool.h"
#include "packages/ui-toolkit/core/RectMask2D.h"

namespace RederEngine::UI
{
using System::Collections::Generic::List;

namespace
{
template<class Visit>
void VisitSubtreeComponents(const Ref<Component>& component, Visit&& visit)
{
    Ref<List<Component>> components = ListRecycler<Component>::Acquire();
    component->get_gameObject()->GetComponentsInChildren(false, components);
    Ref<GameObject> own = component->get_gameObject();
    for (int32_t i = 0; i < components->get_Count(); ++i)
    {
        Ref<Component> found = (*components)[i];
        if (found.Get() != nullptr && found->get_gameObject().Get() != own.Get())
            visit(found.Get());
    }
    ListRecycler<Component>::Recycle(components);
}
} // namespace

void MaskHierarchy::NotifyStencilChanged(Ref<Component> component)
{
    VisitSubtreeComponents(component, [](Component* found) {
        if (auto* maskable = dynamic_cast<IStencilMaskable*>(found))
            maskable->RecalculateMasking();
    });
}

void MaskHierarchy::NotifyRectMaskChanged(Ref<Component> component)
{
    VisitSubtreeComponents(component, [](Component* found) {
        if (auto* clippable = dynamic_cast<IRectClippable*>(found))
            clippable->RecalculateClipping();
    });
}

Ref<Transform> MaskHierarchy::FindSortingRoot(Ref<Transform> start)
{
    Ref<List<Canvas>> canvases = ListRecycler<Canvas>::Acquire();
    start->get_gameObject()->GetComponentsInParent(false, canvases);
    Ref<Transform> root;
    for (int32_t i = 0; i < canvases->get_Count(); ++i)
    {
        Ref<Canvas> canvas = (*canvases)[i];
        root = canvas->get_transform();
        if (canvas->get_overrideSorting())
            break;
    }
    ListRecycler<Canvas>::Recycle(canvases);
    return root;
}

int32_t MaskHierarchy::StencilDepthOf(Ref<Transform> transform, Ref<Transform> stopAfter)
{
    if (transform.Get() == stopAfter.Get())
        return 0;
    int32_t depth = 0;
    Ref<List<Mask>> masks = ListRecycler<Mask>::Acquire();
    for (Ref<Transform> t = transform->get_parent(); IsAlive(t); t = t->get_parent())
    {
        t->GetComponents(masks);
        for (int32_t i = 0; i < masks->get_Count(); ++i)
        {
            Ref<Mask> mask = (*masks)[i];
            if (IsAlive(mask) && mask->IsMaskingActive() && mask->GetGraphic()->IsActive())
            {
                ++depth;
                break;
            }
        }
        if (t.Get() == stopAfter.Get())
            break;
    }
    ListRecycler<Mask>::Recycle(masks);
    return depth;
}

bool MaskHierarchy::IsAncestorOrSelf(Ref<Transform> ancestor, Ref<Transform> child)
{
    if (!IsAlive(ancestor) || !IsAlive(child))
        return false;
    for (Ref<Transform> t = child; IsAlive(t); t = t->get_parent())
        if (t.Get() == ancestor.Get())
            return true;
    return false;
}

namespace
{
// A canvas of the chain below the mask that overrides sorting cuts the mask off.
bool CutOffBySortingCanvas(const Ref<List<Canvas>>& canvases, const Ref<RectMask2D>& mask)
{
    for (int32_t i = canvases->get_Count() - 1; i >= 0; --i)
    {
        Ref<Canvas> canvas = (*canvases)[i];
        if (!MaskHierarchy::IsAncestorOrSelf(canvas->get_transform(), mask->get_transform()) && canvas->get_overrideSorting())
            return true;
    }
    return false;
}
} // namespace

Ref<RectMask2D> MaskHierarchy::FindRectMaskFor(Ref<Component> clippable)
{
    Ref<GameObject> own = clippable->get_gameObject();
    Ref<List<RectMask2D>> masks = ListRecycler<RectMask2D>::Acquire();
    own->GetComponentsInParent(false, masks);
    Ref<RectMask2D> candidate;
    for (int32_t i = 0; i < masks->get_Count() && candidate.Get() == nullptr; ++i)
    {
        Ref<RectMask2D> mask = (*masks)[i];
        if (mask->get_gameObject().Get() != own.Get() && mask->IsActive())
            candidate = mask;
    }
    ListRecycler<RectMask2D>::Recycle(masks);
    if (candidate.Get() == nullptr)
        return nullptr;
    Ref<List<Canvas>> canvases = ListRecycler<Canvas>::Acquire();
    own->GetComponentsInParent(false, canvases);
    const bool cutOff = CutOffBySortingCanvas(canvases, candidate);
    ListRecycler<Canvas>::Recycle(canvases);
    return cutOff ? nullptr : candidate;
}

void MaskHierarchy::CollectRectMasks(Ref<RectMask2D> clipper, Ref<List<RectMask2D>> masks)
{
    masks->Clear();
    Ref<List<RectMask2D>> chain = ListRecycler<RectMask2D>::Acquire();
    clipper->get_gameObject()->GetComponentsInParent(false, chain);
    if (chain->get_Count() > 0)
    {
        Ref<List<Canvas>> canvases = ListRecycler<Canvas>::Acquire();
        clipper->get_gameObject()->GetComponentsInParent(false, canvases);
        for (int32_t i = chain->get_Count() - 1; i >= 0; --i)
        {
            Ref<RectMask2D> mask = (*chain)[i];
            if (mask->IsActive() && !CutOffBySortingCanvas(canvases, mask))
                masks->Add(mask);
        }
        ListRecycler<Canvas>::Recycle(canvases);
    }
    ListRecycler<RectMask2D>::Recycle(chain);
}

REDER_CLASS_BEGIN(MaskHierarchy, "RederEngine.UI", "MaskHierarchy")
    REDER_METHOD(NotifyStencilChanged);
    REDER_METHOD(NotifyRectMaskChanged);
    REDER_METHOD(FindSortingRoot);
    REDER_METHOD(StencilDepthOf);
    REDER_METHOD(IsAncestorOrSelf);
    REDER_METHOD(FindRectMaskFor);
    REDER_METHOD(CollectRectMasks);
REDER_CLASS_END()
} // namespace RederEngine::UI
