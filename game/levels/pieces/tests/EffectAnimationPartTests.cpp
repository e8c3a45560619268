// The particle and animator effect parts over recording doubles of the engine's players: systems
// played, stopped, paused and coloured together, and an animator restarted, triggered or woken.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "engine/animation/components/bindings/AnimationABI.h"
#include "engine/particles/bindings/ParticleSystemABI.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "game/levels/pieces/EffectAnimationParts.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"

namespace
{
using RederEngine::GameObject;

// What the doubles heard, as "CALL OBJECT" lines, and what they answer.
struct PlayerCalls
{
    std::vector<std::string> heard;
    bool loop = false;
    bool alive = false;
    bool boundPlayables = false;
    icall::ParticleColorABI startColor{0.0f, 0.0f, 0.0f, 0.0f};
};
PlayerCalls& Calls()
{
    static PlayerCalls calls;
    return calls;
}

std::string NameOf(System::Object* component)
{
    return Ref<RederEngine::Component>(static_cast<RederEngine::Component*>(component))->get_gameObject()->get_name()->ToUtf8();
}

void InstallPlayerDoubles()
{
    EnterInternalCallOf<icall::ParticleSystem_Play>([](System::Object* self, bool) { Calls().heard.push_back("play " + NameOf(self)); });
    EnterInternalCallOf<icall::ParticleSystem_Pause>([](System::Object* self, bool) { Calls().heard.push_back("pause " + NameOf(self)); });
    EnterInternalCallOf<icall::ParticleSystem_Stop>([](System::Object* self, bool, int32_t) { Calls().heard.push_back("stop " + NameOf(self)); });
    EnterInternalCallOf<icall::ParticleSystem_IsAlive>([](System::Object*, bool) { return Calls().alive; });
    EnterInternalCallOf<icall::MainModule_GetLoop>([](System::Object*) { return Calls().loop; });
    EnterInternalCallOf<icall::MainModule_GetStartColor>([](System::Object*, icall::MinMaxGradientABI* gradient) {
        *gradient = icall::MinMaxGradientABI{};
        gradient->maxColor = Calls().startColor;
    });
    EnterInternalCallOf<icall::MainModule_SetStartColor>([](System::Object* self, const icall::MinMaxGradientABI* gradient) {
        Calls().heard.push_back("colour " + NameOf(self) + " " + std::to_string(gradient->mode) + " " + std::to_string(gradient->maxColor.g));
    });
    EnterInternalCallOf<icall::Animator_StringToHash>([](ManagedStringRef name) { return int32_t(name.ToCoreString().size()); });
    EnterInternalCallOf<icall::Animator_SetTriggerString>([](System::Object*, ManagedStringRef name) { Calls().heard.push_back("trigger " + std::string(name.ToCoreString().c_str())); });
    EnterInternalCallOf<icall::Animator_Play>([](System::Object*, int32_t hash, int32_t layer, float time) {
        Calls().heard.push_back("state " + std::to_string(hash) + " layer " + std::to_string(layer) + " at " + std::to_string(time));
    });
    EnterInternalCallOf<icall::Animator_get_hasBoundPlayables>([](System::Object*) { return Calls().boundPlayables; });
}

class EffectAnimationPartTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        InstallPlayerDoubles();
        Calls() = PlayerCalls{};
    }
};

TEST_F(EffectAnimationPartTest, TheParticlePartDrivesEveryOwnSystemTogether)
{
    Ref<GameObject> sparks = New<GameObject>(Str("sparks"));
    sparks->AddComponent<RederEngine::ParticleSystem>();
    sparks->AddComponent<RederEngine::ParticleSystem>();
    Ref<ParticleEffectPart> part = sparks->AddComponent<ParticleEffectPart>();
    part->Play();
    part->Pause();
    part->Stop();
    part->SetColor({0.0f, 0.5f, 0.0f, 1.0f});
    EXPECT_EQ(Calls().heard, (std::vector<std::string>{"play sparks", "play sparks", "pause sparks", "pause sparks", "stop sparks", "stop sparks",
                                                      "colour sparks 0 0.500000", "colour sparks 0 0.500000"}));
    EXPECT_EQ(part->systems->get_Length(), 2) << "found once, then kept";

    EXPECT_FALSE(part->IsLooping());
    EXPECT_FALSE(part->IsPlaying());
    Calls().loop = Calls().alive = true;
    EXPECT_TRUE(part->IsLooping());
    EXPECT_TRUE(part->IsPlaying());
    Calls().startColor = {1.0f, 0.25f, 0.0f, 1.0f};
    EXPECT_FLOAT_EQ(part->GetColor().g, 0.25f) << "the first system's start colour";

    Ref<ParticleEffectPart> empty = New<GameObject>(Str("none"))->AddComponent<ParticleEffectPart>();
    EXPECT_FLOAT_EQ(empty->GetColor().a, 0.0f) << "no systems: clear";
    EXPECT_FALSE(empty->IsPlaying());
}

TEST_F(EffectAnimationPartTest, TheAnimatorPartRestartsItsStateTriggersWithoutOneAndWakesADisabledAnimator)
{
    struct Case
    {
        const char* what;
        const char* stateName;
        bool enabled;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"a named state restarts on every layer from the start", "Glow", true, {"state 4 layer -1 at 0.000000"}},
        {"no state: the play trigger", "", true, {"trigger Play"}},
        {"a disabled animator is only switched on", "Glow", false, {}},
    };
    for (const Case& c : cases)
    {
        Calls() = PlayerCalls{};
        Ref<GameObject> lamp = New<GameObject>(Str("lamp"));
        Ref<RederEngine::Animator> animator = lamp->AddComponent<RederEngine::Animator>();
        animator->set_enabled(c.enabled);
        Ref<AnimatorPart> part = lamp->AddComponent<AnimatorPart>();
        part->stateName = Str(c.stateName);
        part->Awake();
        part->Play();
        EXPECT_EQ(Calls().heard, c.heard) << c.what;
        EXPECT_TRUE(animator->get_enabled()) << c.what;
        part->Stop();
        EXPECT_FALSE(animator->get_enabled()) << c.what;
    }
}

TEST_F(EffectAnimationPartTest, TheAnimatorPartReportsPlayingOnlyWhenAskedAndBound)
{
    Ref<GameObject> lamp = New<GameObject>(Str("lamp"));
    lamp->AddComponent<RederEngine::Animator>();
    Ref<AnimatorPart> part = lamp->AddComponent<AnimatorPart>();
    part->Awake();
    Calls().boundPlayables = true;
    EXPECT_FALSE(part->IsPlaying()) << "not asked to report";
    part->reportPlaying = true;
    EXPECT_TRUE(part->IsPlaying());
    Calls().boundPlayables = false;
    EXPECT_FALSE(part->IsPlaying());
}
} // namespace
