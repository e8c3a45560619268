#include "engine/particles/modules/TriggerModule.h"

#include <algorithm>
#include <vector>
#include "engine/objects/GameObject.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/physics2d/IPhysics2D.h"
#include "engine/physics2d/ParticleCollisions2D.h"
#include "engine/objects/IPhysics.h"
#include "engine/serialize/TransferImplement.h"

namespace
{
int32_t ClampAction(int32_t action) { return std::clamp(action, int32_t(kTriggerIgnore), int32_t(kTriggerCallback)); }

} // namespace

TriggerModule::TriggerModule(MemLabelId label)
{
    static_cast<void>(label);
    ResetToDefaults();
}

void TriggerModule::ResetToDefaults()
{
    enabled = false;
    inside = kTriggerKill;
    outside = enter = exit = kTriggerIgnore;
    radiusScale = 1.0f;
}

template<class TransferFunction>
void TriggerModule::Transfer(TransferFunction& transfer)
{
    static const char* const kNames[kMaxCollisionShapes] = {"collisionShape0", "collisionShape1", "collisionShape2",
                                                             "collisionShape3", "collisionShape4", "collisionShape5"};
    ParticleSystemModule::Transfer(transfer);
    for (int k = 0; k < kMaxCollisionShapes; ++k)
        transfer.Transfer(collisionShapes[k], kNames[k]);
    for (auto [field, name] : {std::pair{&inside, "inside"}, std::pair{&outside, "outside"}, std::pair{&enter, "enter"}, std::pair{&exit, "exit"}})
    {
        transfer.Transfer(*field, name);
        *field = ClampAction(*field);
    }
    transfer.Transfer(radiusScale, "radiusScale");
    radiusScale = radiusScale >= 0.0001f ? radiusScale : 0.0001f;
}

void TriggerModule::ResolveColliders(ParticleTriggerColliders& out) const
{
    out.colliders2D.resize_uninitialized(0);
    out.colliders3D.resize_uninitialized(0);
    out.any = false;
    const TypeRecord* collider3D = FindTypeByName("Collider");
    const TypeRecord* collider2D = FindTypeByName("Collider2D");
    for (const PPtr<Reder::Component>& reference : collisionShapes)
    {
        // Only objects in memory: nothing is loaded for a trigger.
        const Object* object = FindRegisteredObject(reference.GetInstanceID());
        const Reder::Component* component = dynamic_cast<const Reder::Component*>(object);
        const GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        for (int32_t c = 0; c < gameObject->GetComponentCount(); ++c)
        {
            Reder::Component& candidate = gameObject->GetComponentAtIndex(c);
            // The collider is this component (single inheritance: the same address); neither
            // physics module is linked into the particle system, so no checked cast.
            if (collider3D != nullptr && candidate.IsOfType(collider3D))
            {
                out.any = true;
                out.colliders3D.push_back(reinterpret_cast<Collider*>(&candidate));
                break;
            }
            if (collider2D != nullptr && candidate.IsOfType(collider2D))
            {
                out.any = true;
                out.colliders2D.push_back(reinterpret_cast<Collider2D*>(&candidate));
                break;
            }
        }
    }
}

namespace
{
// Where particle i was a step ago and is now, in world space, and its trigger radius.
struct ParticleSweep
{
    Vector3f before, now;
    float radius;
};
void TestOverlaps2D(IPhysics2D& physics, const ParticleTriggerColliders& colliders, const ParticleSweep* sweeps, size_t fromIndex, size_t toIndex,
                    dynamic_array<uint8_t>& insideFlags)
{
    const size_t n = toIndex - fromIndex;
    dynamic_array<ParticleTriggerPacket2D> packets(kMemTempAlloc);
    packets.resize_initialized((n + 3) / 4, ParticleTriggerPacket2D{});
    for (size_t k = 0; k < n; ++k)
    {
        // Lanes past the range copy the packet's first lane.
        const ParticleSweep& sweep = sweeps[k];
        ParticlePacket2D& packet = packets[k / 4].particles;
        const size_t lane = k % 4;
        for (size_t l = lane; l < (lane == 0 ? 4 : lane + 1); ++l)
        {
            packet.index[l] = int32_t(lane == 0 && l > 0 ? toIndex : fromIndex + k);
            packet.startX[l] = sweep.before.x;
            packet.startY[l] = sweep.before.y;
            packet.z[l] = sweep.now.z;
            packet.endX[l] = sweep.now.x;
            packet.endY[l] = sweep.now.y;
            packet.radius[l] = sweep.radius;
        }
    }
    physics.TestParticleTriggers(packets.data(), int32_t(packets.size()), colliders.colliders2D.data(), int32_t(colliders.colliders2D.size()));
    for (size_t k = 0; k < n; ++k)
        insideFlags[k] |= packets[k / 4].inside[k % 4] != 0 ? 1 : 0;
}

void TestOverlaps3D(IRaycast& physics, const ParticleTriggerColliders& colliders, const ParticleSweep* sweeps, size_t n, dynamic_array<uint8_t>& insideFlags)
{
    // Lanes past the range repeat the last particle; their results are not read.
    std::vector<ParticleLaneGroup> groups((n + 3) / 4);
    for (size_t k = 0; k < groups.size() * 4; ++k)
    {
        const ParticleSweep& sweep = sweeps[std::min(k, n - 1)];
        ParticleLaneGroup& group = groups[k / 4];
        group.start[k % 4] = sweep.before;
        group.end[k % 4] = sweep.now;
        group.radius[k % 4] = sweep.radius;
    }
    physics.TestParticlesAgainstColliders(groups, colliders.colliders3D.data(), colliders.colliders3D.size());
    for (size_t k = 0; k < n; ++k)
        insideFlags[k] |= groups[k / 4].results[k % 4] != 0 ? 1 : 0;
}
} // namespace

void TriggerModule::TestOverlaps(const ParticleTriggerColliders& colliders, const ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex,
                                 float dt, const Matrix4x4f* simulationToWorld, dynamic_array<uint8_t>& insideFlags) const
{
    const size_t n = toIndex - fromIndex;
    insideFlags.resize_initialized(n, 0);
    IPhysics2D* physics2D = colliders.colliders2D.empty() ? nullptr : GetPhysicsManager2D();
    IRaycast* physics3D = colliders.colliders3D.empty() ? nullptr : GetRaycastInterface();
    if (physics2D == nullptr && physics3D == nullptr)
        return;
    dynamic_array<ParticleSweep> sweeps(kMemTempAlloc);
    sweeps.resize_uninitialized(n);
    for (size_t k = 0; k < n; ++k)
    {
        const size_t i = fromIndex + k;
        ParticleSweep& sweep = sweeps[k];
        sweep.now = particles.GetPosition(i);
        sweep.before = sweep.now;
        for (int c = 0; c < 3; ++c)
            sweep.before[c] -= (particles.velocity[c][i] + particles.animatedVelocity[c][i]) * dt;
        if (simulationToWorld != nullptr)
        {
            sweep.now = simulationToWorld->MultiplyPoint3(sweep.now);
            sweep.before = simulationToWorld->MultiplyPoint3(sweep.before);
        }
        sweep.radius = radiusScale * 0.5f * particles.GetRadiusSize(i);
    }
    if (physics2D != nullptr)
        TestOverlaps2D(*physics2D, colliders, sweeps.data(), fromIndex, toIndex, insideFlags);
    if (physics3D != nullptr)
        TestOverlaps3D(*physics3D, colliders, sweeps.data(), n, insideFlags);
}

void TriggerModule::Update(const ParticleTriggerColliders& colliders, ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, float dt,
                           const Matrix4x4f* simulationToWorld, RaiseEvent raiseEvent, void* context) const
{
    dynamic_array<uint32_t>* lists = particles.triggerLists;
    lists[kTriggerInside].clear();
    lists[kTriggerOutside].clear();
    if (fromIndex >= toIndex || (inside == kTriggerIgnore && outside == kTriggerIgnore && enter == kTriggerIgnore && exit == kTriggerIgnore))
        return;
    const bool history = TracksHistory();
    particles.SetTriggerBitsEnabled(history);
    if (!colliders.any)
    {
        // Every tracked particle leaves once; no sub-emitter fires on this path.
        if (particles.usesTriggerBits)
        {
            for (size_t p = 0; p < toIndex; ++p)
            {
                if (!particles.GetTriggerBit(p))
                    continue;
                if (exit == kTriggerCallback)
                    lists[kTriggerExit].push_back(uint32_t(p));
                else if (exit == kTriggerKill)
                    particles.agePercent[p] = 100.0f;
                particles.SetTriggerBit(p, false);
            }
        }
        return;
    }
    dynamic_array<uint8_t> insideFlags(kMemTempAlloc);
    TestOverlaps(colliders, particles, fromIndex, toIndex, dt, simulationToWorld, insideFlags);
    const auto raise = [&](dynamic_array<uint32_t>* list, size_t p) {
        if (list != nullptr)
            list->push_back(uint32_t(p));
        raiseEvent(context, p);
    };
    const auto was = [&](size_t p) { return history && particles.GetTriggerBit(p); };
    const auto each = [&](bool wantInside, auto&& action) {
        for (size_t k = 0; k < insideFlags.size(); ++k)
            if ((insideFlags[k] != 0) == wantInside)
                action(fromIndex + k);
    };
    if (inside == kTriggerCallback)
        each(true, [&](size_t p) { raise(&lists[kTriggerInside], p); });
    if (outside == kTriggerCallback)
        each(false, [&](size_t p) { raise(&lists[kTriggerOutside], p); });
    if (enter == kTriggerCallback)
        each(true, [&](size_t p) {
            if (!was(p))
                raise(&lists[kTriggerEnter], p);
        });
    if (exit == kTriggerCallback)
        each(false, [&](size_t p) {
            if (was(p))
                raise(&lists[kTriggerExit], p);
        });
    if (exit == kTriggerKill)
        each(false, [&](size_t p) {
            if (was(p))
            {
                particles.agePercent[p] = 100.0f;
                raise(nullptr, p);
            }
        });
    if (history)
        for (size_t k = 0; k < insideFlags.size(); ++k)
            particles.SetTriggerBit(fromIndex + k, insideFlags[k] != 0);
    if (inside == kTriggerKill || enter == kTriggerKill)
        each(true, [&](size_t p) {
            particles.agePercent[p] = 100.0f;
            raise(nullptr, p);
        });
    if (outside == kTriggerKill)
        each(false, [&](size_t p) {
            particles.agePercent[p] = 100.0f;
            raise(nullptr, p);
        });
}

template void TriggerModule::Transfer(BinaryWriteTransfer&);
template void TriggerModule::Transfer(BinaryReadTransfer&);
template void TriggerModule::Transfer(PPtrRemapTransfer&);
template void TriggerModule::Transfer(TypeTreeBuildTransfer&);
template void TriggerModule::Transfer(TypeTreeReadTransfer&);
