#include "game/world/logic/ShakeCameraElement.h"

#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/world/camera/CameraDirector.h"
#include "game/world/camera/CameraService.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "engine/scripting/runtime/ManagedStreams.h"
#include "game/world/level/LevelRuntime.h"

namespace
{
constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
} // namespace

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
    Ref<CameraDirector> shaker = As<CameraDirector>(runtime->get_CameraFollower());
    if (!RederEngine::Object::OperatorBool(shaker))
        return nullptr;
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
