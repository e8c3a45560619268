#include "game/world/camera/CameraAreaElement.h"

#include <algorithm>
#include <cmath>
#include <string>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Gizmos.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/decoration/PrefabSetAsset.h"
#include "game/world/camera/CameraDirector.h"
#include "game/world/camera/CameraService.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/characters/body/TriggerPairRelay.h"
#include "game/world/level/LevelRuntime.h"

using RederEngine::Object;
using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
constexpr float kExtentPackScale = 8192.0f;
constexpr float kExtentPackStep = 1.0f / kExtentPackScale;
constexpr float kExtentUnit = 512.0f;
constexpr float kMinCameraExtent = 0.01f;

// Keeps the camera strictly inside a limit; one that starts outside eases back unless snapped.
float HoldCameraAbove(float value, float limit, float current, bool snapped)
{
    if (value >= limit)
        return value;
    return current >= limit || snapped ? limit + 0.001f : current + (limit + 0.1f - current) * 0.05f;
}

float HoldCameraBelow(float value, float limit, float current, bool snapped)
{
    if (value <= limit)
        return value;
    return current <= limit || snapped ? limit - 0.001f : current + (limit - 0.1f - current) * 0.05f;
}
} // namespace

Ref<CameraAreaSettings> CameraAreaSettings::Clone()
{
    Ref<CameraAreaSettings> copy = New<CameraAreaSettings>();
    copy->zone = zone ? zone->Clone() : nullptr;
    copy->bottomMargin = bottomMargin;
    copy->windowExtents = windowExtents;
    copy->aheadRight = aheadRight;
    copy->aheadLeft = aheadLeft;
    copy->slope = slope;
    copy->topMargin = topMargin;
    return copy;
}

void CameraAreaElement::ctor()
{
    RotatedPointElement::ctor();
    zone = New<CameraZone>();
    bottomMargin = NAN;
    topMargin = NAN;
    windowExtents = NAN;
    aheadRight = NAN;
    aheadLeft = NAN;
    slope = NAN;
}

void CameraAreaElement::StartInLevel(Ref<LevelRuntime> runtime)
{
    set_enabled(false);
    level = runtime;
    if (!zone)
        zone = New<CameraZone>();
    frame = ResolveTarget(runtime);
    if (!std::isnan(bottomMargin) || !std::isnan(topMargin) || !std::isnan(windowExtents) || !std::isnan(aheadRight))
    {
        if (std::isnan(aheadLeft))
            aheadLeft = aheadRight;
        zone->modifier = CameraModifier::Bind(Ref<CameraAreaElement>(this), &CameraAreaElement::ApplyLimits);
    }
    WriteAnchor();
    triggerArea = CreatePolygonCollider(frame, kTriggerLayer, true);
    Ref<TriggerPairRelay> relay = triggerArea->get_gameObject()->AddComponent<TriggerPairRelay>();
    Ref<CameraAreaElement> self = this;
    relay->onEnter = System::ActionOf<RederEngine::Collider2D>::Bind(self, &CameraAreaElement::OnAreaEnter);
    relay->onExit = System::ActionOf<RederEngine::Collider2D>::Bind(self, &CameraAreaElement::OnAreaExit);
}

void CameraAreaElement::WriteAnchor()
{
    zone->position = {pointX, pointY, 0.0f};
    zone->frame = frame;
}

Vector2 CameraAreaElement::TargetPoint()
{
    Ref<CameraService> camera = CameraService::get_Instance();
    Ref<RederEngine::Transform> target = camera->get_Target();
    const Vector3 p = Object::OperatorBool(target) ? target->get_position() : camera->get_StoredPosition();
    return {p.x, p.y};
}

void CameraAreaElement::OnAreaEnter(Ref<RederEngine::Collider2D> collider)
{
    if (collider->get_isTrigger() || get_enabled())
        return;
    enteredCollider = collider;
    if (!std::isnan(aheadRight))
    {
        lastTargetPosition = TargetPoint();
        trackX = CameraService::get_Instance()->get_LocalPosition().x;
        flags = 0;
    }
    set_enabled(true);
}

void CameraAreaElement::OnAreaExit(Ref<RederEngine::Collider2D> collider)
{
    if (!get_enabled() || !Object::OperatorEquals(collider, enteredCollider))
        return;
    set_enabled(false);
    enteredCollider = nullptr;
}

void CameraAreaElement::Update()
{
    WriteAnchor();
    Ref<LevelRuntime> running = level;
    if (Ref<GameDirector> director = GameDirector::get_Instance(); Object::OperatorBool(director) && Object::OperatorBool(director->get_CurrentLevel()))
        running = director->get_CurrentLevel();
    if (!Object::OperatorBool(running))
        return;
    if (Ref<CameraDirector> follower = As<CameraDirector>(running->get_CameraFollower()); Object::OperatorBool(follower))
        follower->RequestZone(zone);
}

Ref<System::Object> CameraAreaElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 0:
        savedPriority = zone->priority;
        zone->priority = std::max(10, zone->priority);
        triggerArea->set_enabled(false);
        set_enabled(true);
        break;
    case 1:
        set_enabled(false);
        triggerArea->set_enabled(true);
        zone->priority = savedPriority;
        break;
    case 2:
        triggerArea->set_enabled(false);
        set_enabled(false);
        break;
    case 3:
        triggerArea->set_enabled(true);
        break;
    case 4:
        zone->snap = std::nearbyint(Unbox<float>(value)) != 0.0f;
        break;
    case 5:
        zone->smoothing = Unbox<Vector3>(value);
        break;
    default:
        break;
    }
    return nullptr;
}

Ref<CameraAreaSettings> CameraAreaElement::CaptureSettings()
{
    Ref<CameraAreaSettings> settings = New<CameraAreaSettings>();
    settings->zone = zone ? zone->Clone() : nullptr;
    settings->bottomMargin = bottomMargin;
    settings->windowExtents = windowExtents;
    settings->aheadRight = aheadRight;
    settings->aheadLeft = aheadLeft;
    settings->slope = slope;
    settings->topMargin = topMargin;
    return settings;
}

void CameraAreaElement::RestoreSettings(Ref<CameraAreaSettings> settings)
{
    if (!settings || !settings->zone)
        return;
    zone = settings->zone->Clone();
    bottomMargin = settings->bottomMargin;
    windowExtents = settings->windowExtents;
    aheadRight = settings->aheadRight;
    aheadLeft = settings->aheadLeft;
    slope = settings->slope;
    topMargin = settings->topMargin;
}

void CameraAreaElement::DrawGizmos()
{
    RederEngine::Gizmos::set_color({0.7f, 0.6f, 0.5f, 1.0f});
    DrawOutlineGizmo();
}

Ref<System::String> CameraAreaElement::get_ClassText()
{
    return Str("Camera area");
}

float CameraAreaElement::PackExtents(float left, float right)
{
    return PrefabSetAsset::PackPair(left / kExtentUnit, right / kExtentUnit, kExtentPackScale, kExtentPackStep);
}

void CameraAreaElement::DecodeExtents(float& left, float& right)
{
    if (std::isnan(windowExtents))
    {
        left = right = 0.0f;
        return;
    }
    const Vector2 pair = PrefabSetAsset::UnpackPair(windowExtents, kExtentPackScale, kExtentPackStep);
    left = pair.x * kExtentUnit;
    right = pair.y * kExtentUnit;
}

float CameraAreaElement::get_LeftExtent()
{
    float left, right;
    DecodeExtents(left, right);
    return -left;
}

float CameraAreaElement::get_RightExtent()
{
    float left, right;
    DecodeExtents(left, right);
    return right;
}

void CameraAreaElement::set_LeftExtent(float x)
{
    float left, right;
    DecodeExtents(left, right);
    windowExtents = PackExtents(-std::min(-kMinCameraExtent, x), std::max(kMinCameraExtent, right));
}

void CameraAreaElement::set_RightExtent(float x)
{
    float left, right;
    DecodeExtents(left, right);
    float value = std::max(kMinCameraExtent, x);
    // A right extent of 512 or more would carry into the packed left one.
    if (value > kMaxRightExtent)
    {
        RederEngine::Debug::LogWarning(Str(("A camera area's right extent of " + std::to_string(x) + " is cut to 511.").c_str()));
        value = kMaxRightExtent;
    }
    windowExtents = PackExtents(std::max(kMinCameraExtent, left), value);
}

void CameraAreaElement::SelfTest()
{
    windowExtents = 0.0f;
    set_RightExtent(0.5f);
    set_LeftExtent(-16.0f);
    RederEngine::Debug::Log(Str(("Camera area extents: packed " + std::to_string(windowExtents) + ", left " + std::to_string(get_LeftExtent()) + ", right " +
                                 std::to_string(get_RightExtent()))
                                    .c_str()));
}

void CameraAreaElement::ApplyLimits(Ref<CameraState> state)
{
    const Vector3 a = zone->GetFramePosition();
    if (!std::isnan(aheadRight))
        TrackHorizontally(state);
    const Vector3 current = state->currentPosition;
    const Vector2 half = state->halfExtents;
    Vector3& p = state->position;
    if (!std::isnan(bottomMargin))
        p.y = HoldCameraAbove(p.y, a.y + bottomMargin + half.y, current.y, state->snapped);
    if (!std::isnan(topMargin))
        p.y = HoldCameraBelow(p.y, a.y + topMargin - half.y, current.y, state->snapped);
    if (std::isnan(windowExtents))
        return;
    float left, right;
    DecodeExtents(left, right);
    const float lo = a.x - left + half.x;
    const float hi = a.x + right - half.x;
    if (p.x < lo)
    {
        p.x = HoldCameraAbove(p.x, lo, current.x, state->snapped);
        trackX = std::max(lo, trackX);
    }
    else if (p.x > hi)
    {
        p.x = HoldCameraBelow(p.x, hi, current.x, state->snapped);
        trackX = std::min(hi, trackX);
    }
}

void CameraAreaElement::TrackHorizontally(Ref<CameraState> state)
{
    const Vector2 t = TargetPoint();
    Vector3& p = state->position;
    if (state->snapped)
    {
        trackX = t.x;
        p.x = t.x;
        return;
    }
    Ref<CameraService> camera = CameraService::get_Instance();
    const float w = 2.0f * state->halfExtents.x;
    trackX = std::clamp(trackX + (t.x - lastTargetPosition.x) * 1.5f, t.x - w * aheadLeft, t.x + w * aheadRight);
    const float aim = trackX + state->leadOffset.x;
    p.x = CameraService::Damp(state->currentPosition.x, aim, camera->smoothing.x);
    lastTargetPosition = t;
    if (std::isnan(slope) || std::isnan(aim))
        return;
    const Vector3 z = zone->GetWorldPosition();
    const float line = z.y + (z.x - aim) * slope;
    p.y = CameraService::Damp(state->currentPosition.y, (z.y - zone->position.y) + line + (t.y - line) * zone->followWeight.y, camera->smoothing.y);
}

REDER_CLASS_BEGIN(CameraAreaSettings, "", "CameraAreaSettings")
    REDER_FIELD(zone);
    REDER_FIELD(bottomMargin);
    REDER_FIELD(windowExtents);
    REDER_FIELD(aheadRight);
    REDER_FIELD(aheadLeft);
    REDER_FIELD(slope);
    REDER_FIELD(topMargin);
    REDER_METHOD(Clone);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CameraAreaElement, "", "CameraAreaElement")
    REDER_IMPLEMENTS(IStatefulObject);
    REDER_FIELD(zone);
    REDER_FIELD(bottomMargin);
    REDER_FIELD(topMargin);
    REDER_FIELD(windowExtents);
    REDER_FIELD(aheadRight);
    REDER_FIELD(aheadLeft);
    REDER_FIELD(slope);
    REDER_FIELD(lastTargetPosition);
    REDER_FIELD(trackX);
    REDER_FIELD(flags);
    REDER_FIELD(triggerArea);
    REDER_FIELD(frame);
    REDER_FIELD(enteredCollider);
    REDER_FIELD(savedPriority);
    REDER_FIELD_ACCESS(level, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInLevel);
    REDER_METHOD(OnAreaEnter);
    REDER_METHOD(OnAreaExit);
    REDER_METHOD(Update);
    REDER_METHOD(OnInput);
    REDER_METHOD(get_TriggerArea);
    REDER_METHOD(CaptureSettings);
    REDER_METHOD(RestoreSettings);
    REDER_METHOD(GetState);
    REDER_METHOD(SetState);
    REDER_METHOD(DrawGizmos);
    REDER_METHOD(get_ClassText);
    REDER_METHOD(PackExtents);
    REDER_METHOD(get_LeftExtent);
    REDER_METHOD(get_RightExtent);
    REDER_METHOD(set_LeftExtent);
    REDER_METHOD(set_RightExtent);
    REDER_METHOD(SelfTest);
    REDER_METHOD(ApplyLimits);
    REDER_METHOD(TrackHorizontally);
REDER_CLASS_END()
