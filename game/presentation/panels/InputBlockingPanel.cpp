#include "game/presentation/panels/InputBlockingPanel.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/camera/CameraService.h"

void InputBlockingPanel::Awake()
{
    get_gameObject()->SetActive(false);
    layer = New<GameInput>();
    if (RederEngine::Object::OperatorBool(canvas))
        canvas->set_worldCamera(CameraService::get_Instance()->get_Camera());
}

bool InputBlockingPanel::IsShown()
{
    return get_gameObject()->get_activeSelf();
}

void InputBlockingPanel::Show(bool shown)
{
    get_gameObject()->SetActive(shown);
    layer->set_Level(shown ? kShownLevel : 0);
}

REDER_CLASS_BEGIN(InputBlockingPanel, "", "InputBlockingPanel")
    REDER_FIELD(canvas);
    REDER_FIELD_ACCESS(layer, kFieldPrivate);
    REDER_METHOD(Awake);
    REDER_METHOD(IsShown);
    REDER_METHOD(Show);
    REDER_METHOD(get_Layer);
REDER_CLASS_END()
