// The live particles of one system as a structure of arrays, so kernels process four particles
// at a time. Optional attribute groups exist only once something asked for them (the Add
// operations), and are never removed except the trigger bits.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/memory/MemLabel.h"
#include "engine/particles/TrailHistory.h"

typedef dynamic_array<float, 16> ParticleFloatArray;
typedef dynamic_array<uint32_t, 16> ParticleUIntArray;
typedef dynamic_array<ColorRGBA32, 16> ParticleColorArray;

// agePercent of a particle that died and is about to be removed (bits 0x42C80001).
inline constexpr float kParticleDeadAgePercent = 100.00001f;

struct ParticleCollisionEvent
{
    ParticleCollisionEvent() = default;
    ParticleCollisionEvent(const Vector3f& intersection_, const Vector3f& normal_, const Vector3f& velocity_, int32_t instanceID_,
                           int32_t colliderInstanceID_)
        : intersection(intersection_), normal(normal_), velocity(velocity_), instanceID(instanceID_), colliderInstanceID(colliderInstanceID_)
    {
    }
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int32_t instanceID = 0;
    int32_t colliderInstanceID = 0;
};

// The record scripts read and write (GetParticles / SetParticles): 31 words.
struct ManagedParticleRecord
{
    enum Flags : uint32_t
    {
        kSize3D = 1,
        kRotation3D = 2,
    };
    Vector3f position;
    Vector3f velocity;
    Vector3f animatedVelocity;
    Vector3f inheritedVelocity;
    Vector3f rotationAxis;
    Vector3f rotation;
    Vector3f angularVelocity;
    Vector3f size;
    ColorRGBA32 color;
    uint32_t randomSeed;
    float remainingLifetime;
    float startLifetime;
    float accumulators[2];
    uint32_t flags;
};
static_assert(sizeof(ManagedParticleRecord) == 31 * 4, "31 words");

// The four trigger lists: particles inside, outside, entering and exiting colliders.
enum ParticleTriggerList : int32_t
{
    kTriggerInside = 0,
    kTriggerOutside = 1,
    kTriggerEnter = 2,
    kTriggerExit = 3,
    kTriggerListCount = 4,
};

class ParticleSystemParticles
{
public:
    explicit ParticleSystemParticles(MemLabelId label);
    ~ParticleSystemParticles();
    ParticleSystemParticles(const ParticleSystemParticles&) = delete;
    ParticleSystemParticles& operator=(const ParticleSystemParticles&) = delete;

    size_t GetParticleCount() const { return position[0].size(); }
    size_t GetCapacity() const { return position[0].capacity(); }
    // Growth past the capacity reserves whole blocks of 32, so the last group of four always fits.
    void Resize(size_t n);
    void Reserve(size_t n);
    // Copies the last particle into the spare slots up to the next multiple of four (the count
    // stays), so kernels that run whole groups of four read real values past the end.
    void PadToGroupsOfFour();
    void CopyParticle(size_t destination, size_t source);

    void AddRotationAxis();
    void AddAngularVelocity();
    void AddCurrentSize();
    void Add3DRotation();
    void Add3DSize();
    void AddInheritedVelocity();
    void AddNoiseA();
    void AddNoiseB();
    // Frees the frame-noise arrays once nothing writes them; the next Add starts them from zero.
    void RemoveNoiseB();
    void AddSpeedModifier();
    void AddLightBits();
    void AddTrailHistory();
    void AddRibbonGroup();
    void AddCustomData(int stream);
    // Hides the x, y (rotation) or y, z (size) arrays without freeing them.
    void Clear3DRotation() { uses3DRotation = false; }
    void Clear3DSize() { uses3DSize = false; }
    void ClearTrailHistoryFlag() { usesTrailHistory = false; }
    void SetAccumulatorCount(int32_t n);
    void SetCollisionEventsEnabled(bool on);
    void SetTriggerBitsEnabled(bool on);

    void ExportParticles(ManagedParticleRecord* records, size_t count, size_t first) const;
    void ImportParticles(const ManagedParticleRecord* records, size_t count, size_t first);

    // What particle i moves by: its velocity plus the animated velocity (without speed modifier).
    Vector3f GetTotalVelocity(size_t i) const
    {
        return Vector3f(velocity[0][i] + animatedVelocity[0][i], velocity[1][i] + animatedVelocity[1][i], velocity[2][i] + animatedVelocity[2][i]);
    }
    Vector3f GetPosition(size_t i) const { return Vector3f(position[0][i], position[1][i], position[2][i]); }
    // The size collisions and triggers measure particle i by: the current size, else the birth
    // size; the largest axis of a 3D size.
    float GetRadiusSize(size_t i) const
    {
        const ParticleFloatArray* sizes = usesCurrentSize ? currentSize : size;
        return uses3DSize ? std::max({sizes[0][i], sizes[1][i], sizes[2][i]}) : sizes[0][i];
    }
    // Remaining lifetime of particle i, seconds.
    float GetRemainingLifetime(size_t i) const { return (1.0f / invStartLifetime[i]) * (1.0f - agePercent[i] * 0.01f); }
    bool GetLightBit(size_t i) const;
    void SetLightBit(size_t i, bool on);
    bool GetTriggerBit(size_t i) const;
    void SetTriggerBit(size_t i, bool on);
    // Stable enough for the collision module: by collider instance ID, ascending.
    void SortCollisionEventsByCollider();

    void AddRef() { refCount.fetch_add(1, std::memory_order_acq_rel); }
    // True when this was the last reference (the caller destroys the storage).
    bool Release() { return refCount.fetch_sub(1, std::memory_order_acq_rel) == 1; }

    MemLabelId label;
    ParticleFloatArray position[3];
    ParticleFloatArray velocity[3];
    ParticleFloatArray animatedVelocity[3];
    ParticleFloatArray inheritedVelocity[3];
    ParticleFloatArray rotationAxis[3];
    ParticleFloatArray rotation[3];
    ParticleFloatArray angularVelocity[3];
    ParticleFloatArray size[3];        // the size given at birth
    ParticleFloatArray currentSize[3]; // after the size-changing modules
    ParticleColorArray color;
    ParticleUIntArray randomSeed;
    ParticleUIntArray ribbonGroup;
    ParticleFloatArray agePercent;
    ParticleFloatArray invStartLifetime;
    ParticleFloatArray noiseA[3];
    ParticleFloatArray noiseB[3];
    ParticleFloatArray speedModifier;
    ParticleFloatArray accumulators[2];
    dynamic_array<uint32_t> lightBits;
    dynamic_array<ParticleCollisionEvent> collisionEvents;
    dynamic_array<uint32_t> triggerLists[kTriggerListCount];
    dynamic_array<uint32_t> triggerBits;
    TrailHistory trailHistory;
    ParticleFloatArray customData[2][4];

    bool usesRotationAxis = false;
    bool usesAngularVelocity = false;
    bool usesCurrentSize = false;
    bool uses3DRotation = false;
    bool uses3DSize = false;
    bool usesInheritedVelocity = false;
    bool usesNoiseA = false;
    bool usesNoiseB = false;
    bool usesSpeedModifier = false;
    bool usesLightBits = false;
    bool usesTrailHistory = false;
    bool usesCustomData[2] = {false, false};
    bool recordsCollisionEvents = false;
    bool usesTriggerBits = false;
    bool usesRibbonGroup = false;
    int32_t accumulatorCount = 0;
    std::atomic<int32_t> refCount{1};

private:
    // Calls fn on every present per-particle float or word array (not the bit sets or the trail).
    template<class Fn>
    void ForEachPresentArray(Fn&& fn);
    void ResizeBits(dynamic_array<uint32_t>& words, size_t oldCount, size_t n);
    size_t m_LightBitCount = 0;
    size_t m_TriggerBitCount = 0;
};
