// Coloured copies of a template graphic shown at local points of the pool's own rectangle. The
// pool never destroys a copy: released copies are hidden and reused, so the number of copies is
// the most ever shown at once.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"
#include "api/core/RectTransform.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "packages/ui-toolkit/core/Graphic.h"

class UiMarkerPool final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(UiMarkerPool, RederEngine::MonoBehaviour);
    using Graphic = RederEngine::UI::Graphic;

    void Awake();
    Ref<Graphic> Take();
    void Show(float x, float y, float r, float g, float b, float a);
    // Most recently shown first.
    void ReleaseAll();

    Ref<RederEngine::RectTransform> container;
    Ref<Graphic> markerTemplate;
    RederEngine::Vector3 templateScale;
    // Stacks: the top is the last element.
    Ref<System::Collections::Generic::List<Graphic>> free;
    Ref<System::Collections::Generic::List<Graphic>> shown;

private:
    void Release(const Ref<Graphic>& marker);
};
