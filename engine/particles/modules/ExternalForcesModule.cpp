#include "engine/particles/modules/ExternalForcesModule.h"

#include <algorithm>
#include <cmath>
#include "engine/core/containers/HashMap.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Serialize.h"
#include "engine/objects/Transform.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/render/camera/LayerMask.h"
#include "engine/render/wind/WindManager.h"
#include "engine/serialize/TransferImplement.h"

namespace
{
GameObject* ZoneGameObject(const WindZone& zone) { return zone.transform != nullptr ? zone.transform->GetGameObjectPtr() : nullptr; }

void ApplyDirectionalWind(ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, const Vector3f& direction, float scaledStep)
{
    for (int c = 0; c < 3; ++c)
        for (size_t i = fromIndex; i < toIndex; ++i)
            particles.velocity[c][i] += direction[c] * scaledStep;
}

// Strongest towards the centre, nothing at or beyond the radius; a particle at the centre has no
// direction to go.
void ApplySphericalWind(ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, const Vector3f& centre, float scaledStep, float radius)
{
    for (size_t i = fromIndex; i < toIndex; ++i)
    {
        const Vector3f d(particles.position[0][i] - centre.x, particles.position[1][i] - centre.y, particles.position[2][i] - centre.z);
        const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
        if (!(squared > 1e-30f))
            continue;
        const float distance = std::sqrt(squared);
        const float f = std::clamp(distance * (1.0f / radius), 0.0f, 1.0f);
        const float s = scaledStep * (1.0f - f * f);
        for (int c = 0; c < 3; ++c)
            particles.velocity[c][i] += d[c] / distance * s;
    }
}
} // namespace

bool WindZoneSource::IsActive() const
{
    const GameObject* gameObject = ZoneGameObject(m_Zone);
    return gameObject != nullptr && gameObject->IsActive();
}

uint32_t WindZoneSource::GetLayerMask() const
{
    const GameObject* gameObject = ZoneGameObject(m_Zone);
    return gameObject != nullptr ? 1u << (gameObject->GetLayer() & 31u) : 0u;
}

Matrix4x4f WindZoneSource::GetLocalToWorldMatrix() const { return m_Zone.transform->GetLocalToWorldMatrix(); }
int32_t WindZoneSource::GetMode() const { return m_Zone.mode; }
float WindZoneSource::GetRadius() const { return m_Zone.radius; }
float WindZoneSource::GetMainStrength() const { return m_Zone.main; }
float WindZoneSource::GetPulseMagnitude() const { return m_Zone.pulseMagnitude; }
float WindZoneSource::GetPulseFrequency() const { return m_Zone.pulseFrequency; }

bool IntersectAABBSphere(const Vector3f& boxCenter, const Vector3f& boxExtent, const Vector3f& center, float radius)
{
    float outside = 0.0f;
    for (int c = 0; c < 3; ++c)
    {
        const float d = std::max(std::fabs(center[c] - boxCenter[c]) - boxExtent[c], 0.0f);
        outside += d * d;
    }
    return outside < radius * radius;
}

ExternalForcesModule::ExternalForcesModule(MemLabelId label) : influenceList(label)
{
    ResetToDefaults();
}

void ExternalForcesModule::ResetToDefaults()
{
    enabled = false;
    multiplier = 1.0f;
    influenceFilter = kInfluenceByLayers;
    influenceMask = 0xFFFFFFFFu;
    influenceList.resize_uninitialized(0);
}

template<class TransferFunction>
void ExternalForcesModule::Transfer(TransferFunction& transfer)
{
    ParticleSystemModule::Transfer(transfer);
    transfer.Transfer(multiplier, "multiplier");
    transfer.Transfer(influenceFilter, "influenceFilter");
    influenceFilter = std::clamp(influenceFilter, int32_t(kInfluenceByLayers), int32_t(kInfluenceByLayersAndList));
    LayerMaskField mask{influenceMask};
    transfer.Transfer(mask, "influenceMask");
    influenceMask = mask.m_Bits;
    // A stored reference is a file ID and a path ID: 12 bytes.
    TransferArrayElementByElement(transfer, influenceList, "influenceList", 12);
    transfer.Align();
}

float ExternalForcesModule::PulsedWindStrength(const IWindSource& source, float windTime)
{
    const float a = windTime * 3.1415927f * source.GetPulseFrequency();
    return source.GetMainStrength() * (1.0f + source.GetPulseMagnitude() * 0.333f * (std::cos(a) + std::cos(0.375f * a) + std::cos(0.05f * a)));
}

void ReleaseExternalForceRecords(ExternalForceRecords& records)
{
    for (const ExternalFieldRecord& record : records.fields)
        record.parameters->Release();
    records.fields.resize_uninitialized(0);
    records.winds.resize_uninitialized(0);
}

ExternalForceRecords::~ExternalForceRecords() { ReleaseExternalForceRecords(*this); }

namespace
{
bool FieldActs(IParticleForceField& field)
{
    const GameObject* gameObject = field.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive() && field.IsEnabled();
}

bool OnLayers(IParticleForceField& field, uint32_t mask) { return (mask & (1u << (field.GetGameObjectPtr()->GetLayer() & 31u))) != 0; }

void AddForceFieldRecord(IParticleForceField& field, ExternalForceRecords& out)
{
    ForceFieldParameters*& parameters = field.Parameters();
    if (parameters == nullptr)
        return;
    if (parameters->flowFieldCachedTexture != parameters->flowFieldTexture)
    {
        // Running jobs may still read the old block: the new voxels go into a block of its own.
        parameters = parameters->MakeUnique();
        parameters->RefreshFlowField();
    }
    parameters->Retain();
    out.fields.push_back(ExternalFieldRecord{field.GetLocalToWorldMatrix(), parameters});
}
} // namespace

void ExternalForcesModule::CollectForces(const IWindSource* const* sources, size_t count, float windTime, ExternalForceRecords& out) const
{
    ReleaseExternalForceRecords(out);
    if (out.fields.capacity() < influenceList.size())
        out.fields.reserve(influenceList.size());
    // Outside the particle module's lifetime there are no force fields.
    static const ParticleForceFieldList kNoFields(kMemParticles);
    const ParticleForceFieldList& registry = GetParticleForceFields() != nullptr ? *GetParticleForceFields() : kNoFields;
    // Wind comes only through the layers; the list names force fields alone.
    if (influenceFilter != kInfluenceByList && influenceMask != 0)
    {
        for (size_t k = 0; k < count; ++k)
        {
            const IWindSource& source = *sources[k];
            if ((source.GetLayerMask() & influenceMask) == 0 || !source.IsActive())
                continue;
            out.winds.push_back(ExternalWindRecord{source.GetLocalToWorldMatrix(), source.GetMode(), PulsedWindStrength(source, windTime), source.GetRadius()});
        }
        for (IParticleForceField* field : registry)
            if (field->GetGameObjectPtr() != nullptr && OnLayers(*field, influenceMask) && FieldActs(*field))
                AddForceFieldRecord(*field, out);
    }
    if (influenceFilter == kInfluenceByLayers)
        return;
    // Listed fields in the order first listed; those the layers took already are left out.
    dynamic_array<IParticleForceField*> chosen(kMemTempAlloc);
    PointerHashSet listed(kMemTempAlloc);
    for (const ForceFieldReference& entry : influenceList)
        for (IParticleForceField* field : registry)
        {
            if (field->GetInstanceID() != entry.instanceID || entry.instanceID == 0 || !FieldActs(*field))
                continue;
            if (influenceFilter == kInfluenceByLayersAndList && OnLayers(*field, influenceMask))
                continue;
            if (listed.insert(field).second)
                chosen.push_back(field);
        }
    for (IParticleForceField* field : chosen)
        AddForceFieldRecord(*field, out);
}

void ExternalForcesModule::Update(const ExternalForceRecords& records, ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, float dt,
                                  const Matrix4x4f& simulationToWorld, const Matrix4x4f& worldToSimulation, const Vector3f& boundsCenter,
                                  const Vector3f& boundsExtent) const
{
    if (!(multiplier > 0.0f))
        return;
    for (const ExternalWindRecord& record : records.winds)
    {
        const float scaledStep = dt * (record.windStrength * multiplier);
        const Vector3f worldPosition = record.localToWorld.GetPosition();
        const Vector3f position = worldToSimulation.MultiplyPoint3(worldPosition);
        const Vector3f direction = worldToSimulation.MultiplyVector3(
            Vector3f(record.localToWorld.Get(0, 2), record.localToWorld.Get(1, 2), record.localToWorld.Get(2, 2)));
        if (record.windMode == kWindDirectional)
            ApplyDirectionalWind(particles, fromIndex, toIndex, direction, scaledStep);
        else if (record.windMode == kWindSpherical && IntersectAABBSphere(boundsCenter, boundsExtent, worldPosition, record.windRadius))
            ApplySphericalWind(particles, fromIndex, toIndex, position, scaledStep, record.windRadius);
    }
    for (const ExternalFieldRecord& record : records.fields)
    {
        const ForceFieldParameters& field = *record.parameters;
        const Vector3f scale = record.localToWorld.GetLossyScale();
        const float radius = field.outerExtent * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        if (!IntersectAABBSphere(boundsCenter, boundsExtent, record.localToWorld.GetPosition(), radius))
            continue;
        // A transform that cannot be inverted puts every particle at the field's centre.
        Matrix4x4f worldToField;
        Matrix4x4f::InvertAffine(record.localToWorld, worldToField);
        ApplyForceField(field, particles, fromIndex, toIndex, worldToField * simulationToWorld, worldToSimulation * record.localToWorld, dt, multiplier);
    }
}

template void ExternalForcesModule::Transfer(BinaryWriteTransfer&);
template void ExternalForcesModule::Transfer(BinaryReadTransfer&);
template void ExternalForcesModule::Transfer(PPtrRemapTransfer&);
template void ExternalForcesModule::Transfer(TypeTreeBuildTransfer&);
template void ExternalForcesModule::Transfer(TypeTreeReadTransfer&);
