#include "game/presentation/hud/TimedOverlay.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/ui/Canvas.h"
#include "game/world/camera/CameraService.h"
#include "game/framework/timing/ActionManager.h"

float TimedOverlay::Envelope(float x)
{
    if (x < kEdge)
        return x / kEdge;
    if (x > 1.0f - kEdge)
        return (1.0f - x) / kEdge;
    return 1.0f;
}

Ref<CallbackAction> TimedOverlay::Show(float seconds, int32_t group)
{
    get_gameObject()->SetActive(true);
    Ref<ProgressCallback> progress = group == 0 ? ProgressCallback::Bind(Ref<TimedOverlay>(this), &TimedOverlay::OnFirstProgress)
                                                : ProgressCallback::Bind(Ref<TimedOverlay>(this), &TimedOverlay::OnSecondProgress);
    Ref<CallbackAction> action = ActionManager::CreateTimedAction(progress, seconds);
    action->add_Completed(ActionEventHandler::Bind(Ref<TimedOverlay>(this), &TimedOverlay::OnCompleted));
    return action;
}

void TimedOverlay::FollowAndFade(int32_t group, float x)
{
    // The overlay may be gone before its action ends.
    if (!RederEngine::Object::OperatorBool(Ref<TimedOverlay>(this)))
        return;
    get_transform()->set_localPosition(CameraService::get_Instance()->get_transform()->get_localPosition());
    if (fadeGroups.Get() != nullptr && group < fadeGroups->get_Length() && RederEngine::Object::OperatorBool((*fadeGroups)[group]))
        (*fadeGroups)[group]->set_alpha(Envelope(x));
}

void TimedOverlay::OnCompleted(Ref<System::Object>, Ref<ActionEventArgs>)
{
    if (RederEngine::Object::OperatorBool(Ref<TimedOverlay>(this)))
        get_gameObject()->SetActive(false);
}

REDER_CLASS_BEGIN(TimedOverlay, "", "TimedOverlay")
    REDER_FIELD(fadeGroups);
    REDER_METHOD(Envelope);
    REDER_METHOD(Show);
    REDER_METHOD(OnFirstProgress);
    REDER_METHOD(OnSecondProgress);
    REDER_METHOD(OnCompleted);
REDER_CLASS_END()
