#include "game/input/TouchButton.h"

#include "api/core/Screen.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/director/GameDirector.h"

namespace
{
float ScreenHeight()
{
    return float(RederEngine::Screen::get_height());
}
} // namespace

void TouchButton::ctor()
{
    TouchTarget::ctor();
    DisableTouchGameplay = true;
    trackedPointer = -1;
}

void TouchButton::Register()
{
    layer = New<GameInput>();
    TouchTarget::Register();
    tracker = New<StickTracker>();
}

bool TouchButton::IsGameplayActive()
{
    if (DisableTouchGameplay || RederEngine::Time::get_timeScale() <= 0.001f)
        return false;
    Ref<GameDirector> director = GameDirector::get_Instance();
    return RederEngine::Object::OperatorBool(director) && RederEngine::Object::OperatorBool(director->get_CurrentLevel());
}

int32_t TouchButton::AxisMask()
{
    const Statics& statics = StaticsOf<TouchButton>();
    return statics.schemeGesture ? statics.schemeAxisMask : 3;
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
    Ref<TouchGesture> gesture = StaticsOf<TouchButton>().schemeGesture;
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
    else if (Ref<TouchGesture> gesture = StaticsOf<TouchButton>().schemeGesture; gesture && args->PointerId == trackedPointer)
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
    if (Ref<TouchGesture> gesture = StaticsOf<TouchButton>().schemeGesture)
        gesture->End(kTapWindow);
    trackedPointer = -1;
}

void TouchButton::Update()
{
    if (Ref<TouchGesture> gesture = StaticsOf<TouchButton>().schemeGesture)
        gesture->CheckHold(kTapWindow);
}

REDER_CLASS_BEGIN(TouchButton, "", "TouchButton")
    REDER_STATICS();
    REDER_STATIC_FIELD(schemeGesture);
    REDER_STATIC_FIELD(schemeAxisMask);
    REDER_CONSTRUCTOR(void());
    REDER_FIELD_ACCESS(tracker, kFieldPrivate);
    REDER_FIELD(DisableTouchGameplay);
    REDER_FIELD_ACCESS(gameplayTouch, kFieldPrivate);
    REDER_FIELD_ACCESS(layer, kFieldPrivate);
    REDER_FIELD_ACCESS(trackedPointer, kFieldPrivate);
    REDER_METHOD(Update);
    REDER_METHOD(IsGameplayActive);
    REDER_METHOD(AxisMask);
    REDER_METHOD(PressedThisFrame);
    REDER_METHOD(FlickedThisFrame);
    REDER_METHOD(get_Stick);
    REDER_METHOD(get_StickDirection);
REDER_CLASS_END()
