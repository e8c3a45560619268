// RederEngine.UI.Button ("UI/Button"): a selectable with a click event, fired by a left click or
// a submit; a submit also flashes the pressed look for the fade duration.
#pragma once
#include "api/core/RederEvent.h"
#include "packages/ui-toolkit/core/Selectable.h"

namespace RederEngine::UI
{
class ButtonClickEvent final : public Events::RederEvent
{
    REDER_CLASS(ButtonClickEvent, Events::RederEvent);
};

class Button : public Selectable, public IPointerClickListener, public ISubmitListener
{
    REDER_CLASS(Button, Selectable);

    void ctor();

    Ref<ButtonClickEvent> get_onClick() { return m_OnClick; }
    void set_onClick(Ref<ButtonClickEvent> value) { m_OnClick = value; }
    // Nothing while inactive or not interactable.
    void InvokeClick();
    void HandlePointerClick(Ref<PointerEventRecord> record) override;
    void HandleSubmit(Ref<SystemEventRecord> record) override;
    Ref<System::Collections::IEnumerator> FinishSubmitFlash();

    Ref<ButtonClickEvent> m_OnClick;
};
} // namespace RederEngine::UI
