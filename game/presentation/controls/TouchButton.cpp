#include "game/presentation/controls/TouchButton.h"

#include "api/core/Screen.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/presentation/controls/OrientedTouchControl.h"
#include "game/presentation/controls/ControlSchemeBase.h"
#include "game/services/input/TouchGesture.h"
#include "game/world/level/LevelRuntime.h"

namespace
{
float ScreenHeight()
{
    return float(RederEngine::Screen::get_height());
}

Ref<TouchGesture> SchemeGesture()
{
    Ref<ControlSchemeBase> scheme = TouchButton::LiveScheme();
    return scheme ? scheme->GetGesture() : nullptr;
}
} // namespace

void TouchButton::ctor()
{
    TouchTarget::ctor();
    trackedPointer = -1;
}

void TouchButton::Register()
{
    config = StaticsOf<GameConfig>().instance;
    layer = New<GameInput>();
    TouchTarget::Register();
    tracker = New<StickTracker>();
}

bool TouchButton::IsGameplayActive()
{
    if (!config || config->disableTouchGameplay || RederEngine::Time::get_timeScale() <= 0.001f)
        return false;
    Ref<GameDirector> director = GameDirector::get_Instance();
    return RederEngine::Object::OperatorBool(director) && RederEngine::Object::OperatorBool(director->get_CurrentLevel());
}

Ref<OrientedTouchControl> TouchButton::CurrentGameplayMode()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    return RederEngine::Object::OperatorBool(director) ? Cast<OrientedTouchControl>(director->get_ModeComponent()) : nullptr;
}

Ref<ControlSchemeBase> TouchButton::LiveScheme()
{
    Ref<OrientedTouchControl> mode = CurrentGameplayMode();
    if (!RederEngine::Object::OperatorBool(mode) || !RederEngine::Object::OperatorBool(mode->controlScheme))
        return nullptr;
    return mode->controlScheme;
}

int32_t TouchButton::AxisMask()
{
    Ref<ControlSchemeBase> scheme = LiveScheme();
    return scheme ? scheme->axisMode : 3;
}

bool TouchButton::OnTouchBegan(Ref<TouchEventArgs> args)
{
    if (args->Type != TouchEventArgs::kIndirect)
        return false;
    gameplayTouch = IsGameplayActive();
    if (!gameplayTouch)
    {
        tracker->Reset(args->position.x, args->position.y);
        return true;
    }
    Ref<TouchGesture> gesture = SchemeGesture();
    // A second pointer is taken but not routed.
    if (trackedPointer >= 0 || !gesture)
        return true;
    trackedPointer = args->PointerId;
    gesture->Begin(args->position.x, args->position.y);
    return true;
}

bool TouchButton::ContinuesTouch(Ref<TouchEventArgs> args)
{
    if (!gameplayTouch)
        tracker->Update(AxisMask(), layer->LayerAction3Pressed(), args->position.x, args->position.y, 0.06f * ScreenHeight());
    else if (Ref<TouchGesture> gesture = SchemeGesture(); gesture && args->PointerId == trackedPointer)
        gesture->Move(args->position.x, args->position.y, args->Type == TouchEventArgs::kIndirect ? 0.1f * ScreenHeight() : gesture->get_Threshold());
    return true;
}

void TouchButton::OnTouchEnded(Ref<TouchEventArgs> args)
{
    if (!gameplayTouch)
    {
        tracker->Release(AxisMask(), args->position.x, args->position.y, 0.16f * ScreenHeight());
        return;
    }
    if (args->PointerId != trackedPointer)
        return;
    if (Ref<TouchGesture> gesture = SchemeGesture())
        gesture->End(kTapWindow);
    trackedPointer = -1;
}

void TouchButton::Update()
{
    if (Ref<TouchGesture> gesture = SchemeGesture())
        gesture->CheckHold(kTapWindow);
}

REDER_CLASS_BEGIN(TouchButton, "", "TouchButton")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD_ACCESS(tracker, kFieldPrivate);
    REDER_FIELD(config);
    REDER_FIELD_ACCESS(gameplayTouch, kFieldPrivate);
    REDER_FIELD_ACCESS(layer, kFieldPrivate);
    REDER_FIELD_ACCESS(trackedPointer, kFieldPrivate);
    REDER_METHOD(Update);
    REDER_METHOD(IsGameplayActive);
    REDER_METHOD(CurrentGameplayMode);
    REDER_METHOD(LiveScheme);
    REDER_METHOD(AxisMask);
    REDER_METHOD(PressedThisFrame);
    REDER_METHOD(FlickedThisFrame);
    REDER_METHOD(get_Stick);
    REDER_METHOD(get_StickDirection);
REDER_CLASS_END()
