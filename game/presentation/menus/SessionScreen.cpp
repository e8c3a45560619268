#include "game/presentation/menus/SessionScreen.h"

#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/input/TouchEventArgs.h"
#include "game/services/input/TouchTarget.h"

namespace
{
Ref<TouchTarget> MakeButton(const Ref<RederEngine::Transform>& parent, const char* name)
{
    Ref<RederEngine::GameObject> button = New<RederEngine::GameObject>(Str(name));
    button->get_transform()->SetParent(parent, false);
    button->SetActive(false);
    return button->AddComponent<TouchTarget>();
}
} // namespace

Ref<SessionScreen> SessionScreen::Create()
{
    Ref<SessionScreen> screen = New<RederEngine::GameObject>(Str(kObjectName))->AddComponent<SessionScreen>();
    screen->BuildButtons();
    return screen;
}

void SessionScreen::BuildButtons()
{
    Ref<SessionScreen> self = this;
    backButton = MakeButton(get_transform(), kBackName);
    backButton->add_Tapped(TouchEventHandler::FromLambda([self](Ref<System::Object>, Ref<TouchEventArgs>) { self->Raise(self->backRequested); }));
    continueButton = MakeButton(get_transform(), kContinueName);
    continueButton->add_Tapped(TouchEventHandler::FromLambda([self](Ref<System::Object>, Ref<TouchEventArgs>) { self->Raise(self->continueRequested); }));
}

void SessionScreen::SetShown(bool value)
{
    shown = value;
    for (const Ref<TouchTarget>& button : {backButton, continueButton})
        if (RederEngine::Object::OperatorBool(button))
            button->get_gameObject()->SetActive(value);
}

void SessionScreen::Raise(const Ref<System::Action>& callback)
{
    // A tap that arrives while the screen hides belongs to no session.
    if (shown && callback)
        callback->Invoke();
}

REDER_CLASS_BEGIN(SessionScreen, "", "SessionScreen")
    REDER_FIELD(backButton);
    REDER_FIELD(continueButton);
    REDER_FIELD(backRequested);
    REDER_FIELD(continueRequested);
    REDER_FIELD(shown);
    REDER_METHOD(Create);
    REDER_METHOD(SetShown);
    REDER_METHOD(get_IsShowing);
REDER_CLASS_END()
