#include "packages/ui-toolkit/core/Button.h"

#include "api/core/ScriptAttributes.h"
#include "api/core/SerializationAttributes.h"
#include "api/core/Time.h"
#include "api/ui/RectTransformUtility.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine::UI
{
void Button::ctor()
{
    m_OnClick = New<ButtonClickEvent>();
    Selectable::ctor();
}

void Button::InvokeClick()
{
    if (!IsActive() || !CanInteract())
        return;
    UISystemProfilerApi::AddMarker(Str("Button.onClick"), this);
    m_OnClick->Invoke();
}

void Button::HandlePointerClick(Ref<PointerEventRecord> record)
{
    if (record->button != PointerButton::Left)
        return;
    InvokeClick();
}

void Button::HandleSubmit(Ref<SystemEventRecord>)
{
    InvokeClick();
    if (!IsActive() || !CanInteract())
        return;
    ShowState(SelectionState::Pressed, false);
    StartCoroutine(FinishSubmitFlash());
}

Ref<System::Collections::IEnumerator> Button::FinishSubmitFlash()
{
    const float fade = get_colors().fadeDuration;
    // The frame's time counts before its yield, so a flash no longer than one frame waits one.
    for (float elapsed = 0; elapsed < fade;)
    {
        elapsed += Time::get_unscaledDeltaTime();
        co_yield nullptr;
    }
    ApplyState(false);
}

REDER_CLASS_BEGIN(ButtonClickEvent, "RederEngine.UI", "ButtonClickEvent")
    d.Flags(kTypeAttributeSerializable);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(Button, "RederEngine.UI", "Button")
    d.Attribute<AddComponentMenu>("UI/Button");
    REDER_IMPLEMENTS(IPointerClickListener);
    REDER_IMPLEMENTS(ISubmitListener);
    REDER_FIELD_ACCESS(m_OnClick, kFieldPrivate).Attribute<SerializeField>().Attribute<Serialization::FormerlySerializedAs<"onClick">>();
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_onClick);
    REDER_METHOD(set_onClick);
    REDER_METHOD(InvokeClick);
    REDER_METHOD(HandlePointerClick);
    REDER_METHOD(HandleSubmit);
    REDER_METHOD(FinishSubmitFlash);
REDER_CLASS_END()
} // namespace RederEngine::UI
