// RederEngine.ParticleSystem as scripts see it: playback, emission and particle access, the main,
// emission and shape module views, and the records that cross to the engine by address (Particle,
// EmitParams, MinMaxCurve, MinMaxGradient). Every member that needs the engine forwards to one
// internal call; the state lives in the native component.
#pragma once
#include <cstdint>
#include "api/core/AnimationCurve.h"
#include "api/core/Gradient.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"

namespace RederEngine
{
class SkinnedMeshRenderer;
class Transform;

enum class ParticleSystemStopBehavior : int32_t
{
    kStopEmittingAndClear = 0,
    kStopEmitting = 1,
};

class ParticleSystem final : public Component
{
    REDER_CLASS(ParticleSystem, Component);

public:
    // One particle, in the engine's own layout (31 words).
    struct Particle
    {
        Vector3 position;
        Vector3 velocity;
        Vector3 extraVelocity;
        Vector3 inheritVelocity;
        Vector3 axisOfRotation;
        Vector3 rotation;        // radians
        Vector3 rotationalSpeed; // radians per second
        Vector3 startSize;
        Color32 startColor;
        uint32_t randomSeed;
        float remainingLifetime;
        float startLifetime;
        Vector2 accumulator;
        uint32_t flags; // bit 0 size per axis, bit 1 rotation per axis

        void set_position(Vector3 value) { position = value; }
        Vector3 get_velocity() const { return velocity; }
        void set_velocity(Vector3 value) { velocity = value; }
        void set_remainingLifetime(float value) { remainingLifetime = value; }
        [[deprecated("Please use Particle.remainingLifetime instead. (RederUpgradable) -> RederEngine.ParticleSystem/Particle.remainingLifetime")]]
        void set_lifetime(float value) { remainingLifetime = value; }
        void set_startLifetime(float value) { startLifetime = value; }
        void set_startColor(Color32 value) { startColor = value; }
        void set_randomSeed(uint32_t value) { randomSeed = value; }
        // The same size on every axis; the flags are left alone.
        void set_startSize(float value) { startSize = {value, value, value}; }
        // Degrees about z.
        void set_rotation(float degrees);
        // Degrees per axis; the rotation counts per axis from then on.
        void set_rotation3D(Vector3 degrees);
        void set_rotationalSpeed3D(Vector3 degreesPerSecond);
    };

    // A script's emission: each flag that is set takes that value from particle instead of the
    // system's start value. A fresh record is all zeros.
    struct EmitParams
    {
        Particle particle;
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

        void set_position(Vector3 value);
        void set_velocity(Vector3 value);
        void set_startLifetime(float value);
        void set_startSize(float value);
        // Degrees about z.
        void set_rotation(float degrees);
        void set_startColor(Color32 value);
    };

    // A number: a constant (0), a curve (1), two curves (2) or two constants (3).
    struct MinMaxCurve
    {
        MinMaxCurve() = default;
        MinMaxCurve(float constant) : mode(0), multiplier(0.0f), minConstant(0.0f), maxConstant(constant) {}
        void ctor(float constant) { *this = MinMaxCurve(constant); }
        static MinMaxCurve op_Implicit(float constant) { return MinMaxCurve(constant); }

        int32_t get_mode() const { return mode; }
        float get_constant() const { return maxConstant; }
        float Evaluate(float time) { return Evaluate(time, 1.0f); }
        // Between the two constants or curves by lerpFactor (clamped to 0..1); a curve mode
        // without its curve raises System.NullReferenceException.
        float Evaluate(float time, float lerpFactor);

        int32_t mode = 0;
        float multiplier = 0.0f;
        Ref<AnimationCurve> minCurve;
        Ref<AnimationCurve> maxCurve;
        float minConstant = 0.0f;
        float maxConstant = 0.0f;
    };

    // A colour: one colour (0), a gradient (1), two colours (2), two gradients (3), or the
    // maximum gradient alone (4).
    struct MinMaxGradient
    {
        MinMaxGradient() = default;
        MinMaxGradient(Color color) : mode(0), minColor{0.0f, 0.0f, 0.0f, 1.0f}, maxColor(color) {}
        void ctor(Color color) { *this = MinMaxGradient(color); }
        static MinMaxGradient op_Implicit(Color color) { return MinMaxGradient(color); }

        Color get_color() const { return maxColor; }

        int32_t mode = 0;
        Ref<Gradient> minGradient;
        Ref<Gradient> maxGradient;
        Color minColor{};
        Color maxColor{};
    };

    // Views on a system's modules, made only by the system's accessors. Through a view without a
    // system every call raises System.NullReferenceException, except the plain getters
    // (duration, loop, emission enabled), which answer 0 or false.
    struct MainModule
    {
        float get_duration();
        bool get_loop();
        MinMaxCurve get_startDelay();
        MinMaxCurve get_startLifetime();
        void set_startLifetime(MinMaxCurve value);
        MinMaxCurve get_startSpeed();
        void set_startSpeed(MinMaxCurve value);
        MinMaxCurve get_startSize();
        MinMaxGradient get_startColor();
        void set_startColor(MinMaxGradient value);
        void set_customSimulationSpace(Ref<Transform> value);

        Ref<ParticleSystem> m_ParticleSystem;
    };
    struct EmissionModule
    {
        bool get_enabled();
        void set_enabled(bool value);

        Ref<ParticleSystem> m_ParticleSystem;
    };
    struct ShapeModule
    {
        void set_skinnedMeshRenderer(Ref<SkinnedMeshRenderer> value);

        Ref<ParticleSystem> m_ParticleSystem;
    };

    bool get_isPlaying();
    int32_t get_particleCount();
    float get_time();
    uint32_t get_randomSeed();
    // A seed of one's own turns automatic seeding off.
    void set_randomSeed(uint32_t value);
    bool get_useAutoRandomSeed();
    void set_useAutoRandomSeed(bool value);

    MainModule GetMainModule() { return MainModule{this}; }
    EmissionModule get_emission() { return EmissionModule{this}; }
    ShapeModule GetShapeModule() { return ShapeModule{this}; }
    [[deprecated("enableEmission property is deprecated. Use emission.enabled instead.")]] void set_enableEmission(bool value);

    // size -1 means the whole array.
    void SetParticles(Ref<System::Array<Particle>> particles, int32_t size, int32_t offset);
    void SetParticles(Ref<System::Array<Particle>> particles, int32_t size) { SetParticles(particles, size, 0); }
    // The number of particles copied; a null array raises System.ArgumentNullException.
    int32_t GetParticles(Ref<System::Array<Particle>> particles, int32_t size, int32_t offset);
    int32_t GetParticles(Ref<System::Array<Particle>> particles, int32_t size) { return GetParticles(particles, size, 0); }
    int32_t GetParticles(Ref<System::Array<Particle>> particles) { return GetParticles(particles, -1, 0); }

    void Simulate(float t, bool withChildren, bool restart, bool fixedTimeStep);
    void Simulate(float t, bool withChildren, bool restart) { Simulate(t, withChildren, restart, true); }
    void Play(bool withChildren);
    void Play() { Play(true); }
    void Pause(bool withChildren);
    void Stop(bool withChildren, ParticleSystemStopBehavior stopBehavior);
    void Stop(bool withChildren) { Stop(withChildren, ParticleSystemStopBehavior::kStopEmitting); }
    void Stop() { Stop(true, ParticleSystemStopBehavior::kStopEmitting); }
    void Clear(bool withChildren);
    void Clear() { Clear(true); }
    bool IsAlive(bool withChildren);
    bool IsAlive() { return IsAlive(true); }

    void Emit(int32_t count);
    void Emit(EmitParams emitParams, int32_t count);
    [[deprecated("Emit with a single particle structure is deprecated. Pass a ParticleSystem.EmitParams parameter instead, which allows you to "
                 "override some/all of the emission properties")]] void
    Emit(Particle particle);
    // The particle's random seed is 5.
    [[deprecated("Emit with specific parameters is deprecated. Pass a ParticleSystem.EmitParams parameter instead, which allows you to override "
                 "some/all of the emission properties")]] void
    Emit(Vector3 position, Vector3 velocity, float size, float lifetime, Color32 color);
};

} // namespace RederEngine

REDER_ENUM(RederEngine::ParticleSystemStopBehavior);
REDER_VALUE_TYPE(RederEngine::ParticleSystem::Particle);
REDER_VALUE_TYPE(RederEngine::ParticleSystem::EmitParams);
REDER_VALUE_TYPE(RederEngine::ParticleSystem::MinMaxCurve);
REDER_VALUE_TYPE(RederEngine::ParticleSystem::MinMaxGradient);
REDER_VALUE_TYPE(RederEngine::ParticleSystem::MainModule);
REDER_VALUE_TYPE(RederEngine::ParticleSystem::EmissionModule);
REDER_VALUE_TYPE(RederEngine::ParticleSystem::ShapeModule);

