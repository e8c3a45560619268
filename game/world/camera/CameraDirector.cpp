#include "game/world/camera/ShakeEnvelope.h"
#include "game/world/camera/CameraDirector.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/math/Quaternion.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/camera/CameraService.h"
#include "game/services/input/ControllerRumble.h"

using RederEngine::Object;
using RederEngine::Vector3;

float ShakeWave(float elapsed, float frequency, float duration, const Ref<ShakeEnvelope>& envelope)
{
    float phase = elapsed * frequency + 0.25f;
    phase -= std::floor(phase);
    const float u = 4.0f * phase;
    float w = (u > 2.0f ? 4.0f - u : u) - 1.0f;
    if (envelope.Get() != nullptr)
        w *= envelope->Invoke(elapsed / duration, duration, 2.0f);
    return w;
}

void PositionShake::Set(float seconds, Vector3 size, float cycles, Ref<ShakeEnvelope> fade)
{
    duration = seconds;
    amplitude = size;
    frequency = cycles;
    envelope = fade;
    elapsed = 0.0f;
}

Vector3 PositionShake::Apply(Ref<CameraState> state)
{
    const Vector3 offset = amplitude * ShakeWave(elapsed, frequency, duration, envelope);
    const float dt = RederEngine::Time::get_deltaTime();
    state->position = state->position + offset * (RederEngine::Time::get_timeScale() * (dt / 0.016666668f));
    elapsed += dt;
    return state->position;
}

void RotationShake::Set(float seconds, float degrees, float cycles, Ref<ShakeEnvelope> fade)
{
    duration = seconds;
    angle = degrees;
    frequency = cycles;
    envelope = fade;
    elapsed = 0.0f;
}

Vector3 RotationShake::Apply(Ref<CameraState> state)
{
    const float w = ShakeWave(elapsed, frequency, duration, envelope);
    elapsed += RederEngine::Time::get_deltaTime();
    state->rotation = elapsed >= duration ? RederEngine::Quaternion::get_identity() : RederEngine::Quaternion::AngleAxis(w * angle, {0.0f, 0.0f, 1.0f});
    return state->position;
}

Ref<CameraDirector> CameraDirector::Create(Ref<RederEngine::Transform> parent, float distance)
{
    Ref<CameraDirector> director = New<RederEngine::GameObject>(Str("CameraDirector"))->AddComponent<CameraDirector>();
    director->Init(parent, distance);
    return director;
}

void CameraDirector::Init(Ref<RederEngine::Transform> parent, float distance)
{
    cachedTransform = get_transform();
    defaultDistance = distance;
    cachedTransform->SetParent(parent, false);
    cachedTransform->set_localPosition({0.0f, 0.0f, 0.0f});
    snapPending = true;
    effects = New<System::Collections::Generic::List<CameraEffect>>();
    elementShake = New<PositionShake>();
    levelShake = New<PositionShake>();
    rotationShake = New<RotationShake>();
}

void CameraDirector::Start()
{
    timers = New<TimerService>();
    ResetToDefaults();
}

void CameraDirector::Update()
{
    Tick();
    if (timers)
        timers->Update(RederEngine::Time::get_unscaledDeltaTime());
}

void CameraDirector::OnDestroy()
{
    if (!timers)
        return;
    for (int32_t i = 0; i < timers->get_Count(); ++i)
        if (Ref<TimerEntry> entry = timers->GetEntry(i); !entry->get_IsDone() && entry->completed.Get() != nullptr)
            entry->completed->Invoke();
    timers->CompleteAll();
}

void CameraDirector::RequestZone(Ref<CameraZone> zone)
{
    if (!zone)
        return;
    if (zone.Get() != currentZone.Get())
    {
        if (currentZone && currentZone->priority >= zone->priority)
            return;
        SetZone(zone);
    }
    holdFrames = kHoldFrames;
}

void CameraDirector::Tick()
{
    if (currentZone)
        CopyZonePosition();
    if (--holdFrames < 0)
        SetZone(nullptr);
}

void CameraDirector::SetZone(Ref<CameraZone> zone)
{
    if (zone.Get() == currentZone.Get())
        return;
    currentZone = zone;
    Ref<CameraService> camera = CameraService::get_Instance();
    camera->set_Modifier(CameraModifier::Bind(Ref<CameraDirector>(this), &CameraDirector::ApplyEffects));
    if (!zone)
        return ResetToDefaults();
    if (zone->mode == CameraZone::kFollow)
    {
        camera->SetSmoothing(zone->smoothing);
        camera->leadFactor = zone->leadFactor;
        camera->fixedPosition = 0;
        camera->followOffset = {zone->offset.x, zone->offset.y};
        camera->followWeight = zone->followWeight;
        CopyZonePosition();
    }
    else if (zone->mode == CameraZone::kFixed)
        camera->SetFixedPosition(zone->GetWorldPosition(), zone->smoothing);
    if (zone->snap || snapPending)
    {
        snapPending = false;
        camera->SnapToTarget();
    }
}

void CameraDirector::CopyZonePosition()
{
    const Vector3 p = currentZone->GetWorldPosition();
    Ref<CameraService> camera = CameraService::get_Instance();
    camera->followDistance = p.z;
    camera->storedPosition = p;
}

void CameraDirector::ResetToDefaults()
{
    Ref<CameraService> camera = CameraService::get_Instance();
    camera->SetSmoothing(NAN, NAN, NAN);
    camera->leadFactor = 1.0f;
    camera->fixedPosition = 0;
    camera->followDistance = -defaultDistance;
    camera->followOffset = {0.0f, 0.0f};
    camera->followWeight = {1.0f, 1.0f};
}

void CameraDirector::ApplyEffects(Ref<CameraState> state)
{
    if (currentZone && currentZone->modifier.Get() != nullptr)
        currentZone->modifier->Invoke(state);
    for (int32_t i = 0; i < effects->get_Count();)
    {
        Ref<CameraEffect> effect = (*effects)[i];
        if (effect->IsFinished())
        {
            effects->RemoveAt(i);
            continue;
        }
        state->position = effect->Apply(state);
        ++i;
    }
}

void CameraDirector::AddEffect(Ref<CameraEffect> effect)
{
    effects->Add(effect);
}

void CameraDirector::AddOnce(Ref<CameraEffect> effect)
{
    if (!effects->Contains(effect))
        effects->Add(effect);
}

void CameraDirector::ShakePosition(float duration, float frequency, Vector3 amplitude)
{
    elementShake->Set(duration, amplitude, frequency, ShakeEnvelope::Bind(Ref<CameraDirector>(this), &CameraDirector::LinearFade));
    AddOnce(elementShake);
    StartRumble(duration);
}

void CameraDirector::ShakeLevel(float duration, float frequency, Vector3 amplitude)
{
    levelShake->Set(duration, amplitude, frequency, ShakeEnvelope::Bind(Ref<CameraDirector>(this), &CameraDirector::LinearFade));
    AddOnce(levelShake);
    StartRumble(duration);
}

void CameraDirector::ShakeRotation(float duration, float frequency, float angle)
{
    rotationShake->Set(duration, angle, frequency, ShakeEnvelope::Bind(Ref<CameraDirector>(this), &CameraDirector::LinearFade));
    AddOnce(rotationShake);
}

void CameraDirector::StartRumble(float duration)
{
    Ref<ControllerRumble> controller = RumbleControllers::get_Active();
    if (!controller || !timers)
        return;
    timers->Add(duration, System::ActionOf<float>::FromLambda([controller](float) { controller->Rumble(0.5f, 0.5f); }),
                System::Action::FromLambda([controller] { controller->StopRumble(); }));
}

REDER_CLASS_BEGIN(CameraEffect, "", "CameraEffect")
    REDER_METHOD(IsFinished);
    REDER_METHOD(Apply);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PositionShake, "", "PositionShake")
    REDER_IMPLEMENTS(CameraEffect);
    REDER_FIELD(duration);
    REDER_FIELD(amplitude);
    REDER_FIELD(envelope);
    REDER_FIELD(elapsed);
    REDER_FIELD(frequency);
    REDER_METHOD(Set);
    REDER_METHOD(IsFinished);
    REDER_METHOD(Apply);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RotationShake, "", "RotationShake")
    REDER_IMPLEMENTS(CameraEffect);
    REDER_FIELD(duration);
    REDER_FIELD(angle);
    REDER_FIELD(envelope);
    REDER_FIELD(elapsed);
    REDER_FIELD(frequency);
    REDER_METHOD(Set);
    REDER_METHOD(IsFinished);
    REDER_METHOD(Apply);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CameraDirector, "", "CameraDirector")
    REDER_FIELD(timers);
    REDER_FIELD(snapPending);
    REDER_FIELD(currentZone);
    REDER_FIELD(cachedTransform);
    REDER_FIELD(holdFrames);
    REDER_FIELD(defaultDistance);
    REDER_FIELD(effects);
    REDER_FIELD(elementShake);
    REDER_FIELD(levelShake);
    REDER_FIELD(rotationShake);
    REDER_METHOD(Create);
    REDER_METHOD(Init);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(OnDestroy);
    REDER_METHOD(RequestZone);
    REDER_METHOD(get_CurrentZone);
    REDER_METHOD(get_Zone);
    REDER_METHOD(SetZone);
    REDER_METHOD(Tick);
    REDER_METHOD(ApplyEffects);
    REDER_METHOD(AddEffect);
    REDER_METHOD(ShakePosition);
    REDER_METHOD(ShakeLevel);
    REDER_METHOD(ShakeRotation);
    REDER_METHOD(LinearFade);
    REDER_METHOD(CopyZonePosition);
    REDER_METHOD(ResetToDefaults);
REDER_CLASS_END()
