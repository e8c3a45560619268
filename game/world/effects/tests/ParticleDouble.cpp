#include "game/world/effects/tests/ParticleDouble.h"

#include <algorithm>
#include "engine/particles/bindings/ParticleSystemABI.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedArray.h"

namespace GameTests
{
namespace
{
using Particle = RederEngine::ParticleSystem::Particle;
using EmitParams = RederEngine::ParticleSystem::EmitParams;
static_assert(sizeof(Particle) == sizeof(icall::ParticleABI));
static_assert(sizeof(EmitParams) == sizeof(icall::EmitParamsABI));

std::map<const System::Object*, ParticleState>& States()
{
    static std::map<const System::Object*, ParticleState> states;
    return states;
}

icall::MinMaxCurveABI Constant(float value)
{
    icall::MinMaxCurveABI curve{};
    curve.maxConstant = value;
    return curve;
}

System::Array<Particle>* ParticleArray(System::ArrayBase* array) { return reinterpret_cast<System::Array<Particle>*>(array); }
} // namespace

void InstallParticleDouble()
{
    EnterInternalCallOf<icall::ParticleSystem_Play>([](System::Object* self, bool) {
        States()[self].playing = true;
        States()[self].paused = false;
    });
    EnterInternalCallOf<icall::ParticleSystem_Pause>([](System::Object* self, bool) { States()[self].paused = true; });
    EnterInternalCallOf<icall::ParticleSystem_IsAlive>([](System::Object* self, bool) { return States()[self].playing || !States()[self].particles.empty(); });
    EnterInternalCallOf<icall::ParticleSystem_Simulate>([](System::Object* self, float t, bool, bool restart, bool) {
        ParticleState& state = States()[self];
        state.simulated = restart ? t : state.simulated + t;
    });
    EnterInternalCallOf<icall::ParticleSystem_Emit_Injected>([](System::Object* self, const icall::EmitParamsABI* params, int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            States()[self].emitted.push_back(*reinterpret_cast<const EmitParams*>(params));
    });
    EnterInternalCallOf<icall::MainModule_GetDuration>([](System::Object* system) { return States()[system].duration; });
    EnterInternalCallOf<icall::MainModule_GetLoop>([](System::Object* system) { return States()[system].loop; });
    EnterInternalCallOf<icall::MainModule_GetStartSpeed>([](System::Object* system, icall::MinMaxCurveABI* curve) { *curve = Constant(States()[system].startSpeed); });
    EnterInternalCallOf<icall::MainModule_GetStartLifetime>([](System::Object* system, icall::MinMaxCurveABI* curve) { *curve = Constant(States()[system].startLifetime); });
    EnterInternalCallOf<icall::MainModule_GetStartSizeX>([](System::Object* system, icall::MinMaxCurveABI* curve) { *curve = Constant(States()[system].startSize); });
    EnterInternalCallOf<icall::MainModule_GetStartColor>([](System::Object* system, icall::MinMaxGradientABI* gradient) {
        const ParticleState& state = States()[system];
        *gradient = icall::MinMaxGradientABI{};
        gradient->mode = state.startColourMode;
        gradient->maxColor = {state.startColour.r, state.startColour.g, state.startColour.b, state.startColour.a};
    });
    EnterInternalCallOf<icall::MainModule_SetStartColor>([](System::Object* system, const icall::MinMaxGradientABI* gradient) {
        ParticleState& state = States()[system];
        state.startColourMode = gradient->mode;
        state.startColour = {gradient->maxColor.r, gradient->maxColor.g, gradient->maxColor.b, gradient->maxColor.a};
    });
    EnterInternalCallOf<icall::ParticleSystem_Stop>([](System::Object* self, bool, int32_t behaviour) {
        ParticleState& state = States()[self];
        state.playing = false;
        if (behaviour == int32_t(RederEngine::ParticleSystemStopBehavior::kStopEmittingAndClear))
            state.particles.clear();
    });
    EnterInternalCallOf<icall::ParticleSystem_Clear>([](System::Object* self, bool) {
        States()[self].clears += 1;
        States()[self].particles.clear();
    });
    EnterInternalCallOf<icall::ParticleSystem_get_isPlaying>([](System::Object* self) { return States()[self].playing; });
    EnterInternalCallOf<icall::ParticleSystem_get_particleCount>([](System::Object* self) { return int32_t(States()[self].particles.size()); });
    EnterInternalCallOf<icall::ParticleSystem_GetParticles>([](System::Object* self, System::ArrayBase* array, int32_t size, int32_t offset) {
        const std::vector<Particle>& live = States()[self].particles;
        System::Array<Particle>* particles = ParticleArray(array);
        const int32_t count = std::min({size < 0 ? particles->get_Length() : size, particles->get_Length() - offset, int32_t(live.size())});
        for (int32_t i = 0; i < count; ++i)
            (*particles)[offset + i] = live[size_t(i)];
        return std::max(count, 0);
    });
    EnterInternalCallOf<icall::ParticleSystem_SetParticles>([](System::Object* self, System::ArrayBase* array, int32_t size, int32_t offset) {
        System::Array<Particle>* particles = ParticleArray(array);
        const int32_t count = std::min(size < 0 ? particles->get_Length() : size, particles->get_Length() - offset);
        std::vector<Particle>& live = States()[self].particles;
        live.assign(particles->begin() + offset, particles->begin() + offset + count);
    });
    EnterInternalCallOf<icall::EmissionModule_SetEnabled>([](System::Object* system, bool value) { States()[system].emitting = value; });
    EnterInternalCallOf<icall::MainModule_SetStartLifetime>([](System::Object* system, const icall::MinMaxCurveABI* curve) { States()[system].startLifetime = curve->maxConstant; });
    EnterInternalCallOf<icall::MainModule_SetStartSpeed>([](System::Object* system, const icall::MinMaxCurveABI* curve) { States()[system].startSpeed = curve->maxConstant; });
}

void ResetParticleDouble() { States().clear(); }

ParticleState& ParticlesOf(const Ref<RederEngine::ParticleSystem>& system) { return States()[system.Get()]; }
} // namespace GameTests
