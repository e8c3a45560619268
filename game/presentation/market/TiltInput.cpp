#include "game/presentation/market/TiltInput.h"

#include <algorithm>
#include <cmath>
#include "api/core/Input.h"
#include "api/core/Time.h"
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/config/GameConfig.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/presentation/controls/OrientedTouchControl.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/level/ModeComponent.h"

using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
// Rounding can carry a normalised component just past 1, where acos has no answer.
float AcosClamped(float value)
{
    return std::acos(std::clamp(value, -1.0f, 1.0f));
}
} // namespace

void TiltInput::ctor()
{
    centreFollow = 0.01f;
    centreLimit = 0.04f;
    centreOffsets = System::Array<float>::New(3);
    (*centreOffsets)[1] = -kEnter;
    (*centreOffsets)[2] = kEnter;
}

void TiltInput::Start()
{
    config = GameConfig::get_Instance();
}

Vector2 TiltInput::TiltValues(Vector3 acceleration)
{
    const Vector3 n = Vector3::UnitOf(acceleration);
    return {1.0f - AcosClamped(n.x) * kTwoOverPi, 1.0f - AcosClamped(-n.y) * kTwoOverPi};
}

int32_t TiltInput::Step(int32_t state, float value, float& result)
{
    switch (state)
    {
    case kPositive:
        result = value < kLeave ? 0.0f : 1.0f;
        return value < kLeave ? kNeutral : kPositive;
    case kNegative:
        result = value > -kLeave ? 0.0f : -1.0f;
        return value > -kLeave ? kNeutral : kNegative;
    default:
        result = value > kEnter ? 1.0f : (value < -kEnter ? -1.0f : 0.0f);
        return value > kEnter ? kPositive : (value < -kEnter ? kNegative : kNeutral);
    }
}

void TiltInput::Update()
{
    if (TiltOff())
        return;
    const Vector2 tilt = TiltValues(RederEngine::Input::get_acceleration());

    // Landscape left (3) and right (4) differ in bit 1.
    const int32_t bit = (ModeOrientation() >> 1) & 1;
    if (bit != orientationBit)
    {
        orientationBit = bit;
        neutral.y = tilt.y;
    }

    const float keep = std::pow(1.0f - centreFollow, RederEngine::Time::get_deltaTime() * 60.0f);
    const float target = tilt.x + (*centreOffsets)[xState];
    const float blended = neutral.x + (1.0f - keep) * (target - neutral.x);
    neutral.x = std::clamp(RederEngine::Mathf::LerpClamped(blended, target, 1.0f - keep), -centreLimit, centreLimit);

    xState = Step(xState, tilt.x - neutral.x, output.x);
    yState = Step(yState, tilt.y - neutral.y, output.y);
}

bool TiltInput::get_IsActive()
{
    if (TiltOff() || RederEngine::Time::get_timeScale() <= 0.001f)
        return false;
    Ref<GameDirector> director = GameDirector::get_Instance();
    return director && RederEngine::Object::OperatorBool(director->get_CurrentLevel());
}

Vector2 TiltInput::get_MoveAxes()
{
    return TiltOff() ? Vector2{0.0f, 0.0f} : output;
}

int32_t TiltInput::ModeOrientation()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    Ref<ModeComponent> mode = RederEngine::Object::OperatorBool(director) ? director->get_ModeComponent() : nullptr;
    // The tilt belongs to the oriented control: another mode class is an invalid cast.
    Ref<OrientedTouchControl> control = Cast<OrientedTouchControl>(mode);
    return RederEngine::Object::OperatorBool(control) ? control->GetOrientation() : OrientedTouchControl::kLandscapeLeft;
}

bool TiltInput::TiltOff()
{
    if (!config)
        config = GameConfig::get_Instance();
    return config->tiltOff;
}

REDER_CLASS_BEGIN(TiltInput, "", "TiltInput")
    REDER_FIELD(centreFollow);
    REDER_FIELD(centreLimit);
    REDER_FIELD_ACCESS(config, kFieldPrivate);
    REDER_FIELD(centreOffsets);
    REDER_FIELD_ACCESS(output, kFieldPrivate);
    REDER_FIELD_ACCESS(xState, kFieldPrivate);
    REDER_FIELD_ACCESS(yState, kFieldPrivate);
    REDER_FIELD_ACCESS(orientationBit, kFieldPrivate);
    REDER_FIELD_ACCESS(neutral, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(UseRemoteInput);
    REDER_METHOD(ModeOrientation);
    REDER_METHOD(TiltValues);
    REDER_METHOD(Step).Out(2);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(get_IsActive);
    REDER_METHOD(get_MoveAxes);
    REDER_METHOD(get_SecondAxes);
    REDER_METHOD(get_ButtonA);
    REDER_METHOD(get_ButtonB);
    REDER_METHOD(get_ButtonC);
REDER_CLASS_END()
