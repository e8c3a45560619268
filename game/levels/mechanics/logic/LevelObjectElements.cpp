#include "game/levels/mechanics/logic/LevelObjectElements.h"

#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/camera/CameraService.h"
#include "game/levels/LevelRuntime.h"
#include "game/levels/elements/ElementMenuAttribute.h"

namespace
{
constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
} // namespace

Ref<CameraShakeStandIn> CameraShakeStandIn::OfLevel(const Ref<LevelRuntime>& runtime)
{
    return RederEngine::Object::OperatorBool(runtime) ? runtime->GetComponent<CameraShakeStandIn>() : nullptr;
}

void CameraShakeStandIn::ShakePosition(float, float, RederEngine::Vector3 amplitude)
{
    ++positionShakes;
    lastAmplitude = amplitude;
}

void CameraShakeStandIn::ShakeRotation(float, float, float angle)
{
    ++rotationShakes;
    lastAngle = angle;
}

void ShakeCameraElement::ctor()
{
    duration = 0.4f;
    shakeAmplitude = {0.5f, 0.0f};
    shakeRate = 8.0f;
    rotationShakeRate = 8.0f;
    radius = -1.0f;
}

float ShakeCameraElement::Falloff()
{
    if (radius < 0.0f)
        return 1.0f;
    const RederEngine::Vector3 camera = CameraService::get_Instance()->get_transform()->get_position();
    const RederEngine::Vector3 root = runtime->get_Root()->get_localPosition();
    const float dx = camera.x - (root.x + pointX);
    const float dy = camera.y - (root.y + pointY);
    return 1.0f - (dx * dx + dy * dy) / (radius * radius);
}

Ref<System::Object> ShakeCameraElement::OnInput(int32_t, Ref<System::Object>)
{
    const float falloff = Falloff();
    if (falloff < 0.0f)
        return nullptr;
    Ref<CameraShakeStandIn> shaker = CameraShakeStandIn::OfLevel(runtime);
    const RederEngine::Vector3 amplitude{shakeAmplitude.x, shakeAmplitude.y, shakeDepth};
    if (amplitude.x != 0.0f || amplitude.y != 0.0f || amplitude.z != 0.0f)
        shaker->ShakePosition(duration, shakeRate, {amplitude.x * falloff, amplitude.y * falloff, amplitude.z * falloff});
    if (!RederEngine::Mathf::NearlyEqual(rotationAmplitude, 0.0f))
        shaker->ShakeRotation(duration, rotationShakeRate, falloff * rotationAmplitude * kRadiansPerDegree);
    return nullptr;
}

Ref<System::Object> ColliderBranchElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    if (inputId == 1)
        FireOutput(collider->get_isTrigger() ? 0 : 1, value);
    else
        collider = Cast<RederEngine::Collider2D>(value);
    return nullptr;
}

Ref<System::Object> ControllableConnectionElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 0:
        return enabled ? FireOutput(0, value) : nullptr;
    case 1:
        enabled = true;
        return nullptr;
    case 2:
        enabled = false;
        return nullptr;
    case 3:
        return FireOutput(enabled ? 0 : 1, value);
    default:
        return nullptr;
    }
}

void StandInAnimator::SetTrigger(Ref<System::String> name)
{
    if (!triggers)
        triggers = New<System::Collections::Generic::List<System::String>>();
    triggers->Add(name);
}

Ref<System::Object> AnimatorTriggerElement::OnInput(int32_t inputId, Ref<System::Object>)
{
    animator->SetTrigger((*triggers)[inputId]);
    return nullptr;
}

void AnimatorTriggerElement::DrawGizmos()
{
    LevelElement::DrawGizmos();
    if (!RederEngine::Object::OperatorBool(animator))
        animator = GetComponent<StandInAnimator>();
}

REDER_CLASS_BEGIN(CameraShakeStandIn, "", "CameraShakeStandIn")
    REDER_FIELD(positionShakes);
    REDER_FIELD(lastAmplitude);
    REDER_FIELD(rotationShakes);
    REDER_FIELD(lastAngle);
    REDER_METHOD(OfLevel);
    REDER_METHOD(ShakePosition);
    REDER_METHOD(ShakeRotation);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ShakeCameraElement, "", "ShakeCameraElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(duration);
    REDER_FIELD(shakeAmplitude);
    REDER_FIELD(shakeDepth);
    REDER_FIELD(rotationAmplitude);
    REDER_FIELD(shakeRate);
    REDER_FIELD(rotationShakeRate);
    REDER_FIELD_ACCESS(runtime, kFieldPrivate);
    REDER_FIELD(radius);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInLevel);
    REDER_METHOD(Falloff);
    REDER_METHOD(OnInput);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ColliderBranchElement, "", "ColliderBranchElement")
    REDER_FIELD(collider);
    REDER_METHOD(OnInput);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ControllableConnectionElement, "", "ControllableConnectionElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(enabled);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnInput);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ForwardElement, "", "ForwardElement")
    REDER_FIELD(z);
    REDER_METHOD(get_Z);
    REDER_METHOD(set_Z);
    REDER_METHOD(OnInput);
REDER_CLASS_END()

REDER_CLASS_BEGIN(StandInAnimator, "", "StandInAnimator")
    REDER_FIELD(triggers);
    REDER_METHOD(SetTrigger);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AnimatorTriggerElement, "", "AnimatorTriggerElement")
    REDER_FIELD(triggers);
    REDER_FIELD(animator);
    REDER_METHOD(OnInput);
    REDER_METHOD(DrawGizmos);
REDER_CLASS_END()
