#include "game/presentation/menus/OverlayScreen.h"

#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/input/TouchEventArgs.h"
#include "game/services/input/TouchTarget.h"

Ref<OverlayScreen> OverlayScreen::Create()
{
    Ref<OverlayScreen> screen = New<RederEngine::GameObject>(Str(kObjectName))->AddComponent<OverlayScreen>();
    Ref<RederEngine::GameObject> button = New<RederEngine::GameObject>(Str(kReturnName));
    button->get_transform()->SetParent(screen->get_transform(), false);
    button->SetActive(false);
    screen->returnButton = button->AddComponent<TouchTarget>();
    screen->returnButton->add_Tapped(TouchEventHandler::FromLambda([screen](Ref<System::Object>, Ref<TouchEventArgs>) { screen->RaiseReturn(); }));
    return screen;
}

void OverlayScreen::SetShown(bool value)
{
    shown = value;
    if (RederEngine::Object::OperatorBool(returnButton))
        returnButton->get_gameObject()->SetActive(value);
}

void OverlayScreen::RaiseReturn()
{
    if (shown && returnRequested)
        returnRequested->Invoke(this);
}

REDER_CLASS_BEGIN(OverlayScreen, "", "OverlayScreen")
    REDER_FIELD(returnButton);
    REDER_FIELD(returnRequested);
    REDER_FIELD(returnKind);
    REDER_FIELD(shown);
    REDER_METHOD(Create);
    REDER_METHOD(SetShown);
    REDER_METHOD(get_IsShowing);
REDER_CLASS_END()
