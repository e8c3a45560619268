// RederEngine.UI.MaskHierarchy: the hierarchy searches of stencil masking: the transform that
// bounds a stencil scope, the stencil depth of an element, and the change notices that masks send
// their subtrees.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedList.h"

namespace RederEngine::UI
{
class RectMask2D;

class MaskHierarchy final : public System::Object
{
    REDER_CLASS(MaskHierarchy, System::Object);

    // RecalculateMasking on every stencil-maskable component of the active objects below the
    // component's own object (its own object's components excluded).
    static void NotifyStencilChanged(Ref<Component> component);
    // RecalculateClipping the same way on the rect-clippable components.
    static void NotifyRectMaskChanged(Ref<Component> component);
    // The nearest canvas that overrides sorting, else the outermost canvas; null without one.
    static Ref<Transform> FindSortingRoot(Ref<Transform> start);
    // The enabled masks with an active graphic among the ancestors, up to and including stopAfter.
    static int32_t StencilDepthOf(Ref<Transform> transform, Ref<Transform> stopAfter);
    static bool IsAncestorOrSelf(Ref<Transform> ancestor, Ref<Transform> child);
    // The nearest active rect mask above the clippable's own object, unless a canvas between
    // them overrides sorting.
    static Ref<RectMask2D> FindRectMaskFor(Ref<Component> clippable);
    // The active rect masks from the outermost that applies to the clipper itself.
    static void CollectRectMasks(Ref<RectMask2D> clipper, Ref<System::Collections::Generic::List<RectMask2D>> masks);
};
} // namespace RederEngine::UI
