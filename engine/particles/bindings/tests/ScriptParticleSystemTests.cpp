// Game scripts on the managed particle API over real particle systems: particle arrays, the main
// module's curves and gradients, views without a system, seeds, emission and stopping.
#include <gtest/gtest.h>
#include <cmath>
#include <mutex>
#include "api/core/CoreModule.h"
#include "api/particles/ParticleSystem.h"
#include "api/particles/ParticleSystemModule.h"
#include "api/particles/ParticleSystemRenderer.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemManager.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/particles/bindings/ParticleSystemBindings.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/ScriptingBridge.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"

using ScriptParticle = RederEngine::ParticleSystem::Particle;
using ScriptCurve = RederEngine::ParticleSystem::MinMaxCurve;
using ScriptGradient = RederEngine::ParticleSystem::MinMaxGradient;
using ScriptParticles = System::Array<ScriptParticle>;

namespace
{
void StartParticleScripting()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
        RuntimeInitialize("Reder Root Domain");
        LoadManagedAssembly(kParticleSystemModuleAssembly);
        static std::vector<InternalCallClassEntry> classes(kCoreBindingClasses, kCoreBindingClasses + kCoreBindingClassCount);
        classes.insert(classes.end(), kParticleSystemBindingClasses, kParticleSystemBindingClasses + kParticleSystemBindingClassCount);
        SetInternalCallClassList(classes.data(), classes.size());
        RegisterAllInternalCalls();
    });
}

constexpr const char* kViewMessage = "System.NullReferenceException: Do not create your own module instances, get them from a ParticleSystem instance";
} // namespace

class ScriptParticleSystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartParticleScripting();
        CleanupObjectRegistry();
        InitializeObjectRegistry();
        RegisterCoreModuleClasses();
        Renderer::RegisterClass("Core");
        Mesh::RegisterClass("Core");
        ParticleSystem::RegisterClass("ParticleSystem");
        ParticleSystemRenderer::RegisterClass("ParticleSystem");
        MonoManager::RegisterClass("Core");
        InitializeTypeRegistry();
        GetMessageHandler().Reset();
        GetMessageHandler().NumberMessages(TypeOf<Object>());
        ResolveGameManagerTypes();
        CallTypeInitializeCallbacks();
        GetMessageHandler().BuildSupportMatrix();
        CallTypePostInitializeCallbacks();
        InstallManagedObjectBinding();
        InstallScriptingBridge();
        {
            LogCapture quiet; // the API has few of the classes the lookup tables name
            MonoManager* manager = NewObject<MonoManager>();
            manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll", "RederEngine.ParticleSystemModule.dll"}, {2, 2, 2});
            manager->AwakeAfterLoad(kAwakeAfterLoad);
        }
        SetParticleSystemSharedSeed(77);
        m_Owner = CreateGameObject("Emitter", {"Transform"});
        m_OwnerInstance = m_Owner->GetInstanceID();
        m_Native = static_cast<ParticleSystem*>(AddComponentUnchecked(*m_Owner, TypeOf<ParticleSystem>()));
        m_Native->GetReadOnlyState().playOnAwake = false;
        m_Native->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 0.0f);
        m_Native->Stop(0);
        m_System = static_cast<RederEngine::ParticleSystem*>(GetOrCreateManagedObject(m_Native));
    }
    void TearDown() override
    {
        if (Object* owner = ResolveInstanceID(m_OwnerInstance))
            DestroyObjectHighLevel(owner);
        GetParticleSystemManager().systems.clear();
        dynamic_array<Object*> leftovers(kMemTempAlloc);
        CollectObjectsOfType(TypeOf<Object>(), leftovers, false);
        for (Object* object : leftovers)
            DestroyObject(object);
        for (int32_t slot = 0; slot < kGameManagerCount; ++slot)
            SetGameManagerByIndex(slot, nullptr);
        UninstallScriptingBridge();
        CallTypeCleanupCallbacks();
        GetMessageHandler().Reset();
        GetGlobalCallbacks().beforeScriptingDomainUnload.InvokeCallbacks();
        UninstallManagedObjectBinding();
        CleanupObjectRegistry();
    }
    // count particles through the script's own array, particle i at (i, 0, 0) with 10 s to live.
    void Fill(int32_t count)
    {
        Ref<ScriptParticles> particles = ScriptParticles::New(count);
        for (int32_t i = 0; i < count; ++i)
        {
            ScriptParticle& p = (*particles.Get())[i];
            p.set_position({float(i), 0.0f, 0.0f});
            p.set_startLifetime(10.0f);
            p.set_remainingLifetime(10.0f);
            p.set_startSize(1.0f);
        }
        m_System->SetParticles(particles, -1);
    }

    GameObject* m_Owner = nullptr;
    InstanceID m_OwnerInstance = 0;
    ParticleSystem* m_Native = nullptr;
    Ref<RederEngine::ParticleSystem> m_System;
};

TEST_F(ScriptParticleSystemTest, GetParticlesStopsAtTheLiveParticlesAndTheArray)
{
    Fill(4);
    ASSERT_EQ(m_System->get_particleCount(), 4);
    Ref<ScriptParticles> out = ScriptParticles::New(10);
    EXPECT_EQ(m_System->GetParticles(out), 4);
    EXPECT_EQ((*out.Get())[3].position.x, 3.0f);
    EXPECT_EQ(m_System->GetParticles(out, 3, 2), 2);
    EXPECT_EQ((*out.Get())[0].position.x, 2.0f) << "element 0 holds particle offset";
    (*out.Get())[0].position.x = -1.0f;
    EXPECT_EQ(m_System->GetParticles(out, -1, 6), 0);
    EXPECT_EQ((*out.Get())[0].position.x, -1.0f) << "nothing written";
    EXPECT_EQ(m_System->GetParticles(out, 5, -2), 0) << "a negative offset copies nothing";
    EXPECT_EQ(m_System->GetParticles(ScriptParticles::New(2)), 2);
    EXPECT_EQ(ThrownText([&] { m_System->GetParticles(Ref<ScriptParticles>()); }), "System.ArgumentNullException: Value cannot be null.\nParameter name: particles");
}

TEST_F(ScriptParticleSystemTest, SetParticlesEndsWithOffsetPlusTheRecordsWritten)
{
    Fill(4);
    Ref<ScriptParticles> five = ScriptParticles::New(5);
    for (int32_t i = 0; i < 5; ++i)
    {
        (*five.Get())[i].set_startLifetime(4.0f);
        (*five.Get())[i].set_remainingLifetime(9.0f);
    }
    m_System->SetParticles(five, -1, 2);
    EXPECT_EQ(m_System->get_particleCount(), 7);
    m_System->SetParticles(five, 8, 1);
    EXPECT_EQ(m_System->get_particleCount(), 6) << "at most the array";
    Ref<ScriptParticles> out = ScriptParticles::New(6);
    m_System->GetParticles(out);
    EXPECT_EQ((*out.Get())[5].remainingLifetime, 4.0f) << "cut to the start lifetime";
    EXPECT_EQ((*out.Get())[0].position.x, 0.0f) << "before the offset untouched";
    m_System->SetParticles(Ref<ScriptParticles>(), -1, 3);
    EXPECT_EQ(m_System->get_particleCount(), 3) << "a null array leaves offset particles";
}

TEST_F(ScriptParticleSystemTest, MainModuleCurvesAreClampedAndCopiedBothWays)
{
    RederEngine::ParticleSystem::MainModule main = m_System->GetMainModule();
    main.set_startLifetime(0.0f);
    EXPECT_EQ(main.get_startLifetime().get_constant(), 0.0001f);
    main.set_startSpeed(2e5f);
    EXPECT_EQ(main.get_startSpeed().get_constant(), 100000.0f);
    EXPECT_FALSE(m_Native->GetState().procedural && !m_Native->GetState().nonProceduralEvent) << "a script's change ends the closed form";

    // Two curves without a lower one: the lower becomes one key of value 1.
    ScriptCurve curves;
    curves.mode = 2;
    curves.multiplier = 3.0f;
    curves.maxCurve = RederEngine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f);
    main.set_startSpeed(curves);
    const MinMaxCurve& native = m_Native->GetModules().initial.startSpeed;
    ASSERT_EQ(native.GetMode(), kMinMaxCurveTwoCurves);
    ASSERT_EQ(native.GetMinCurve()->GetKeyCount(), 1);
    EXPECT_EQ(native.GetMinCurve()->GetKey(0).value, 1.0f);
    EXPECT_EQ(native.GetScalar(), 3.0f);

    ScriptCurve read = main.get_startSpeed();
    EXPECT_EQ(read.mode, 2);
    EXPECT_EQ(read.multiplier, 3.0f);
    ASSERT_TRUE(read.maxCurve.Get() != nullptr && read.minCurve.Get() != nullptr);
    EXPECT_NE(read.maxCurve.Get(), curves.maxCurve.Get()) << "a new object holding a copy";
    EXPECT_FLOAT_EQ(read.maxCurve->Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(read.Evaluate(0.5f, 0.5f), 3.0f) << "(1 + 1) / 2 x 3";

    EXPECT_EQ(main.get_startDelay().mode, 0);
    EXPECT_EQ(main.get_startSize().get_constant(), m_Native->GetModules().initial.startSize.GetScalar());
    curves.mode = 7;
    EXPECT_EQ(ThrownText([&] { main.set_startSpeed(curves); }), "System.ArgumentException: The MinMaxCurve mode 7 is not one of 0 to 3.");
}

TEST_F(ScriptParticleSystemTest, StartColorTakesColoursAndGradients)
{
    RederEngine::ParticleSystem::MainModule main = m_System->GetMainModule();
    main.set_startColor(RederEngine::Color{1.0f, 0.5f, 0.0f, 1.0f});
    const ScriptGradient colour = main.get_startColor();
    EXPECT_EQ(colour.mode, 0);
    EXPECT_EQ(colour.get_color().g, 0.5f);

    ScriptGradient gradients;
    gradients.mode = 3; // neither gradient given: both the default gradient
    main.set_startColor(gradients);
    const ScriptGradient read = main.get_startColor();
    ASSERT_EQ(read.mode, 3);
    ASSERT_TRUE(read.minGradient.Get() != nullptr && read.maxGradient.Get() != nullptr);
    EXPECT_EQ(read.maxGradient->Evaluate(0.5f).a, 1.0f);
}

TEST_F(ScriptParticleSystemTest, AViewWithoutASystemAnswersGettersAndThrowsOtherwise)
{
    RederEngine::ParticleSystem::MainModule lone{};
    EXPECT_EQ(lone.get_duration(), 0.0f);
    EXPECT_FALSE(lone.get_loop());
    EXPECT_FALSE(RederEngine::ParticleSystem::EmissionModule{}.get_enabled());
    EXPECT_EQ(ThrownText([&] { lone.get_startDelay(); }), kViewMessage);

    RederEngine::ParticleSystem::MainModule main = m_System->GetMainModule();
    RederEngine::ParticleSystem::EmissionModule emission = m_System->get_emission();
    EXPECT_GT(main.get_duration(), 0.0f);
    DestroyObjectHighLevel(m_Owner);
    m_Owner = nullptr;
    EXPECT_EQ(main.get_duration(), 0.0f) << "a destroyed system reads as none";
    EXPECT_EQ(ThrownText([&] { main.get_startLifetime(); }), kViewMessage);
    EXPECT_EQ(ThrownText([&] { emission.set_enabled(true); }), kViewMessage);
    EXPECT_EQ(ThrownText([&] { m_System->Play(); }), "System.NullReferenceException: ") << "system calls: an empty message";
}

// The old members still work for scripts that call them (with a deprecation notice).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
TEST_F(ScriptParticleSystemTest, SeedsEmissionAndStopping)
{
    m_System->set_useAutoRandomSeed(true);
    m_System->set_randomSeed(7);
    EXPECT_FALSE(m_System->get_useAutoRandomSeed());
    EXPECT_EQ(m_System->get_randomSeed(), 7u);

    m_System->get_emission().set_enabled(false);
    EXPECT_FALSE(m_Native->GetModules().emission.GetEnabled());
    m_System->set_enableEmission(true);
    EXPECT_TRUE(m_System->get_emission().get_enabled());

    m_System->Emit({1.0f, 2.0f, 3.0f}, {0.0f, 1.0f, 0.0f}, 2.0f, 5.0f, RederEngine::Color32{255, 0, 0, 255});
    RederEngine::ParticleSystem::EmitParams params{};
    params.set_rotation(90.0f);
    EXPECT_NEAR(params.particle.rotation.z, 1.5707963f, 1e-6f);
    EXPECT_TRUE(params.rotationSet);
    EXPECT_FALSE(params.positionSet || params.velocitySet || params.startSizeSet || params.startColorSet || params.startLifetimeSet);
    m_System->Emit(params, 3);
    m_System->Emit(0);
    ASSERT_EQ(m_System->get_particleCount(), 4);
    Ref<ScriptParticles> out = ScriptParticles::New(4);
    m_System->GetParticles(out);
    EXPECT_EQ((*out.Get())[0].randomSeed, 5u) << "the deprecated Emit's seed";
    EXPECT_EQ((*out.Get())[0].position.y, 2.0f);
    EXPECT_EQ((*out.Get())[0].startColor.r, 255);
    EXPECT_TRUE(m_System->get_isPlaying());
    EXPECT_TRUE(m_System->IsAlive());

    m_System->Stop();
    EXPECT_EQ(m_System->get_particleCount(), 4) << "the living particles finish";
    m_System->Stop(true, RederEngine::ParticleSystemStopBehavior::kStopEmittingAndClear);
    EXPECT_EQ(m_System->get_particleCount(), 0);
    EXPECT_FALSE(m_System->get_isPlaying());
}

#pragma GCC diagnostic pop

TEST_F(ScriptParticleSystemTest, SimulateAdvancesTimeAndTheRendererCountsMeshes)
{
    m_Native->GetReadOnlyState().lengthInSec = 5.0f;
    m_System->Simulate(1.5f, true, true);
    EXPECT_NEAR(m_System->get_time(), 1.5f, 1e-4f);
    m_System->Pause(true);
    EXPECT_FALSE(m_System->get_isPlaying());
    m_System->Clear();
    EXPECT_EQ(m_System->get_particleCount(), 0);

    auto* renderer = static_cast<ParticleSystemRenderer*>(AddComponentUnchecked(*m_Owner, TypeOf<ParticleSystemRenderer>()));
    auto* managed = static_cast<RederEngine::ParticleSystemRenderer*>(GetOrCreateManagedObject(renderer));
    EXPECT_EQ(managed->Internal_GetMeshCount(), renderer->GetMeshCount());
}

TEST(ScriptMinMaxCurveTest, EvaluatesByMode)
{
    StartParticleScripting(); // the missing curve's exception is a managed one
    struct Case
    {
        int32_t mode;
        float minConstant, maxConstant, lerp, expected;
    };
    const Case cases[] = {{0, 0, 2, 0.5f, 2}, {3, 1, 3, 0.5f, 2}, {3, 1, 3, 7, 3}, {3, 1, 3, -1, 1}};
    for (const Case& c : cases)
    {
        ScriptCurve curve;
        curve.mode = c.mode;
        curve.minConstant = c.minConstant;
        curve.maxConstant = c.maxConstant;
        EXPECT_EQ(curve.Evaluate(0.5f, c.lerp), c.expected) << c.mode << " " << c.lerp;
    }
    EXPECT_EQ(ScriptCurve(2.0f).Evaluate(0.5f), 2.0f);
    ScriptCurve missing;
    missing.mode = 1;
    EXPECT_NE(ThrownText([&] { missing.Evaluate(0.5f); }).find("System.NullReferenceException"), std::string::npos);
    const ScriptGradient colour(RederEngine::Color{0.2f, 0.4f, 0.6f, 0.8f});
    EXPECT_EQ(colour.minColor.a, 1.0f) << "the lower colour is black";
    EXPECT_EQ(colour.get_color().b, 0.6f);
}
