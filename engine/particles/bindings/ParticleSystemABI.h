// Internal calls of the particle module (RederEngine.ParticleSystem, its main, emission and shape
// views, RederEngine.ParticleSystemRenderer) and the records they pass by address. System calls
// raise System.NullReferenceException (empty message) for a null or destroyed system; view calls
// raise it with the views' own message, except the plain getters, which answer 0 or false.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/scripting/bindings/InternalCallABI.h"

namespace System
{
class Object;
class ArrayBase;
} // namespace System

namespace icall
{
struct ParticleVector3ABI
{
    float x, y, z;
};

// RederEngine.ParticleSystem/Particle: 31 words, read and written in place.
struct ParticleABI
{
    ParticleVector3ABI position;
    ParticleVector3ABI velocity;
    ParticleVector3ABI animatedVelocity;
    ParticleVector3ABI inheritVelocity;
    ParticleVector3ABI axisOfRotation;
    ParticleVector3ABI rotation;         // radians
    ParticleVector3ABI rotationalSpeed;  // radians per second
    ParticleVector3ABI startSize;
    uint8_t startColor[4];
    uint32_t randomSeed;
    float remainingLifetime;
    float startLifetime;
    float accumulator[2];
    uint32_t flags; // bit 0 size per axis, bit 1 rotation per axis
};
static_assert(sizeof(ParticleABI) == 124 && offsetof(ParticleABI, startColor) == 96 && offsetof(ParticleABI, flags) == 120);

// RederEngine.ParticleSystem/EmitParams: the particle, then ten one-byte flags.
struct EmitParamsABI
{
    ParticleABI particle;
    bool positionSet;
    bool velocitySet;
    bool axisOfRotationSet;
    bool rotationSet;
    bool rotationalSpeedSet;
    bool startSizeSet;
    bool startColorSet;
    bool randomSeedSet;
    bool startLifetimeSet;
    bool applyShapeToPosition;
};
static_assert(sizeof(EmitParamsABI) == 136 && offsetof(EmitParamsABI, applyShapeToPosition) == 133);

// RederEngine.ParticleSystem/MinMaxCurve; the curves are managed RederEngine.AnimationCurve objects.
struct MinMaxCurveABI
{
    int32_t mode; // 0 constant, 1 curve, 2 two curves, 3 two constants
    float multiplier;
    System::Object* minCurve;
    System::Object* maxCurve;
    float minConstant;
    float maxConstant;
};
static_assert(sizeof(MinMaxCurveABI) == 32 && offsetof(MinMaxCurveABI, maxCurve) == 16 && offsetof(MinMaxCurveABI, minConstant) == 24);

struct ParticleColorABI
{
    float r, g, b, a;
};

// RederEngine.ParticleSystem/MinMaxGradient; the gradients are managed RederEngine.Gradient objects.
struct MinMaxGradientABI
{
    int32_t mode; // 0 colour, 1 gradient, 2 two colours, 3 two gradients, 4 as 1
    System::Object* minGradient;
    System::Object* maxGradient;
    ParticleColorABI minColor;
    ParticleColorABI maxColor;
};
static_assert(sizeof(MinMaxGradientABI) == 56 && offsetof(MinMaxGradientABI, minColor) == 24 && offsetof(MinMaxGradientABI, maxColor) == 40);

#define REDER_PS "RederEngine.ParticleSystem"
#define REDER_PS_PARTICLES "RederEngine.ParticleSystem/Particle[],System.Int32,System.Int32"
#define REDER_PS_CURVE "RederEngine.ParticleSystem/MinMaxCurve&"
#define REDER_PS_GRADIENT "RederEngine.ParticleSystem/MinMaxGradient&"

// ---- RederEngine.ParticleSystem
REDER_INTERNAL_CALL_ABI(ParticleSystem_get_isPlaying, REDER_PS "::get_isPlaying", "()", bool(System::Object* self));
REDER_INTERNAL_CALL_ABI(ParticleSystem_get_particleCount, REDER_PS "::get_particleCount", "()", int32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(ParticleSystem_get_time, REDER_PS "::get_time", "()", float(System::Object* self));
REDER_INTERNAL_CALL_ABI(ParticleSystem_get_randomSeed, REDER_PS "::get_randomSeed", "()", uint32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(ParticleSystem_set_randomSeed, REDER_PS "::set_randomSeed", "(System.UInt32)", void(System::Object* self, uint32_t seed));
REDER_INTERNAL_CALL_ABI(ParticleSystem_get_useAutoRandomSeed, REDER_PS "::get_useAutoRandomSeed", "()", bool(System::Object* self));
REDER_INTERNAL_CALL_ABI(ParticleSystem_set_useAutoRandomSeed, REDER_PS "::set_useAutoRandomSeed", "(System.Boolean)",
                        void(System::Object* self, bool value));
// A negative size means the whole array; a negative offset copies nothing.
REDER_INTERNAL_CALL_ABI(ParticleSystem_SetParticles, REDER_PS "::SetParticles", "(" REDER_PS_PARTICLES ")",
                        void(System::Object* self, System::ArrayBase* particles, int32_t size, int32_t offset));
REDER_INTERNAL_CALL_ABI(ParticleSystem_GetParticles, REDER_PS "::GetParticles", "(" REDER_PS_PARTICLES ")",
                        int32_t(System::Object* self, System::ArrayBase* particles, int32_t size, int32_t offset));
REDER_INTERNAL_CALL_ABI(ParticleSystem_Simulate, REDER_PS "::Simulate", "(System.Single,System.Boolean,System.Boolean,System.Boolean)",
                        void(System::Object* self, float t, bool withChildren, bool restart, bool fixedTimeStep));
REDER_INTERNAL_CALL_ABI(ParticleSystem_Play, REDER_PS "::Play", "(System.Boolean)", void(System::Object* self, bool withChildren));
REDER_INTERNAL_CALL_ABI(ParticleSystem_Pause, REDER_PS "::Pause", "(System.Boolean)", void(System::Object* self, bool withChildren));
REDER_INTERNAL_CALL_ABI(ParticleSystem_Stop, REDER_PS "::Stop", "(System.Boolean,RederEngine.ParticleSystemStopBehavior)",
                        void(System::Object* self, bool withChildren, int32_t stopBehavior));
REDER_INTERNAL_CALL_ABI(ParticleSystem_Clear, REDER_PS "::Clear", "(System.Boolean)", void(System::Object* self, bool withChildren));
REDER_INTERNAL_CALL_ABI(ParticleSystem_IsAlive, REDER_PS "::IsAlive", "(System.Boolean)", bool(System::Object* self, bool withChildren));
REDER_INTERNAL_CALL_ABI(ParticleSystem_Emit_Internal, REDER_PS "::Emit_Internal", "(System.Int32)", void(System::Object* self, int32_t count));
REDER_INTERNAL_CALL_ABI(ParticleSystem_Emit_Injected, REDER_PS "::Emit_Injected", "(RederEngine.ParticleSystem/EmitParams&,System.Int32)",
                        void(System::Object* self, const EmitParamsABI* emitParams, int32_t count));
REDER_INTERNAL_CALL_ABI(ParticleSystem_Internal_EmitOld, REDER_PS "::Internal_EmitOld", "(RederEngine.ParticleSystem/Particle&)",
                        void(System::Object* self, const ParticleABI* particle));

// ---- RederEngine.ParticleSystem/MainModule (static, the view's system first)
REDER_INTERNAL_CALL_ABI(MainModule_GetDuration, REDER_PS "/MainModule::GetDuration", "(" REDER_PS ")", float(System::Object* system));
REDER_INTERNAL_CALL_ABI(MainModule_GetLoop, REDER_PS "/MainModule::GetLoop", "(" REDER_PS ")", bool(System::Object* system));
REDER_INTERNAL_CALL_ABI(MainModule_GetStartDelay, REDER_PS "/MainModule::GetStartDelay", "(" REDER_PS "," REDER_PS_CURVE ")",
                        void(System::Object* system, MinMaxCurveABI* curve));
REDER_INTERNAL_CALL_ABI(MainModule_GetStartLifetime, REDER_PS "/MainModule::GetStartLifetime", "(" REDER_PS "," REDER_PS_CURVE ")",
                        void(System::Object* system, MinMaxCurveABI* curve));
REDER_INTERNAL_CALL_ABI(MainModule_SetStartLifetime, REDER_PS "/MainModule::SetStartLifetime", "(" REDER_PS "," REDER_PS_CURVE ")",
                        void(System::Object* system, const MinMaxCurveABI* curve));
REDER_INTERNAL_CALL_ABI(MainModule_GetStartSpeed, REDER_PS "/MainModule::GetStartSpeed", "(" REDER_PS "," REDER_PS_CURVE ")",
                        void(System::Object* system, MinMaxCurveABI* curve));
REDER_INTERNAL_CALL_ABI(MainModule_SetStartSpeed, REDER_PS "/MainModule::SetStartSpeed", "(" REDER_PS "," REDER_PS_CURVE ")",
                        void(System::Object* system, const MinMaxCurveABI* curve));
REDER_INTERNAL_CALL_ABI(MainModule_GetStartSizeX, REDER_PS "/MainModule::GetStartSizeX", "(" REDER_PS "," REDER_PS_CURVE ")",
                        void(System::Object* system, MinMaxCurveABI* curve));
REDER_INTERNAL_CALL_ABI(MainModule_GetStartColor, REDER_PS "/MainModule::GetStartColor", "(" REDER_PS "," REDER_PS_GRADIENT ")",
                        void(System::Object* system, MinMaxGradientABI* gradient));
REDER_INTERNAL_CALL_ABI(MainModule_SetStartColor, REDER_PS "/MainModule::SetStartColor", "(" REDER_PS "," REDER_PS_GRADIENT ")",
                        void(System::Object* system, const MinMaxGradientABI* gradient));
REDER_INTERNAL_CALL_ABI(MainModule_SetCustomSimulationSpace, REDER_PS "/MainModule::SetCustomSimulationSpace", "(" REDER_PS ",RederEngine.Transform)",
                        void(System::Object* system, System::Object* transform));

// ---- RederEngine.ParticleSystem/EmissionModule and /ShapeModule (static)
REDER_INTERNAL_CALL_ABI(EmissionModule_SetEnabled, REDER_PS "/EmissionModule::SetEnabled", "(" REDER_PS ",System.Boolean)",
                        void(System::Object* system, bool value));
REDER_INTERNAL_CALL_ABI(EmissionModule_GetEnabled, REDER_PS "/EmissionModule::GetEnabled", "(" REDER_PS ")", bool(System::Object* system));
REDER_INTERNAL_CALL_ABI(ShapeModule_SetSkinnedMeshRenderer, REDER_PS "/ShapeModule::SetSkinnedMeshRenderer",
                        "(" REDER_PS ",RederEngine.SkinnedMeshRenderer)", void(System::Object* system, System::Object* renderer));

// ---- RederEngine.ParticleSystemRenderer
REDER_INTERNAL_CALL_ABI(ParticleSystemRenderer_Internal_GetMeshCount, "RederEngine.ParticleSystemRenderer::Internal_GetMeshCount", "()",
                        int32_t(System::Object* self));

#undef REDER_PS
#undef REDER_PS_PARTICLES
#undef REDER_PS_CURVE
#undef REDER_PS_GRADIENT
} // namespace icall
