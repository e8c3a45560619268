#include "api/particles/ParticleSystem.h"

#include <algorithm>
#include <cstddef>
#include "api/core/Renderer.h"
#include "api/core/Transform.h"
#include "engine/particles/bindings/ParticleSystemABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

// The class implements and registers its own deprecated members; only their callers are warned.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace RederEngine
{
using Particle = ParticleSystem::Particle;
using EmitParams = ParticleSystem::EmitParams;
using MinMaxCurve = ParticleSystem::MinMaxCurve;
using MinMaxGradient = ParticleSystem::MinMaxGradient;

static_assert(sizeof(Particle) == sizeof(icall::ParticleABI) && offsetof(Particle, startColor) == offsetof(icall::ParticleABI, startColor) &&
                  offsetof(Particle, flags) == offsetof(icall::ParticleABI, flags),
              "passed by address to the engine");
static_assert(sizeof(EmitParams) == sizeof(icall::EmitParamsABI) && offsetof(EmitParams, applyShapeToPosition) == offsetof(icall::EmitParamsABI, applyShapeToPosition));
static_assert(sizeof(MinMaxCurve) == sizeof(icall::MinMaxCurveABI) && offsetof(MinMaxCurve, maxCurve) == offsetof(icall::MinMaxCurveABI, maxCurve) &&
              offsetof(MinMaxCurve, maxConstant) == offsetof(icall::MinMaxCurveABI, maxConstant));
static_assert(sizeof(MinMaxGradient) == sizeof(icall::MinMaxGradientABI) &&
              offsetof(MinMaxGradient, maxGradient) == offsetof(icall::MinMaxGradientABI, maxGradient) &&
              offsetof(MinMaxGradient, maxColor) == offsetof(icall::MinMaxGradientABI, maxColor));

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;

Vector3 ToRadians(Vector3 degrees) { return {degrees.x * kDegreesToRadians, degrees.y * kDegreesToRadians, degrees.z * kDegreesToRadians}; }

float LerpClamped(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

const icall::ParticleABI* ToABI(const Particle* particle) { return reinterpret_cast<const icall::ParticleABI*>(particle); }
const icall::EmitParamsABI* ToABI(const EmitParams* parameters) { return reinterpret_cast<const icall::EmitParamsABI*>(parameters); }
icall::MinMaxCurveABI* ToABI(MinMaxCurve* curve) { return reinterpret_cast<icall::MinMaxCurveABI*>(curve); }
icall::MinMaxGradientABI* ToABI(MinMaxGradient* gradient) { return reinterpret_cast<icall::MinMaxGradientABI*>(gradient); }

// Readers hand the engine a zeroed record to fill; writers a copy of the caller's.
template<class Call>
MinMaxCurve ReadCurve(const Ref<ParticleSystem>& system)
{
    MinMaxCurve curve;
    InternalCall<Call>()(system.Get(), ToABI(&curve));
    return curve;
}

template<class Call>
void WriteCurve(const Ref<ParticleSystem>& system, MinMaxCurve curve)
{
    InternalCall<Call>()(system.Get(), ToABI(&curve));
}
} // namespace

// ---- Particle and EmitParams

void Particle::set_rotation(float degrees) { rotation = {0.0f, 0.0f, degrees * kDegreesToRadians}; }

void Particle::set_rotation3D(Vector3 degrees)
{
    rotation = ToRadians(degrees);
    flags |= 2u;
}

void Particle::set_rotationalSpeed3D(Vector3 degreesPerSecond)
{
    rotationalSpeed = ToRadians(degreesPerSecond);
    flags |= 2u;
}

void EmitParams::set_position(Vector3 value)
{
    particle.position = value;
    positionSet = true;
}

void EmitParams::set_velocity(Vector3 value)
{
    particle.velocity = value;
    velocitySet = true;
}

void EmitParams::set_startLifetime(float value)
{
    particle.startLifetime = value;
    startLifetimeSet = true;
}

void EmitParams::set_startSize(float value)
{
    particle.startSize = {value, value, value};
    startSizeSet = true;
}

void EmitParams::set_rotation(float degrees)
{
    particle.rotation = {0.0f, 0.0f, degrees * kDegreesToRadians};
    rotationSet = true;
}

void EmitParams::set_startColor(Color32 value)
{
    particle.startColor = value;
    startColorSet = true;
}

// ---- MinMaxCurve

float MinMaxCurve::Evaluate(float time, float lerpFactor)
{
    switch (mode)
    {
    case 3:
        return LerpClamped(minConstant, maxConstant, lerpFactor);
    case 2:
        return LerpClamped(minCurve->Evaluate(time), maxCurve->Evaluate(time), lerpFactor) * multiplier;
    case 0:
        return maxConstant;
    default:
        return maxCurve->Evaluate(time) * multiplier;
    }
}

// ---- Module views

float ParticleSystem::MainModule::get_duration() { return InternalCall<icall::MainModule_GetDuration>()(m_ParticleSystem.Get()); }
bool ParticleSystem::MainModule::get_loop() { return InternalCall<icall::MainModule_GetLoop>()(m_ParticleSystem.Get()); }
MinMaxCurve ParticleSystem::MainModule::get_startDelay() { return ReadCurve<icall::MainModule_GetStartDelay>(m_ParticleSystem); }
MinMaxCurve ParticleSystem::MainModule::get_startLifetime() { return ReadCurve<icall::MainModule_GetStartLifetime>(m_ParticleSystem); }
void ParticleSystem::MainModule::set_startLifetime(MinMaxCurve value) { WriteCurve<icall::MainModule_SetStartLifetime>(m_ParticleSystem, value); }
MinMaxCurve ParticleSystem::MainModule::get_startSpeed() { return ReadCurve<icall::MainModule_GetStartSpeed>(m_ParticleSystem); }
void ParticleSystem::MainModule::set_startSpeed(MinMaxCurve value) { WriteCurve<icall::MainModule_SetStartSpeed>(m_ParticleSystem, value); }
MinMaxCurve ParticleSystem::MainModule::get_startSize() { return ReadCurve<icall::MainModule_GetStartSizeX>(m_ParticleSystem); }

MinMaxGradient ParticleSystem::MainModule::get_startColor()
{
    MinMaxGradient gradient;
    InternalCall<icall::MainModule_GetStartColor>()(m_ParticleSystem.Get(), ToABI(&gradient));
    return gradient;
}

void ParticleSystem::MainModule::set_startColor(MinMaxGradient value)
{
    InternalCall<icall::MainModule_SetStartColor>()(m_ParticleSystem.Get(), ToABI(&value));
}

void ParticleSystem::MainModule::set_customSimulationSpace(Ref<Transform> value)
{
    InternalCall<icall::MainModule_SetCustomSimulationSpace>()(m_ParticleSystem.Get(), value.Get());
}

bool ParticleSystem::EmissionModule::get_enabled() { return InternalCall<icall::EmissionModule_GetEnabled>()(m_ParticleSystem.Get()); }
void ParticleSystem::EmissionModule::set_enabled(bool value) { InternalCall<icall::EmissionModule_SetEnabled>()(m_ParticleSystem.Get(), value); }

void ParticleSystem::ShapeModule::set_skinnedMeshRenderer(Ref<SkinnedMeshRenderer> value)
{
    InternalCall<icall::ShapeModule_SetSkinnedMeshRenderer>()(m_ParticleSystem.Get(), value.Get());
}

// ---- ParticleSystem

bool ParticleSystem::get_isPlaying() { return InternalCall<icall::ParticleSystem_get_isPlaying>()(this); }
int32_t ParticleSystem::get_particleCount() { return InternalCall<icall::ParticleSystem_get_particleCount>()(this); }
float ParticleSystem::get_time() { return InternalCall<icall::ParticleSystem_get_time>()(this); }
uint32_t ParticleSystem::get_randomSeed() { return InternalCall<icall::ParticleSystem_get_randomSeed>()(this); }
void ParticleSystem::set_randomSeed(uint32_t value) { InternalCall<icall::ParticleSystem_set_randomSeed>()(this, value); }
bool ParticleSystem::get_useAutoRandomSeed() { return InternalCall<icall::ParticleSystem_get_useAutoRandomSeed>()(this); }
void ParticleSystem::set_useAutoRandomSeed(bool value) { InternalCall<icall::ParticleSystem_set_useAutoRandomSeed>()(this, value); }
void ParticleSystem::set_enableEmission(bool value) { InternalCall<icall::EmissionModule_SetEnabled>()(this, value); }

void ParticleSystem::SetParticles(Ref<System::Array<Particle>> particles, int32_t size, int32_t offset)
{
    InternalCall<icall::ParticleSystem_SetParticles>()(this, particles.Get(), size, offset);
}

int32_t ParticleSystem::GetParticles(Ref<System::Array<Particle>> particles, int32_t size, int32_t offset)
{
    return InternalCall<icall::ParticleSystem_GetParticles>()(this, particles.Get(), size, offset);
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart, bool fixedTimeStep)
{
    InternalCall<icall::ParticleSystem_Simulate>()(this, t, withChildren, restart, fixedTimeStep);
}

void ParticleSystem::Play(bool withChildren) { InternalCall<icall::ParticleSystem_Play>()(this, withChildren); }
void ParticleSystem::Pause(bool withChildren) { InternalCall<icall::ParticleSystem_Pause>()(this, withChildren); }
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior stopBehavior)
{
    InternalCall<icall::ParticleSystem_Stop>()(this, withChildren, int32_t(stopBehavior));
}
void ParticleSystem::Clear(bool withChildren) { InternalCall<icall::ParticleSystem_Clear>()(this, withChildren); }
bool ParticleSystem::IsAlive(bool withChildren) { return InternalCall<icall::ParticleSystem_IsAlive>()(this, withChildren); }
void ParticleSystem::Emit(int32_t count) { InternalCall<icall::ParticleSystem_Emit_Internal>()(this, count); }
void ParticleSystem::Emit(EmitParams emitParams, int32_t count) { InternalCall<icall::ParticleSystem_Emit_Injected>()(this, ToABI(&emitParams), count); }
void ParticleSystem::Emit(Particle particle) { InternalCall<icall::ParticleSystem_Internal_EmitOld>()(this, ToABI(&particle)); }

void ParticleSystem::Emit(Vector3 position, Vector3 velocity, float size, float lifetime, Color32 color)
{
    Particle particle{};
    particle.position = position;
    particle.velocity = velocity;
    particle.startSize = {size, size, size};
    particle.remainingLifetime = lifetime;
    particle.startLifetime = lifetime;
    particle.flags = 2u;
    particle.startColor = color;
    particle.randomSeed = 5;
    Emit(particle);
}

REDER_CLASS_BEGIN(ParticleSystem, "RederEngine", "ParticleSystem")
    REDER_NESTED(Particle);
    REDER_NESTED(EmitParams);
    REDER_NESTED(MinMaxCurve);
    REDER_NESTED(MinMaxGradient);
    REDER_NESTED(MainModule);
    REDER_NESTED(EmissionModule);
    REDER_NESTED(ShapeModule);
    REDER_METHOD(get_isPlaying);
    REDER_METHOD(get_particleCount);
    REDER_METHOD(get_time);
    REDER_METHOD(get_randomSeed);
    REDER_METHOD(set_randomSeed);
    REDER_METHOD(get_useAutoRandomSeed);
    REDER_METHOD(set_useAutoRandomSeed);
    REDER_METHOD(GetMainModule);
    REDER_METHOD(get_emission);
    REDER_METHOD(GetShapeModule);
    REDER_METHOD(set_enableEmission);
    REDER_METHOD_SIGNATURE(SetParticles, void(Ref<System::Array<Particle>>, int32_t, int32_t));
    REDER_METHOD_SIGNATURE(SetParticles, void(Ref<System::Array<Particle>>, int32_t));
    REDER_METHOD_SIGNATURE(GetParticles, int32_t(Ref<System::Array<Particle>>, int32_t, int32_t));
    REDER_METHOD_SIGNATURE(GetParticles, int32_t(Ref<System::Array<Particle>>, int32_t));
    REDER_METHOD_SIGNATURE(GetParticles, int32_t(Ref<System::Array<Particle>>));
    REDER_METHOD_SIGNATURE(Simulate, void(float, bool, bool, bool));
    REDER_METHOD_SIGNATURE(Simulate, void(float, bool, bool));
    REDER_METHOD_SIGNATURE(Play, void(bool));
    REDER_METHOD_SIGNATURE(Play, void());
    REDER_METHOD(Pause);
    REDER_METHOD_SIGNATURE(Stop, void(bool, ParticleSystemStopBehavior));
    REDER_METHOD_SIGNATURE(Stop, void(bool));
    REDER_METHOD_SIGNATURE(Stop, void());
    REDER_METHOD_SIGNATURE(Clear, void(bool));
    REDER_METHOD_SIGNATURE(Clear, void());
    REDER_METHOD_SIGNATURE(IsAlive, bool(bool));
    REDER_METHOD_SIGNATURE(IsAlive, bool());
    REDER_METHOD_SIGNATURE(Emit, void(int32_t));
    REDER_METHOD_SIGNATURE(Emit, void(EmitParams, int32_t));
    REDER_METHOD_SIGNATURE(Emit, void(Particle));
    REDER_METHOD_SIGNATURE(Emit, void(Vector3, Vector3, float, float, Color32));
    REDER_INTERNAL_CALL_SITE(icall::ParticleSystem_get_isPlaying);
    REDER_INTERNAL_CALL_SITE(icall::ParticleSystem_get_particleCount);
    REDER_INTERNAL_CALL_SITE(icall::ParticleSystem_get_time);
    REDER_INTERNAL_CALL_SITE(icall::ParticleSystem_get_randomSeed);
    REDER_INTERNAL_CALL_SITE(icall::ParticleSystem_set_randomSeed);
    REDER_INTERNAL_CALL_SITE(icall::ParticleSystem_get_useAutoRandomSeed);
    REDER_INTERNAL_CALL_SITE(icall::ParticleSystem_set_useAutoRandomSeed);
    REDER_INTERNAL_CALL_SITE(icall::ParticleSystem_SetParticles);
    REDER_INTERNAL_CALL_SITE(icall::ParticleSystem_GetParticles);
    REDER_INTERNAL_CALL_SITE(icall::ParticleSystem_Simulate);
    REDER_INTERNAL_CALL_SITE(icall::ParticleSystem_Play);
    REDER_INTERNAL_CALL_SITE(icall::ParticleSystem_Pause);
    REDER_INTERNAL_CALL_SITE(icall::ParticleSystem_Stop);
    REDER_INTERNAL_CALL_SITE(icall::ParticleSystem_Clear);
    REDER_INTERNAL_CALL_SITE(icall::ParticleSystem_IsAlive);
    REDER_INTERNAL_CALL_SITE(icall::ParticleSystem_Emit_Internal);
    REDER_INTERNAL_CALL_SITE(icall::ParticleSystem_Emit_Injected);
    REDER_INTERNAL_CALL_SITE(icall::ParticleSystem_Internal_EmitOld);
    REDER_INTERNAL_CALL_SITE(icall::EmissionModule_SetEnabled);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::ParticleSystemStopBehavior, "RederEngine", "ParticleSystemStopBehavior")
    REDER_ENUM_VALUE(kStopEmittingAndClear);
    REDER_ENUM_VALUE(kStopEmitting);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::ParticleSystem::Particle, "RederEngine", "Particle")
    d.PointerFree();
    REDER_FIELD_ACCESS(position, kFieldPrivate);
    REDER_FIELD_ACCESS(velocity, kFieldPrivate);
    REDER_FIELD_ACCESS(extraVelocity, kFieldPrivate);
    REDER_FIELD_ACCESS(inheritVelocity, kFieldPrivate);
    REDER_FIELD_ACCESS(axisOfRotation, kFieldPrivate);
    REDER_FIELD_ACCESS(rotation, kFieldPrivate);
    REDER_FIELD_ACCESS(rotationalSpeed, kFieldPrivate);
    REDER_FIELD_ACCESS(startSize, kFieldPrivate);
    REDER_FIELD_ACCESS(startColor, kFieldPrivate);
    REDER_FIELD_ACCESS(randomSeed, kFieldPrivate);
    REDER_FIELD_ACCESS(remainingLifetime, kFieldPrivate);
    REDER_FIELD_ACCESS(startLifetime, kFieldPrivate);
    REDER_FIELD_ACCESS(accumulator, kFieldPrivate);
    REDER_FIELD_ACCESS(flags, kFieldPrivate);
    REDER_METHOD(set_position);
    REDER_METHOD(get_velocity);
    REDER_METHOD(set_velocity);
    REDER_METHOD(set_remainingLifetime);
    REDER_METHOD(set_lifetime);
    REDER_METHOD(set_startLifetime);
    REDER_METHOD(set_startColor);
    REDER_METHOD(set_randomSeed);
    REDER_METHOD(set_startSize);
    REDER_METHOD(set_rotation);
    REDER_METHOD(set_rotation3D);
    REDER_METHOD(set_rotationalSpeed3D);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::ParticleSystem::EmitParams, "RederEngine", "EmitParams")
    d.PointerFree();
    REDER_FIELD_ACCESS(particle, kFieldPrivate);
    REDER_FIELD_ACCESS(positionSet, kFieldPrivate);
    REDER_FIELD_ACCESS(velocitySet, kFieldPrivate);
    REDER_FIELD_ACCESS(axisOfRotationSet, kFieldPrivate);
    REDER_FIELD_ACCESS(rotationSet, kFieldPrivate);
    REDER_FIELD_ACCESS(rotationalSpeedSet, kFieldPrivate);
    REDER_FIELD_ACCESS(startSizeSet, kFieldPrivate);
    REDER_FIELD_ACCESS(startColorSet, kFieldPrivate);
    REDER_FIELD_ACCESS(randomSeedSet, kFieldPrivate);
    REDER_FIELD_ACCESS(startLifetimeSet, kFieldPrivate);
    REDER_FIELD_ACCESS(applyShapeToPosition, kFieldPrivate);
    REDER_METHOD(set_position);
    REDER_METHOD(set_velocity);
    REDER_METHOD(set_startLifetime);
    REDER_METHOD(set_startSize);
    REDER_METHOD(set_rotation);
    REDER_METHOD(set_startColor);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::ParticleSystem::MinMaxCurve, "RederEngine", "MinMaxCurve")
    REDER_FIELD_ACCESS(mode, kFieldPrivate);
    REDER_FIELD_ACCESS(multiplier, kFieldPrivate);
    REDER_FIELD_ACCESS(minCurve, kFieldPrivate);
    REDER_FIELD_ACCESS(maxCurve, kFieldPrivate);
    REDER_FIELD_ACCESS(minConstant, kFieldPrivate);
    REDER_FIELD_ACCESS(maxConstant, kFieldPrivate);
    REDER_CONSTRUCTOR(void(float));
    REDER_STATIC_METHOD_SIGNATURE(op_Implicit, RederEngine::ParticleSystem::MinMaxCurve(float));
    REDER_METHOD(get_mode);
    REDER_METHOD(get_constant);
    REDER_METHOD_SIGNATURE(Evaluate, float(float));
    REDER_METHOD_SIGNATURE(Evaluate, float(float, float));
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::ParticleSystem::MinMaxGradient, "RederEngine", "MinMaxGradient")
    REDER_FIELD_ACCESS(mode, kFieldPrivate);
    REDER_FIELD_ACCESS(minGradient, kFieldPrivate);
    REDER_FIELD_ACCESS(maxGradient, kFieldPrivate);
    REDER_FIELD_ACCESS(minColor, kFieldPrivate);
    REDER_FIELD_ACCESS(maxColor, kFieldPrivate);
    REDER_CONSTRUCTOR(void(RederEngine::Color));
    REDER_STATIC_METHOD_SIGNATURE(op_Implicit, RederEngine::ParticleSystem::MinMaxGradient(RederEngine::Color));
    REDER_METHOD(get_color);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::ParticleSystem::MainModule, "RederEngine", "MainModule")
    REDER_FIELD_ACCESS(m_ParticleSystem, kFieldAssembly);
    REDER_METHOD(get_duration);
    REDER_METHOD(get_loop);
    REDER_METHOD(get_startDelay);
    REDER_METHOD(get_startLifetime);
    REDER_METHOD(set_startLifetime);
    REDER_METHOD(get_startSpeed);
    REDER_METHOD(set_startSpeed);
    REDER_METHOD(get_startSize);
    REDER_METHOD(get_startColor);
    REDER_METHOD(set_startColor);
    REDER_METHOD(set_customSimulationSpace);
    REDER_INTERNAL_CALL_SITE(icall::MainModule_GetDuration);
    REDER_INTERNAL_CALL_SITE(icall::MainModule_GetLoop);
    REDER_INTERNAL_CALL_SITE(icall::MainModule_GetStartDelay);
    REDER_INTERNAL_CALL_SITE(icall::MainModule_GetStartLifetime);
    REDER_INTERNAL_CALL_SITE(icall::MainModule_SetStartLifetime);
    REDER_INTERNAL_CALL_SITE(icall::MainModule_GetStartSpeed);
    REDER_INTERNAL_CALL_SITE(icall::MainModule_SetStartSpeed);
    REDER_INTERNAL_CALL_SITE(icall::MainModule_GetStartSizeX);
    REDER_INTERNAL_CALL_SITE(icall::MainModule_GetStartColor);
    REDER_INTERNAL_CALL_SITE(icall::MainModule_SetStartColor);
    REDER_INTERNAL_CALL_SITE(icall::MainModule_SetCustomSimulationSpace);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::ParticleSystem::EmissionModule, "RederEngine", "EmissionModule")
    REDER_FIELD_ACCESS(m_ParticleSystem, kFieldAssembly);
    REDER_METHOD(get_enabled);
    REDER_METHOD(set_enabled);
    REDER_INTERNAL_CALL_SITE(icall::EmissionModule_GetEnabled);
    REDER_INTERNAL_CALL_SITE(icall::EmissionModule_SetEnabled);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::ParticleSystem::ShapeModule, "RederEngine", "ShapeModule")
    REDER_FIELD_ACCESS(m_ParticleSystem, kFieldAssembly);
    REDER_METHOD(set_skinnedMeshRenderer);
    REDER_INTERNAL_CALL_SITE(icall::ShapeModule_SetSkinnedMeshRenderer);
REDER_VALUE_TYPE_END()

#pragma GCC diagnostic pop
