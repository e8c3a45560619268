// Timed behaviour groups, the step sequencer and the image effect.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/world/effects/ImageEffect.h"
#include "game/world/touch/StepSequencer.h"
#include "game/framework/timing/TimedEnableGroups.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using StepCalls = std::vector<std::string>;

class TimingHelperTest : public CharacterWorldTest
{
protected:
    // Three groups of two behaviours each.
    Ref<TimedEnableGroups> MakeGroups()
    {
        Ref<GameObject> owner = New<GameObject>(Str("groups"));
        Ref<TimedEnableGroups> groups = owner->AddComponent<TimedEnableGroups>();
        groups->groups = System::Array<TimedGroup>::New(3);
        for (int32_t g = 0; g < 3; ++g)
        {
            Ref<TimedGroup> group = New<TimedGroup>();
            group->behaviours = System::Array<RederEngine::Behaviour>::New(2);
            for (int32_t b = 0; b < 2; ++b)
                (*group->behaviours)[b] = owner->AddComponent<GripProbe>();
            (*groups->groups)[g] = group;
        }
        groups->Awake();
        return groups;
    }
    static bool On(const Ref<TimedEnableGroups>& groups, int32_t index)
    {
        Ref<TimedGroup> group = (*groups->groups)[index];
        return (*group->behaviours)[0]->get_enabled() && (*group->behaviours)[1]->get_enabled();
    }
};

TEST_F(TimingHelperTest, ActivatingAGroupThatIsOnExtendsItAndNeverShortensIt)
{
    Ref<TimedEnableGroups> groups = MakeGroups();
    EXPECT_FALSE(On(groups, 0)) << "awake switches every group off";
    groups->Activate(0, 1.0f);
    EXPECT_TRUE(On(groups, 0));
    Tick(0.5f);
    groups->Activate(0, 2.0f);
    groups->Activate(0, 0.1f);
    Tick(1.9f);
    groups->Update();
    EXPECT_TRUE(groups->IsActive(0)) << "2.4 s of the 2.5";
    EXPECT_TRUE(On(groups, 0));
    Tick(0.2f);
    groups->Update();
    EXPECT_FALSE(On(groups, 0));
    EXPECT_FALSE(groups->get_enabled()) << "nothing left on";
}

TEST_F(TimingHelperTest, ExpiredGroupsSwitchOffAtTheNextUpdateAndTheMovedGroupIsCheckedToo)
{
    Ref<TimedEnableGroups> groups = MakeGroups();
    for (int32_t g = 0; g < 3; ++g)
        groups->Activate(g, 5.0f);
    groups->Expire(0);
    groups->Expire(2);
    EXPECT_FALSE(groups->IsActive(0));
    EXPECT_TRUE(On(groups, 0)) << "not at once";
    groups->Update();
    EXPECT_FALSE(On(groups, 0));
    EXPECT_FALSE(On(groups, 2)) << "moved into the first place and ended in the same pass";
    EXPECT_TRUE(On(groups, 1));
    ASSERT_EQ(groups->active->get_Count(), 1);
    EXPECT_EQ((*groups->active)[0]->listIndex, 0);
    EXPECT_TRUE(groups->get_enabled());
}

TEST_F(TimingHelperTest, ACopyOfThePrefabKeepsItsGroupsOverItsOwnBehaviours)
{
    Ref<TimedEnableGroups> groups = MakeGroups();
    Ref<GameObject> copy = Cast<GameObject>(RederEngine::Object::Instantiate(groups->get_gameObject()));
    Ref<TimedEnableGroups> copied = copy->GetComponent<TimedEnableGroups>();
    ASSERT_TRUE(copied->groups.Get() != nullptr) << "the groups are written with the prefab";
    ASSERT_EQ(copied->groups->get_Length(), 3);
    Ref<RederEngine::Behaviour> first = (*(*copied->groups)[0]->behaviours)[0];
    EXPECT_EQ(first->get_gameObject(), copy);
    copied->Activate(0, 1.0f);
    EXPECT_TRUE(On(copied, 0));
    EXPECT_FALSE(On(groups, 0)) << "the prefab's own groups stay off";
}

TEST_F(TimingHelperTest, TheSequencerSetsPassedStepsAndAnimatesTheStepReached)
{
    Ref<StepSequencer> sequencer = New<GameObject>(Str("steps"))->AddComponent<StepSequencer>();
    sequencer->forwardState = 1;
    sequencer->backwardState = 2;
    sequencer->players = System::Array<AnimStatePlayer>::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        Ref<RecordingPlayer> player = New<GameObject>(Str("step"))->AddComponent<RecordingPlayer>();
        player->animStates = System::Array<WeightedPicker>::New(3);
        for (int32_t state = 0; state < 3; ++state)
        {
            Ref<WeightedPicker> picker = New<WeightedPicker>();
            picker->entries = System::Array<WeightedEntry>::New(1);
            (*picker->entries)[0] = New<WeightedEntry>();
            (*player->animStates)[state] = picker;
        }
        (*sequencer->players)[i] = player;
    }
    auto players = [&](int32_t i) { return Cast<RecordingPlayer>((*sequencer->players)[i]); };
    sequencer->GoTo(3, true);
    for (int32_t i : {0, 1})
    {
        EXPECT_EQ(players(i)->TakeCalls(), (StepCalls{"stop", "start 1", "stop", "start 1"})) << i;
        EXPECT_EQ(players(i)->normalizedTime, 1.0f) << i;
        EXPECT_EQ(players(i)->speed, 0.0f) << i;
    }
    EXPECT_EQ(players(2)->TakeCalls(), (StepCalls{"stop", "start 1", "variant 1"})) << "the pose, then the crossfaded play";
    EXPECT_EQ(players(2)->speed, 1.0f);
    EXPECT_EQ(players(3)->TakeCalls(), (StepCalls{"stop", "start 1"})) << "only the initial pose";

    sequencer->GoTo(1, true);
    EXPECT_EQ(players(2)->TakeCalls(), (StepCalls{"stop", "start 1"})) << "hurried, then back to the start pose";
    EXPECT_EQ(players(2)->normalizedTime, 0.0f);
    EXPECT_EQ(players(1)->TakeCalls(), (StepCalls{"variant 2"}));
    EXPECT_EQ(players(1)->speed, 1.0f);
    EXPECT_TRUE(players(0)->TakeCalls().empty());

    sequencer->GoTo(2, false);
    EXPECT_EQ(players(1)->TakeCalls(), (StepCalls{"stop", "start 1"}));
    EXPECT_EQ(players(1)->normalizedTime, 1.0f) << "its end pose without animating";
    sequencer->GoTo(2, true);
    EXPECT_TRUE(players(1)->TakeCalls().empty()) << "already there";
}

TEST_F(TimingHelperTest, AnImageEffectWithoutAShaderBlitsNothing)
{
    Ref<ImageEffect> effect = New<GameObject>(Str("camera"))->AddComponent<ImageEffect>();
    effect->OnRenderImage(nullptr, nullptr); // a blit would reach an engine call this world lacks
    EXPECT_FALSE(RederEngine::Object::OperatorBool(effect->material));
    effect->SetMaterial(nullptr);
    EXPECT_FALSE(RederEngine::Object::OperatorBool(effect->shader));
}
} // namespace CharacterTests
