// What a system's scripts hear after its frame: collisions with colliders and trigger events.
// Runs on the main thread once the system's job has finished.
#include <algorithm>
#include "engine/objects/GameObject.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemManager.h"

void ParticleSystem::SendCollisionMessages(const ParticleSystemParticles& particles, GameObject& gameObject)
{
    // Events come sorted by collider: one message pair per run. A collider that cannot be
    // resolved (destroyed meanwhile) is tried again at its next event.
    InstanceID lastSent = 0;
    for (const ParticleCollisionEvent& event : particles.collisionEvents)
    {
        const InstanceID id = event.colliderInstanceID;
        if (id == 0 || id == lastSent)
            continue;
        Reder::Component* collider = ObjectCast<Reder::Component>(FindRegisteredObject(id));
        GameObject* other = collider != nullptr ? collider->GetGameObjectPtr() : nullptr;
        if (other == nullptr)
            continue;
        gameObject.SendMessage(kOnParticleCollision, MessageData{&GameObject::s_TypeRecord, other});
        other->SendMessage(kOnParticleCollision, MessageData{&GameObject::s_TypeRecord, &gameObject});
        lastSent = id;
    }
}

void ParticleSystem::SendTriggerMessage()
{
    SendMessage(kOnParticleTrigger);
    // A script may have killed particles: none is left beyond dead.
    ParticleSystemParticles& particles = *m_Particles;
    for (size_t i = 0; i < particles.GetParticleCount(); ++i)
        particles.agePercent[i] = std::min(particles.agePercent[i], kParticleDeadAgePercent);
}

void ParticleSystem::ClearTriggerLists(ParticleSystemParticles& particles)
{
    for (dynamic_array<uint32_t>& list : particles.triggerLists)
        list.clear();
}

void ParticleSystem::FinishFrame()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr)
    {
        // A handler may not destroy objects immediately while the records are walked.
        const uint32_t restrictions = SetExecutionRestrictions(GetExecutionRestrictions() | kRestrictImmediateDestroy);
        if (m_Modules->collision.enabled && m_Modules->collision.collisionMessages)
            SendCollisionMessages(*m_Particles, *gameObject);
        if (m_Modules->trigger.enabled)
            SendTriggerMessage();
        SetExecutionRestrictions(restrictions);
    }
    ClearTriggerLists(*m_Particles);
    const ParticleRendererCalls& renderer = GetParticleRendererCalls();
    if (gameObject != nullptr && renderer.visibility != nullptr)
    {
        const ParticleRendererVisibility visibility = renderer.visibility(*gameObject);
        if (visibility != kParticleRendererNone)
        {
            // Only a renderer the scene holds can tell that nobody sees the system.
            if (!m_State->culled && visibility == kParticleRendererUnseen)
                CheckCulling(false);
            SetRendererVisible(true);
        }
    }
    if (IsStopped())
        SetTransformInterest(false);
    if (IsStopped() && GetParticleCount() == 0)
        m_Modules->lights.RecycleLights();
    m_State->previousEmitterPosition = m_State->emitterMatrix.GetPosition();
}
