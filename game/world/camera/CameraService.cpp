#include "game/world/camera/CameraService.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include "api/core/DelegateField.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Input.h"
#include "api/core/Time.h"
#include "api/core/math/Matrix4x4.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/config/GameConfig.h"
#include "game/world/video/VideoVariantChooser.h"
#include "game/session/interfaces/GameInput.h"
#include "platform/linux/incontrol/InControl.h"

using RederEngine::Object;
using RederEngine::Vector2;
using RederEngine::Vector3;

void CameraService::ctor()
{
    const float inf = std::numeric_limits<float>::infinity();
    boundsMin = {-inf, -inf};
    boundsMax = {inf, inf};
    viewHeightFactor = kViewHeightFactor;
    defaultDistance = -8.5f;
    leadScale = {0.4f, 0.2f};
    leadMax = {3.5f, 3.5f};
    followMode = 1;
    leadFactor = 1.0f;
    state = New<CameraState>();
    followWeight = {1.0f, 1.0f};
    smoothing = {0.027f, 0.027f, 0.02f};
    defaultSmoothing = smoothing;
}

Ref<CameraService> CameraService::get_Instance()
{
    Statics& statics = StaticsOf<CameraService>();
    if (Object::OperatorBool(statics.instance))
        return statics.instance;
    Ref<RederEngine::Camera> main = RederEngine::Camera::get_main();
    if (!Object::OperatorBool(main))
        statics.instance = New<RederEngine::GameObject>(Str("CameraService"))->AddComponent<CameraService>();
    else if (Ref<CameraService> found = main->GetComponentInParent<CameraService>(); Object::OperatorBool(found))
        statics.instance = found;
    else
        statics.instance = main->get_gameObject()->AddComponent<CameraService>();
    return statics.instance;
}

Ref<RederEngine::Camera> CameraService::get_Camera()
{
    if (!Object::OperatorBool(camera))
        camera = GetComponent<RederEngine::Camera>();
    return camera;
}

Ref<RederEngine::Transform> CameraService::get_CachedTransform()
{
    if (!Object::OperatorBool(cachedTransform))
        cachedTransform = get_transform();
    return cachedTransform;
}

void CameraService::Awake()
{
    StaticsOf<CameraService>().instance = this;
    leadFactor = 1.0f;
    // A service added in code has no extra cameras.
    const bool squeeze = extraCameras && extraCameras->get_Length() > 0;
    if (Ref<RederEngine::Camera> own = get_Camera(); Object::OperatorBool(own))
    {
        ConfigureCamera(own, squeeze);
        own->set_fieldOfView(60.0f);
    }
    for (int32_t i = 0; squeeze && i < extraCameras->get_Length(); ++i)
        ConfigureCamera((*extraCameras)[i], true);
    viewHeightFactor = kViewHeightFactor;
    followDistance = get_CachedTransform()->get_localPosition().z;
    fixedPosition = 0;
    followMode = 1;
}

void CameraService::ConfigureCamera(Ref<RederEngine::Camera> view, bool squeeze)
{
    view->set_transparencySortMode(2);
    if (squeeze)
        view->set_projectionMatrix(RederEngine::Matrix4x4::op_Multiply(RederEngine::Matrix4x4::ScaleMatrix({0.5f, 1.0f, 1.0f}), view->get_projectionMatrix()));
}

void CameraService::SetTarget(Ref<RederEngine::Transform> value)
{
    if (Object::OperatorBool(target) && !Object::OperatorBool(value))
        storedPosition = RestingPosition();
    target = value;
}

void CameraService::StopFollowing()
{
    SetTarget(nullptr);
    modifier = nullptr;
    storedPosition = RestingPosition();
}

Vector3 CameraService::RestingPosition()
{
    // The stored depth is corrected for narrow screens once more on its way out.
    const Vector3 p = get_LocalPosition();
    return {p.x, p.y, UncorrectDepth(p.z)};
}

void CameraService::SetFixedPosition(Vector3 position, Vector3 smoothingValues)
{
    SetSmoothing(smoothingValues);
    storedPosition = position;
    fixedPosition = 1;
    leadFactor = 1.0f;
    targetVelocity = {0.0f, 0.0f};
    lastTargetPosition = {position.x, position.y};
    previousTarget = nullptr;
    leadOffset = {0.0f, 0.0f};
}

void CameraService::SetFixedPosition(Vector3 position)
{
    SetFixedPosition(position, {NAN, NAN, NAN});
}

void CameraService::FollowTarget(float x, float y, float z, float lead)
{
    SetSmoothing(x, y, z);
    leadFactor = lead;
    fixedPosition = 0;
}

void CameraService::SetSmoothing(float x, float y, float z)
{
    smoothing = {std::isnan(x) ? defaultSmoothing.x : x, std::isnan(y) ? defaultSmoothing.y : y, std::isnan(z) ? defaultSmoothing.z : z};
}

void CameraService::add_AfterUpdate(Ref<CameraUpdateHandler> handler)
{
    ExchangeDelegateField(afterUpdate, handler, true);
}

void CameraService::remove_AfterUpdate(Ref<CameraUpdateHandler> handler)
{
    ExchangeDelegateField(afterUpdate, handler, false);
}

void CameraService::SnapToTarget()
{
    const Vector3 desired = ComputeDesiredPosition();
    set_LocalPosition(desired);
    ApplyPosition(true, desired, desired);
}

void CameraService::Shift(Vector3 delta)
{
    set_LocalPosition(get_LocalPosition() + delta);
    lastTargetPosition = lastTargetPosition + Vector2{delta.x, delta.y};
    storedPosition = storedPosition + delta;
}

void CameraService::SetBounds(RederEngine::Rect limits)
{
    boundsMin = {limits.m_XMin, limits.m_YMin};
    boundsMax = {limits.m_XMin + limits.m_Width, limits.m_YMin + limits.m_Height};
}

Vector2 CameraService::GetHalfExtentsAtDepth(float depth)
{
    const float h = viewHeightFactor * depth * -0.5f;
    Ref<RederEngine::Camera> own = get_Camera();
    const float aspect = Object::OperatorBool(own) ? own->get_aspect() : kReferenceAspect;
    return {h * aspect, h};
}

Vector2 CameraService::GetHalfExtentsAtPlane(float worldZ)
{
    return GetHalfExtentsAtDepth(worldZ - get_LocalPosition().z);
}

RederEngine::Rect CameraService::GetViewRect(float worldZ)
{
    const Vector2 half = GetHalfExtentsAtPlane(worldZ);
    const Vector3 p = get_LocalPosition();
    return {p.x - half.x, p.y - half.y, 2.0f * half.x, 2.0f * half.y};
}

Vector3 CameraService::ClampToBounds(Vector3 p, Vector2 half)
{
    const Vector2 lo = boundsMin + half;
    const Vector2 hi = boundsMax - half;
    return {std::max(std::min(p.x, hi.x), lo.x), std::max(std::min(p.y, hi.y), lo.y), p.z};
}

float CameraService::ScreenAspect()
{
    Ref<RederEngine::Camera> own = get_Camera();
    if (!Object::OperatorBool(own))
        return kReferenceAspect;
    const RederEngine::Rect rect = own->get_rect();
    return own->get_aspect() * rect.m_Height / rect.m_Width;
}

float CameraService::AspectCorrectDepth(float z)
{
    const float aspect = ScreenAspect();
    return aspect >= kReferenceAspect ? z : z * kReferenceAspect / aspect;
}

float CameraService::UncorrectDepth(float z)
{
    const float aspect = ScreenAspect();
    return aspect >= kReferenceAspect ? z : z * aspect / kReferenceAspect;
}

float CameraService::Damp(float current, float target, float s)
{
    const float e = std::pow(1.0f - s, 60.0f * RederEngine::Time::get_deltaTime());
    const float result = current + (target - current) * (1.0f - e);
    if (std::isnan(result))
        RederEngine::Debug::Log(Str(("Camera damping gave NaN: result " + std::to_string(result) + ", target " + std::to_string(target) + ", factor " + std::to_string(1.0f - e)).c_str()));
    return result;
}

float CameraService::SpringStep(float& velocity, float current, float target, float damping, float stiffness)
{
    const float dt = RederEngine::Time::get_deltaTime();
    velocity = velocity * (1.0f - damping);
    velocity = velocity + (target - current) * stiffness * stiffness * 40.0f * dt;
    return current + velocity * dt;
}

Vector2 CameraService::SpringStep(Vector2& velocity, Vector2 current, Vector2 target, float damping, float stiffness)
{
    return {SpringStep(velocity.x, current.x, target.x, damping, stiffness), SpringStep(velocity.y, current.y, target.y, damping, stiffness)};
}

Vector3 CameraService::ComputeDesiredPosition()
{
    Vector3 f;
    if (followMode == 1 && fixedPosition != 0)
        f = storedPosition;
    else if (followMode == 1)
        f = ComputeFollowPosition(followDistance, followOffset);
    else
        f = ComputeFollowPosition(defaultDistance, {0.0f, 0.0f});
    return {f.x, f.y, AspectCorrectDepth(f.z)};
}

Vector3 CameraService::ComputeFollowPosition(float distance, Vector2 offset)
{
    if (!Object::OperatorBool(target))
        return storedPosition;
    Vector2 lead = Vector2::Multiply(targetVelocity, leadFactor);
    lead.x = std::clamp(lead.x * leadScale.x, -leadMax.x, leadMax.x);
    lead.y = std::clamp(lead.y * leadScale.y, -leadMax.y, leadMax.y);
    leadOffset = lead;
    const Vector3 world = target->get_position();
    const Vector2 p = Vector2{world.x, world.y} + lead + offset;
    return {p.x + (storedPosition.x - p.x) * (1.0f - followWeight.x), p.y + (storedPosition.y - p.y) * (1.0f - followWeight.y), distance};
}

void CameraService::UpdateCamera()
{
    const Vector3 desired = ComputeDesiredPosition();
    const Vector3 current = get_LocalPosition();
    const Vector3 damped{Damp(current.x, desired.x, smoothing.x), Damp(current.y, desired.y, smoothing.y), Damp(current.z, desired.z, smoothing.z)};
    ApplyPosition(false, damped, desired);
    TrackTargetVelocity();
    if (afterUpdate.Get() != nullptr)
        afterUpdate->Invoke(this);
    if (GameConfig::DeveloperCameraOn())
        UpdateManualControl();
}

void CameraService::UpdateManualControl()
{
    constexpr int32_t kUpArrow = 273, kDownArrow = 274, kKeyI = 105, kKeyO = 111, kKeyR = 114;
    constexpr int32_t kResetControl = 10, kStickX = 303, kStickY = 304;
    Ref<RederEngine::Transform> own = get_CachedTransform();
    Vector3 p = own->get_localPosition();
    const float step = 6.0f * RederEngine::Time::get_deltaTime();
    Ref<InControl::InputDevice> pad = GameInput::get_ActiveDevice();
    auto held = [](int32_t key) { return RederEngine::Input::GetKey(key); };
    if (GameInput::RightTriggerHeld())
    {
        p.x += step * (float(held(GameInput::kRightArrow)) - float(held(GameInput::kLeftArrow)));
        p.y += step * (float(held(kUpArrow)) - float(held(kDownArrow)));
        p.z += step * (float(held(kKeyI)) - float(held(kKeyO)));
        if (RederEngine::Input::GetKeyDown(kKeyR))
            p = {0.0f, 0.0f, 0.0f};
        p.z += step * pad->GetControl(kStickY)->get_Value();
    }
    else
    {
        p.x += step * pad->GetControl(kStickX)->get_Value();
        p.y += step * pad->GetControl(kStickY)->get_Value();
    }
    if (pad->GetControl(kResetControl)->get_IsPressed())
        p = {0.0f, 0.0f, 0.0f};
    own->set_localPosition(p);
}

void CameraService::ApplyPosition(bool snapped, Vector3 position, Vector3 rawTarget)
{
    const Vector3 current = get_LocalPosition();
    const Vector2 half = GetHalfExtents();
    RederEngine::Quaternion rotation = RederEngine::Quaternion::get_identity();
    if (modifier.Get() != nullptr)
    {
        state->Set(position, current, rawTarget, half, snapped, leadOffset);
        modifier->Invoke(state);
        position = state->position;
        rotation = state->rotation;
    }
    position = ClampToBounds(position, half);
    Ref<RederEngine::Transform> own = get_CachedTransform();
    own->set_localPosition(position);
    own->set_localRotation(rotation);
}

void CameraService::TrackTargetVelocity()
{
    if (!Object::OperatorBool(target))
    {
        targetVelocity = {0.0f, 0.0f};
        return;
    }
    const Vector3 world = target->get_position();
    const Vector2 p{world.x, world.y};
    if (!Object::OperatorEquals(target, previousTarget))
    {
        previousTarget = target;
        lastTargetPosition = p;
        return;
    }
    // Stopped time would make the velocity infinite: keep the last one.
    const float dt = RederEngine::Time::get_deltaTime();
    if (dt <= 0.0f)
    {
        lastTargetPosition = p;
        return;
    }
    Vector2 v = Vector2::Divide(p - lastTargetPosition, dt);
    lastTargetPosition = p;
    if (std::isnan(v.x))
        v = {0.0f, 0.0f};
    targetVelocity = targetVelocity + Vector2::Multiply(v - targetVelocity, 0.2f);
}

void CameraService::SetPosition(Vector3 position, Vector3 velocity)
{
    // A position handed over from elsewhere (a replay): the camera rests there moving as given.
    storedPosition = position;
    lastTargetPosition = {position.x, position.y};
    targetVelocity = {velocity.x, velocity.y};
}

void CameraService::SetLocalPosition(float x, float y, float z)
{
    get_transform()->set_localPosition({x, y, z});
}

void CameraService::Refresh()
{
    SnapToTarget();
}

void CameraService::SetBackground(int32_t clearFlags, bool black)
{
    if (black)
        backgroundAlpha = 1.0f;
    Ref<RederEngine::Camera> own = get_Camera();
    if (!Object::OperatorBool(own))
        return;
    if (clearFlags >= 0)
        own->set_clearFlags(clearFlags);
    if (black)
        own->set_backgroundColor({0.0f, 0.0f, 0.0f, 1.0f});
}

void CameraService::SetBackgroundAlpha(float alpha)
{
    backgroundAlpha = alpha;
    Ref<RederEngine::Camera> own = get_Camera();
    if (!Object::OperatorBool(own))
        return;
    own->set_backgroundColor({0.0f, 0.0f, 0.0f, alpha});
}

REDER_CLASS_BEGIN(CameraUpdateHandler, "", "CameraUpdateHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CameraService, "", "CameraService")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD(storedPosition);
    REDER_FIELD(followDistance);
    REDER_FIELD(boundsMin);
    REDER_FIELD(boundsMax);
    REDER_FIELD(viewHeightFactor);
    REDER_FIELD(defaultDistance);
    REDER_FIELD(modifier);
    REDER_FIELD(leadScale);
    REDER_FIELD(leadMax);
    REDER_FIELD(fixedPosition);
    REDER_FIELD(followMode);
    REDER_FIELD(extraCameras);
    REDER_FIELD(previousTarget);
    REDER_FIELD(lastTargetPosition);
    REDER_FIELD(targetVelocity);
    REDER_FIELD(leadOffset);
    REDER_FIELD(leadFactor);
    REDER_FIELD(state);
    REDER_FIELD(camera);
    REDER_FIELD(target);
    REDER_FIELD(followOffset);
    REDER_FIELD(followWeight);
    REDER_FIELD(cachedTransform);
    REDER_FIELD(smoothing);
    REDER_FIELD(defaultSmoothing);
    REDER_FIELD(afterUpdate);
    REDER_FIELD(backgroundAlpha);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Instance);
    REDER_METHOD(get_Camera);
    REDER_METHOD(get_CachedTransform);
    REDER_METHOD(Awake);
    REDER_METHOD(LateUpdate);
    REDER_METHOD(ConfigureCamera);
    REDER_METHOD(SetTarget);
    REDER_METHOD(get_Target);
    REDER_METHOD(StopFollowing);
    REDER_METHOD_SIGNATURE(SetFixedPosition, void(Vector3, Vector3));
    REDER_METHOD_SIGNATURE(SetFixedPosition, void(Vector3));
    REDER_METHOD(FollowTarget);
    REDER_METHOD_SIGNATURE(SetSmoothing, void(float, float, float));
    REDER_METHOD(get_StoredPosition);
    REDER_METHOD(set_StoredPosition);
    REDER_METHOD(get_Modifier);
    REDER_METHOD(set_Modifier);
    REDER_METHOD(get_LocalPosition);
    REDER_METHOD(set_LocalPosition);
    REDER_METHOD(add_AfterUpdate);
    REDER_METHOD(remove_AfterUpdate);
    REDER_METHOD(SnapToTarget);
    REDER_METHOD(Shift);
    REDER_METHOD(SetConfiguredMode);
    REDER_METHOD(SetDefaultMode);
    REDER_METHOD(ToggleMode);
    REDER_METHOD(SetAutomatic);
    REDER_METHOD(IsDefaultMode);
    REDER_METHOD(SetBounds);
    REDER_METHOD(get_Bounds);
    REDER_METHOD(GetHalfExtentsAtDepth);
    REDER_METHOD(GetHalfExtentsAtPlane);
    REDER_METHOD(GetHalfExtents);
    REDER_METHOD(GetViewRect);
    REDER_METHOD(ClampToBounds);
    REDER_METHOD(get_ReferenceAspect);
    REDER_METHOD(AspectCorrectDepth);
    REDER_METHOD(UncorrectDepth);
    REDER_METHOD(get_EffectiveDepth);
    REDER_METHOD(AspectCorrect);
    REDER_METHOD(Damp);
    REDER_STATIC_METHOD_SIGNATURE(SpringStep, float(float&, float, float, float, float));
    REDER_STATIC_METHOD_SIGNATURE(SpringStep, Vector2(Vector2&, Vector2, Vector2, float, float));
    REDER_METHOD(ComputeDesiredPosition);
    REDER_METHOD(ComputeFollowPosition);
    REDER_METHOD(UpdateCamera);
    REDER_METHOD(ApplyPosition);
    REDER_METHOD(TrackTargetVelocity);
    REDER_METHOD(SetPosition);
    REDER_METHOD(SetLocalPosition);
    REDER_METHOD(Refresh);
    REDER_METHOD(SetBackground);
    REDER_METHOD(SetBackgroundAlpha);
REDER_CLASS_END()

Ref<System::String> IntroSettings::PickPreludePath()
{
    return New<VideoVariantChooser>()->Choose();
}

REDER_CLASS_BEGIN(IntroSettings, "", "IntroSettings")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(clipName);
    REDER_METHOD(PickPreludePath);
REDER_CLASS_END()
