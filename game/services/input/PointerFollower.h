// Moves a child element to the point under the pointer whenever the UI event system reports a
// press on this element.
#pragma once
#include "api/core/RectTransform.h"
#include "packages/ui-toolkit/core/UIComponent.h"
#include "packages/ui-toolkit/events/EventDispatch.h"

class PointerFollower final : public RederEngine::UI::UIComponent, public RederEngine::UI::IPointerDownListener
{
    REDER_CLASS(PointerFollower, RederEngine::UI::UIComponent);

    void Awake() override;
    // A point the conversion cannot place reads (0, 0).
    void HandlePointerDown(Ref<RederEngine::UI::PointerEventRecord> record) override;

    Ref<RederEngine::Transform> follower;
    Ref<RederEngine::RectTransform> rectTransform;
};
