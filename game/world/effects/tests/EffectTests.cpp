// The effect family on the particle, renderer and scene doubles: particle groups collected,
// prewarmed, stopped and recoloured; trails fading; spins; pose animations started, queued,
// delayed and resumed; colour fades; and radial bursts prepared once and replayed.
#include <gtest/gtest.h>
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/effects/tests/ParticleDouble.h"
#include "game/world/effects/tests/RendererDouble.h"
#include "game/framework/timing/ActionManager.h"
#include "game/world/camera/CameraService.h"
#include "game/world/effects/ImageEffect.h"
#include "game/world/effects/CameraPostEffectElement.h"
#include "game/world/effects/ColorFadeAction.h"
#include "game/world/effects/RadialBurstEmitter.h"
#include "game/world/effects/ParticleAutoDestroy.h"
#include "game/world/effects/ParticleEffect.h"
#include "game/world/effects/PoseAnimationEffect.h"
#include "game/world/effects/RendererEffects.h"
#include "game/world/effects/tests/EffectProbes.h"
#include "game/tests/SceneDouble.h"

namespace
{
using RederEngine::Color;
using RederEngine::GameObject;
using RederEngine::ParticleSystem;

class EffectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        static const bool installed = [] {
            GameTests::InstallRandomIntDouble();
            return true;
        }();
        (void)installed;
        GameTests::ResetScene();
        GameTests::ResetParticleDouble();
        GameTests::ResetRendererDouble();
        GameTests::RandomIntAnswer() = 0;
        StaticsOf<ActionManager>().instance = nullptr;
        StaticsOf<RecolouringParticleEffect>().scratch = nullptr;
    }
    void TearDown() override { GameTests::ResetScene(); }
    static void Frames(int32_t count, float seconds)
    {
        GameTests::Scene().deltaTime = seconds;
        for (int32_t i = 0; i < count; ++i)
            ActionManager::get_Instance()->Update();
    }
    static Ref<GameObject> Child(const char* name, const Ref<GameObject>& parent)
    {
        Ref<GameObject> child = New<GameObject>(Str(name));
        child->get_transform()->SetParent(parent->get_transform(), false);
        return child;
    }
    template<class T>
    static Ref<T> ParticleGroup(const char* name)
    {
        Ref<GameObject> object = New<GameObject>(Str(name));
        Ref<ParticleSystem> main = object->AddComponent<ParticleSystem>();
        Ref<T> effect = object->AddComponent<T>();
        effect->mainSystem = main;
        return effect;
    }
    static GameTests::ParticleState& State(const Ref<ParticleSystem>& system) { return GameTests::ParticlesOf(system); }
};

TEST_F(EffectTest, CollectTakesTheMainSystemAndTheChildrenNoOtherEffectOwns)
{
    Ref<ParticleEffect> effect = ParticleGroup<ParticleEffect>("sparks");
    Ref<ParticleSystem> loose = Child("loose", effect->get_gameObject())->AddComponent<ParticleSystem>();
    Ref<GameObject> owned = Child("owned", effect->get_gameObject());
    owned->AddComponent<ParticleSystem>();
    owned->AddComponent<ParticleEffect>();
    effect->Collect();
    ASSERT_EQ(effect->systems->get_Length(), 2);
    EXPECT_TRUE((*effect->systems)[0] == effect->mainSystem);
    EXPECT_TRUE((*effect->systems)[1] == loose);
    EXPECT_TRUE(ParticleEffect::IsSelfOrBelow(owned->get_transform(), effect->get_transform()));
    EXPECT_FALSE(ParticleEffect::IsSelfOrBelow(effect->get_transform(), owned->get_transform()));
}

TEST_F(EffectTest, PlayRestartsEverySystemAndPrewarmRunsOneWholeCycle)
{
    for (const bool prewarm : {false, true})
    {
        Ref<ParticleEffect> effect = ParticleGroup<ParticleEffect>("dust");
        State(effect->mainSystem).duration = 2.0f;
        effect->prewarm = prewarm;
        effect->Play();
        const GameTests::ParticleState& state = State(effect->mainSystem);
        EXPECT_EQ(state.simulated, prewarm ? 2.0f : 0.0f);
        EXPECT_EQ(state.clears, prewarm ? 1 : 0);
        EXPECT_TRUE(state.playing && state.emitting);
        EXPECT_TRUE(effect->IsPlaying());
    }
}

TEST_F(EffectTest, AStoppedGroupPlaysOnUntilItsLastParticleDies)
{
    Ref<ParticleEffect> effect = ParticleGroup<ParticleEffect>("splash");
    effect->SetPlaying(true);
    State(effect->mainSystem).particles.resize(2);
    effect->SetPlaying(false);
    EXPECT_FALSE(State(effect->mainSystem).emitting);
    EXPECT_EQ(State(effect->mainSystem).particles.size(), 2u) << "live particles finish";
    EXPECT_TRUE(effect->IsPlaying());
    State(effect->mainSystem).particles.clear();
    EXPECT_FALSE(effect->IsPlaying());
    effect->Pause();
    EXPECT_TRUE(State(effect->mainSystem).paused);
    EXPECT_FALSE(effect->IsLooping());
    State(effect->mainSystem).loop = true;
    EXPECT_TRUE(effect->IsLooping());
}

TEST_F(EffectTest, RecolouringGrowsOneSharedScratchArrayByDoublingAndReusesIt)
{
    Ref<RecolouringParticleEffect> effect = ParticleGroup<RecolouringParticleEffect>("glow");
    Ref<ParticleSystem> small = Child("small", effect->get_gameObject())->AddComponent<ParticleSystem>();
    State(effect->mainSystem).particles.resize(100);
    State(small).particles.resize(30);

    effect->SetColor({0.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_EQ(RecolouringParticleEffect::get_ScratchLength(), 0) << "never collected: only the start colour";
    EXPECT_EQ(State(effect->mainSystem).startColour.g, 1.0f);
    EXPECT_EQ(State(effect->mainSystem).particles[0].startColor.g, 0);

    effect->Collect();
    effect->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(RecolouringParticleEffect::get_ScratchLength(), 128);
    for (const Ref<ParticleSystem>& system : {effect->mainSystem, small})
    {
        EXPECT_EQ(State(system).particles.front().startColor.r, 255);
        EXPECT_EQ(State(system).particles.back().startColor.r, 255);
    }
    EXPECT_EQ(State(small).particles.size(), 30u);
    EXPECT_EQ(State(small).startColour.g, 1.0f) << "only the main system's start colour is set";
    EXPECT_EQ(effect->GetColor().r, 1.0f);
}

TEST_F(EffectTest, ATrailShrinksToNothingAfterStopAndPlayDuringTheFadeRestoresIt)
{
    Ref<GameObject> object = New<GameObject>(Str("trail"));
    Ref<RederEngine::TrailRenderer> trail = object->AddComponent<RederEngine::TrailRenderer>();
    trail->set_time(0.5f);
    Ref<TrailEffect> effect = object->AddComponent<TrailEffect>();
    effect->trail = trail;
    effect->Start();
    EXPECT_FALSE(effect->IsPlaying()) << "hidden until played";
    effect->Play();
    EXPECT_TRUE(effect->IsPlaying());

    effect->Stop();
    Frames(1, 0.125f);
    EXPECT_FLOAT_EQ(trail->get_time(), 0.375f);
    effect->Play();
    EXPECT_EQ(trail->get_time(), 0.5f);
    Frames(4, 0.125f);
    EXPECT_EQ(trail->get_time(), 0.5f) << "the cut fade changes nothing more";
    EXPECT_TRUE(trail->get_enabled());

    effect->Pause();
    Frames(3, 0.125f);
    EXPECT_FLOAT_EQ(trail->get_time(), 0.125f);
    EXPECT_TRUE(effect->IsPlaying());
    Frames(1, 0.125f);
    EXPECT_EQ(trail->get_time(), 0.0f);
    EXPECT_FALSE(trail->get_enabled());
    EXPECT_FALSE(effect->IsPlaying());

    effect->Stop();
    RederEngine::Object::DestroyImmediate(trail);
    Frames(5, 0.125f);
    EXPECT_FALSE(effect->fade) << "a trail gone mid-fade ends the fade";
}

TEST_F(EffectTest, SpinAndVisibilityEffectsAnswerLikeEffects)
{
    Ref<GameObject> object = New<GameObject>(Str("wheel"));
    Ref<RandomSpinEffect> spin = object->AddComponent<RandomSpinEffect>();
    spin->minAngle = spin->maxAngle = 90.0f;
    spin->Play();
    const RederEngine::Quaternion turned = object->get_transform()->get_localRotation();
    EXPECT_NEAR(turned.z, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(turned.w, std::sqrt(0.5f), 1e-6f);
    EXPECT_FALSE(spin->IsPlaying());
    EXPECT_EQ(spin->GetColor().b, 1.0f);

    Ref<VisibilityEffect> seen = object->AddComponent<VisibilityEffect>();
    seen->visual = object->AddComponent<RederEngine::TrailRenderer>();
    seen->Stop();
    EXPECT_TRUE(seen->IsPlaying());
    GameTests::SetRendererSeen(seen->visual, false);
    seen->Play();
    EXPECT_FALSE(seen->IsPlaying());
}

class PoseEffectTest : public EffectTest
{
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        Ref<GameObject> object = New<GameObject>(Str("figure"));
        target = object->AddComponent<GameTests::NotingPoseTarget>();
        effect = object->AddComponent<PoseAnimationEffect>();
    }
    std::vector<int32_t> Played() const
    {
        std::vector<int32_t> played;
        for (int32_t i = 0; target->played && i < target->played->get_Count(); ++i)
            played.push_back(target->played->get_Item(i));
        return played;
    }
    Ref<GameTests::NotingPoseTarget> target;
    Ref<PoseAnimationEffect> effect;
};

TEST_F(PoseEffectTest, ModeZeroStartsOneListedAnimationAndModeOneQueuesThemAll)
{
    ASSERT_TRUE(effect->target == target) << "found on its own object";
    effect->indices = System::Array<int32_t>::New(2);
    (*effect->indices)[0] = 2;
    (*effect->indices)[1] = 5;
    effect->Play();
    GameTests::RandomIntAnswer() = 1;
    effect->Stop();
    effect->Play();
    EXPECT_EQ(Played(), (std::vector<int32_t>{2, 5}));
    EXPECT_EQ(target->stops, 1);
    EXPECT_EQ(target->entries->get_Item(0)->range->speed, 0.5f);

    effect->Stop();
    effect->indices = nullptr;
    GameTests::RandomIntAnswer() = 7;
    effect->Play();
    EXPECT_EQ(Played().back(), 3) << "no list: an index below the animation count";

    effect->Stop();
    effect->mode = 1;
    effect->stateValue = 0.7f;
    effect->indices = System::Array<int32_t>::New(2);
    (*effect->indices)[0] = 1;
    (*effect->indices)[1] = 3;
    effect->Play();
    EXPECT_EQ(Played(), (std::vector<int32_t>{2, 5, 3, 101, 103}));
    EXPECT_EQ(target->entries->get_Item(4)->range->speed, 0.7f);
    EXPECT_TRUE(effect->IsLooping()) << "animation 3 loops";
    EXPECT_TRUE(effect->IsPlaying());
}

TEST_F(PoseEffectTest, ADelayedStartPlaysAtOnceAsFarAsAskedAndPauseThenPlayResumes)
{
    effect->delay = 0.25f;
    effect->Play();
    EXPECT_TRUE(effect->IsPlaying());
    Frames(1, 0.125f);
    EXPECT_TRUE(Played().empty());
    Frames(1, 0.125f);
    EXPECT_EQ(Played(), (std::vector<int32_t>{0}));

    effect->Pause();
    EXPECT_FALSE(target->get_enabled());
    EXPECT_FALSE(effect->IsPlaying());
    effect->Play();
    EXPECT_TRUE(target->get_enabled());
    EXPECT_EQ(Played().size(), 1u) << "resumed, not restarted";

    effect->Stop();
    effect->Play();
    effect->Stop();
    EXPECT_FALSE(effect->IsPlaying()) << "a stopped wait does not keep the effect playing";
    Frames(4, 0.125f);
    EXPECT_EQ(Played().size(), 1u);

    effect->Play();
    RederEngine::Object::DestroyImmediate(effect);
    Frames(4, 0.125f);
    EXPECT_EQ(Played().size(), 1u) << "a destroyed effect starts nothing";
}

TEST_F(EffectTest, AColourFadeRunsFromTheStartColourAndEndsExactlyOnTheEndColour)
{
    Ref<ParticleEffect> effect = ParticleGroup<ParticleEffect>("tint");
    effect->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    Ref<ColorFadeAction> fade = New<ColorFadeAction>(effect, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    fade->Start();
    Frames(1, 0.25f);
    Color now = effect->GetColor();
    EXPECT_FLOAT_EQ(now.r, 0.75f);
    EXPECT_FLOAT_EQ(now.g, 0.0f);
    EXPECT_FLOAT_EQ(now.b, 0.25f);
    EXPECT_FLOAT_EQ(now.a, 1.0f);
    effect->SetColor({0.0f, 1.0f, 0.0f, 0.0f});
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(effect->GetColor().r, 0.5f) << "the captured start still counts";
    Frames(1, 0.3f);
    Frames(1, 0.3f);
    now = effect->GetColor();
    EXPECT_EQ(now.r, 0.0f);
    EXPECT_EQ(now.g, 0.0f);
    EXPECT_EQ(now.b, 1.0f);
    EXPECT_EQ(now.a, 1.0f);
    EXPECT_TRUE(fade->get_IsDone());

    Ref<ColorFadeAction> orphan = New<ColorFadeAction>(effect, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    orphan->Start();
    RederEngine::Object::DestroyImmediate(effect->get_gameObject());
    Frames(1, 0.25f);
    EXPECT_TRUE(orphan->get_IsDone()) << "a target gone ends the fade";
}

class BurstTest : public EffectTest
{
protected:
    Ref<RadialBurstEmitter> Emitter(float start, float end, int32_t count)
    {
        Ref<GameObject> object = New<GameObject>(Str("fan"));
        Ref<RadialBurstEmitter> emitter = object->AddComponent<RadialBurstEmitter>();
        emitter->system = object->AddComponent<ParticleSystem>();
        emitter->startAngle = start;
        emitter->endAngle = end;
        emitter->count = count;
        emitter->radius = 2.0f;
        State(emitter->system).startSpeed = 5.0f;
        State(emitter->system).startLifetime = 1.5f;
        State(emitter->system).startSize = 0.25f;
        emitter->Start();
        return emitter;
    }
};

TEST_F(BurstTest, AFanOfThreePlacesParticlesAtThirtySixtyAndNinetyDegreesAlongTheNegatedDirection)
{
    Ref<RadialBurstEmitter> emitter = Emitter(0.0f, 90.0f, 3);
    GameTests::Scene().deltaTime = 0.016f;
    emitter->Update();
    const std::vector<ParticleSystem::EmitParams>& emitted = State(emitter->system).emitted;
    ASSERT_EQ(emitted.size(), 3u) << "the first burst comes on the first frame";
    const float degrees[] = {30.0f, 60.0f, 90.0f};
    for (size_t i = 0; i < 3; ++i)
    {
        const float theta = degrees[i] * 0.0174533f;
        const ParticleSystem::EmitParams& p = emitted[i];
        EXPECT_TRUE(p.positionSet && p.velocitySet && p.startLifetimeSet && p.startSizeSet && p.rotationSet && p.startColorSet);
        EXPECT_NEAR(p.particle.position.x, -std::cos(theta) * 2.0f, 1e-4f);
        EXPECT_NEAR(p.particle.position.y, -std::sin(theta) * 2.0f, 1e-4f);
        EXPECT_NEAR(p.particle.velocity.x, -std::cos(theta) * 5.0f, 1e-4f);
        EXPECT_NEAR(p.particle.velocity.y, -std::sin(theta) * 5.0f, 1e-4f);
        EXPECT_EQ(p.particle.startLifetime, 1.5f);
        EXPECT_EQ(p.particle.startSize.z, 0.25f);
    }
}

TEST_F(BurstTest, EmptyFansAndLongFrames)
{
    Ref<RadialBurstEmitter> none = Emitter(0.0f, 90.0f, 0);
    GameTests::Scene().deltaTime = 0.5f;
    none->Update();
    EXPECT_TRUE(State(none->system).emitted.empty()) << "count 0 emits nothing";

    Ref<RadialBurstEmitter> backwards = Emitter(90.0f, 90.0f, 2);
    backwards->Update();
    ASSERT_EQ(State(backwards->system).emitted.size(), 2u) << "unset parameters: the system's own start values";
    EXPECT_FALSE(State(backwards->system).emitted[0].positionSet);

    Ref<RadialBurstEmitter> fan = Emitter(0.0f, 90.0f, 3);
    GameTests::Scene().deltaTime = 1.0f;
    const float expected[] = {-0.1f, -0.2f, -0.3f};
    for (size_t frame = 0; frame < 3; ++frame)
    {
        fan->Update();
        EXPECT_NEAR(fan->timer, expected[frame], 1e-5f);
        EXPECT_EQ(State(fan->system).emitted.size(), 3u * (frame + 1)) << "one burst a frame, never more";
    }
}

TEST_F(EffectTest, AutoDestroyRemovesItsObjectOnceTheSystemStopsPlaying)
{
    Ref<GameObject> object = New<GameObject>(Str("puff"));
    Ref<ParticleAutoDestroy> watcher = object->AddComponent<ParticleAutoDestroy>();
    watcher->system = object->AddComponent<ParticleSystem>();
    watcher->system->Play(false);
    watcher->Update();
    EXPECT_TRUE(RederEngine::Object::OperatorBool(object));
    watcher->system->Stop(false);
    watcher->Update();
    EXPECT_EQ(GameTests::DestroyedNames().back(), "puff");
}
TEST_F(EffectTest, ThePostEffectElementPutsItsMaterialOnTheCameraAndTakesItOffAgain)
{
    StaticsOf<CameraService>().instance = nullptr;
    Ref<CameraPostEffectElement> element = New<GameObject>(Str("tint"))->AddComponent<CameraPostEffectElement>();
    element->material = New<RederEngine::Material>(Ref<RederEngine::Shader>());
    element->AddEffect();
    Ref<ImageEffect> effect = CameraService::get_Instance()->GetComponent<ImageEffect>();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(effect));
    EXPECT_TRUE(effect->material == element->material);
    element->AddEffect();
    EXPECT_FALSE(RederEngine::Object::OperatorBool(effect)) << "one effect at a time";
    Ref<ImageEffect> second = element->effect;
    RederEngine::Object::DestroyImmediate(element->get_gameObject());
    EXPECT_FALSE(RederEngine::Object::OperatorBool(second)) << "taken off with the element";
    StaticsOf<CameraService>().instance = nullptr;
}
} // namespace
