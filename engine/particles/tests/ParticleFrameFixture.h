// A particle system on a GameObject in a fresh object model, with frames run through the
// manager's two steps; the frame, scripting and spawning tests share it.
#pragma once
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/particles/ParticleSystemManager.h"
#include "engine/particles/tests/ParticleTestSupport.h"
#include "engine/textures/Texture3D.h"

inline int s_StoppedMessages = 0;
// OnParticleCollision and OnParticleTrigger as received: (receiver's GameObject, argument).
inline std::vector<std::pair<const GameObject*, const void*>> s_CollisionMessages;
inline int s_TriggerMessages = 0;
// The execution restrictions the last trigger message was handled under.
inline uint32_t s_TriggerRestrictions = 0;

// One GameObject with a Transform and a ParticleSystem in a fresh object model; frames run
// through the manager's two steps with the clocks the test gives.
class ParticleFrameTest : public testing::Test
{
protected:
    GameObject* gameObject = nullptr;
    ParticleSystem* system = nullptr;
    ParticleFrameTimes times;
    std::vector<InstanceID> created;

    void SetUp() override
    {
        CleanupObjectRegistry();
        InitializeObjectRegistry();
        RegisterCoreModuleClasses();
        ParticleSystem::RegisterClass("ParticleSystem");
        // Force fields read their flow from volume textures.
        Texture::RegisterClass("Core");
        LayeredTexture::RegisterClass("Core");
        Texture3D::RegisterClass("Core");
        InitializeTypeRegistry();
        GetMessageHandler().Reset();
        GetMessageHandler().NumberMessages(TypeOf<Object>());
        ResolveGameManagerTypes();
        CallTypeInitializeCallbacks();
        s_StoppedMessages = 0;
        GetMessageHandler().RegisterMessageCallback(TypeOf<ParticleSystem>(), kOnParticleSystemStopped,
                                                    [](Object*, int32_t, const MessageData&) { ++s_StoppedMessages; }, nullptr);
        s_CollisionMessages.clear();
        s_TriggerMessages = 0;
        GetMessageHandler().RegisterMessageCallback(
            TypeOf<ParticleSystem>(), kOnParticleCollision,
            [](Object* receiver, int32_t, const MessageData& data) {
                s_CollisionMessages.emplace_back(static_cast<ParticleSystem*>(receiver)->GetGameObjectPtr(), data.value);
            },
            &GameObject::s_TypeRecord);
        GetMessageHandler().RegisterMessageCallback(TypeOf<ParticleSystem>(), kOnParticleTrigger,
                                                    [](Object*, int32_t, const MessageData&) {
                                                        ++s_TriggerMessages;
                                                        s_TriggerRestrictions = GetExecutionRestrictions();
                                                    }, nullptr);
        GetMessageHandler().BuildSupportMatrix();
        CallTypePostInitializeCallbacks();
        SetParticleSystemSharedSeed(77);
        system = MakeSystem();
        gameObject = system->GetGameObjectPtr();
        times.maximumParticleDeltaTime = 1.0f;
    }

    void TearDown() override
    {
        // A child goes with its parent.
        for (InstanceID id : created)
            if (Object* owner = ResolveInstanceID(id))
                DestroyObjectHighLevel(owner);
        GetParticleSystemManager().systems.clear();
        CleanupObjectRegistry();
    }

    // A stopped system with a fixed seed, no emission or shape of its own and playOnAwake off.
    ParticleSystem* MakeSystem()
    {
        GameObject* owner = CreateGameObject("Emitter", {"Transform"});
        created.push_back(owner->GetInstanceID());
        ParticleSystem* made = static_cast<ParticleSystem*>(AddComponentUnchecked(*owner, TypeOf<ParticleSystem>()));
        made->GetReadOnlyState().playOnAwake = false;
        made->GetReadOnlyState().autoRandomSeed = false;
        made->GetReadOnlyState().randomSeed = 5;
        made->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 0.0f);
        // Particles start at the emitter moving along +Z unless a test turns a shape on.
        made->GetModules().shape.enabled = false;
        // Adding it played it (play on awake was still on).
        made->Stop(0);
        made->RemoveFromManager();
        return made;
    }

    void Frame(float dt)
    {
        times.time += dt;
        times.deltaTime = dt;
        times.unscaledDeltaTime = dt;
        ParticleSystemBeginUpdateAll(times);
        ParticleSystemEndUpdateAll();
    }

    ParticleSystemEmissionBurst& AddBurst(float time, float count)
    {
        ParticleSystemEmissionData& data = system->GetModules().emission.GetData();
        ParticleSystemEmissionBurst& burst = data.bursts[data.m_BurstCount++];
        burst.ResetToDefaults();
        burst.time = time;
        burst.countCurve.Reset(kMinMaxCurveScalar, count);
        return burst;
    }
};
