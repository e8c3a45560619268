// External forces: objects outside a particle system push its particles. The module picks the
// sources that act (by layer mask, by an explicit list of force fields, or both) and scales them
// by one multiplier. Wind sources and force fields are collected on the main thread into flat
// records the update job applies to the particles' velocity. No force-field component is
// registered in this player yet: fields act through the registry (ForceFieldKernels.h).
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector3.h"
#include "engine/objects/PPtr.h"
#include "engine/particles/ParticleSystemModule.h"
#include "engine/particles/modules/ForceFieldKernels.h"

class ParticleSystemParticles;
struct WindZone;

enum ExternalForcesInfluence : int32_t
{
    kInfluenceByLayers = 0,
    kInfluenceByList = 1,
    kInfluenceByLayersAndList = 2,
};

enum WindSourceMode : int32_t
{
    kWindDirectional = 0,
    kWindSpherical = 1,
};

// What the module reads of a wind source.
class IWindSource
{
public:
    virtual ~IWindSource() = default;
    virtual bool IsActive() const = 0;
    virtual uint32_t GetLayerMask() const = 0;
    virtual Matrix4x4f GetLocalToWorldMatrix() const = 0;
    virtual int32_t GetMode() const = 0;
    virtual float GetRadius() const = 0;
    virtual float GetMainStrength() const = 0;
    virtual float GetPulseMagnitude() const = 0;
    virtual float GetPulseFrequency() const = 0;
};

// A wind zone of the engine's wind service as a wind source: active with its GameObject, on that
// GameObject's layer.
class WindZoneSource final : public IWindSource
{
public:
    explicit WindZoneSource(const WindZone& zone) : m_Zone(zone) {}
    bool IsActive() const override;
    uint32_t GetLayerMask() const override;
    Matrix4x4f GetLocalToWorldMatrix() const override;
    int32_t GetMode() const override;
    float GetRadius() const override;
    float GetMainStrength() const override;
    float GetPulseMagnitude() const override;
    float GetPulseFrequency() const override;

private:
    const WindZone& m_Zone;
};

// An entry of the force-field list: a reference to a ParticleSystemForceField component, kept by
// instance ID (no such component exists in this player yet).
struct ForceFieldReference
{
    InstanceID instanceID = 0;
    bool operator==(const ForceFieldReference&) const = default;
    static const char* GetTypeString() { return "PPtr<ParticleSystemForceField>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferInstanceID(transfer, instanceID, kReferenceMetaFlags);
    }
};

// One wind source as the job applies it (world space).
struct ExternalWindRecord
{
    Matrix4x4f localToWorld;
    int32_t windMode;
    float windStrength; // pulsed
    float windRadius;
};

// One force field as the job applies it; the record holds a reference to the block, so edits of
// the field while the job runs go to a copy.
struct ExternalFieldRecord
{
    Matrix4x4f localToWorld;
    ForceFieldParameters* parameters;
};

// What one update of a system applies; filled before its job, released after it.
struct ExternalForceRecords
{
    explicit ExternalForceRecords(MemLabelId label) : winds(label), fields(label) {}
    ~ExternalForceRecords();
    ExternalForceRecords(const ExternalForceRecords&) = delete;
    ExternalForceRecords& operator=(const ExternalForceRecords&) = delete;

    dynamic_array<ExternalWindRecord> winds;
    dynamic_array<ExternalFieldRecord> fields;
};

// Drops the fields' references and empties both lists.
void ReleaseExternalForceRecords(ExternalForceRecords& records);

class ExternalForcesModule : public ParticleSystemModule
{
public:
    explicit ExternalForcesModule(MemLabelId label);
    void ResetToDefaults() override;

    static const char* GetTypeString() { return "ExternalForcesModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The pulsed strength of a source at windTime seconds since the level loaded.
    static float PulsedWindStrength(const IWindSource& source, float windTime);
    // Main thread, before the job: the records of the wind sources and the registered force
    // fields that act on this system (the previous records are released first). A field chosen
    // twice acts once, in the order first chosen.
    void CollectForces(const IWindSource* const* sources, size_t count, float windTime, ExternalForceRecords& out) const;
    // The records on particles [fromIndex, toIndex) for a step of dt. simulationToWorld and its inverse are
    // the identity for world-space systems. Spherical winds and fields are skipped unless they
    // overlap the world bounds.
    void Update(const ExternalForceRecords& records, ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, float dt,
                const Matrix4x4f& simulationToWorld, const Matrix4x4f& worldToSimulation, const Vector3f& boundsCenter,
                const Vector3f& boundsExtent) const;

    float multiplier = 1.0f;
    int32_t influenceFilter = kInfluenceByLayers;
    uint32_t influenceMask = 0xFFFFFFFFu;
    dynamic_array<ForceFieldReference> influenceList;
};

// Whether the sphere overlaps the box (a sphere only touching it does not).
bool IntersectAABBSphere(const Vector3f& boxCenter, const Vector3f& boxExtent, const Vector3f& center, float radius);
