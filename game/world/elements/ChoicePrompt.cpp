#include "game/world/elements/ChoicePrompt.h"

#include "api/core/GameObject.h"
#include "api/core/Sprite.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace
{
ChoicePromptDisplay& Display()
{
    static ChoicePromptDisplay display;
    return display;
}
} // namespace

Ref<ChoicePrompt> ChoicePrompt::Attach(Ref<RederEngine::Transform> transform, Ref<System::ActionOf<int32_t>> onPress,
                                       Ref<System::ActionOf<int32_t>> onRelease, Ref<System::Array<ChoiceItem>> items)
{
    Ref<ChoicePrompt> prompt = transform->get_gameObject()->AddComponent<ChoicePrompt>();
    prompt->items = items;
    prompt->onPress = onPress;
    prompt->onRelease = onRelease;
    return prompt;
}

void ChoicePrompt::Show()
{
    if (Display().show)
        Display().show(this);
}

void ChoicePrompt::Hide()
{
    if (Display().hide)
        Display().hide(this);
}

void ChoicePrompt::SetDisplay(const ChoicePromptDisplay& display)
{
    Display() = display;
}

REDER_CLASS_BEGIN(ChoiceItem, "", "ChoiceItem")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(sprite);
    REDER_FIELD(angle);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ChoicePrompt, "", "ChoicePrompt")
    REDER_FIELD(items);
    REDER_FIELD(onPress);
    REDER_FIELD(onRelease);
    REDER_METHOD(Attach);
    REDER_METHOD(Show);
    REDER_METHOD(Hide);
REDER_CLASS_END()
