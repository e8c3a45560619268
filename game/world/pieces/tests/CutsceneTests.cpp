// The cut-scene sequencer: steps entered as the requested number crosses each half, re-entry when
// it goes back, the end after the clip's length with the models hidden first, the reset, and a
// clip player without a clip.
#include <gtest/gtest.h>
#include <vector>
#include "api/core/GameObject.h"
#include "game/framework/timing/ActionManager.h"
#include "game/world/pieces/CutsceneSequencer.h"
#include "game/world/pieces/tests/PieceDoubles.h"
#include "game/presentation/hud/tests/UiDouble.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"
#include "game/session/wiring/tests/WireProbe.h"
#include "game/tests/SceneDouble.h"

namespace
{
using GameTests::NotingPosePlayer;
using GameTests::WireProbe;
using RederEngine::GameObject;

class CutsceneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        StaticsOf<ActionManager>().instance = nullptr;
        GameTests::InstallUiDouble();
        GameTests::ResetUiDouble();
        sequencer = New<GameObject>(Str("scene"))->AddComponent<CutsceneSequencer>();
        sequencer->clipPlayer = sequencer->get_gameObject()->AddComponent<RederEngine::Animation>();
        GameTests::GiveLegacyClip(sequencer->clipPlayer, 4.0f, false);
        sequencer->actors = System::Array<CutsceneActor>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            Ref<CutsceneActor> actor = New<GameObject>(Str("actor"))->AddComponent<CutsceneActor>();
            players[i] = New<GameObject>(Str("model"))->AddComponent<NotingPosePlayer>();
            actor->modelSource = players[i];
            actor->mount = actor->get_transform();
            (*sequencer->actors)[i] = actor;
        }
        // Steps 1 and 3 play on actor 0, step 2 is queued on actor 1; range = 10 * number.
        for (int32_t number = 0; number < 4; ++number)
        {
            Ref<CutsceneStep> step;
            if (number > 0)
            {
                step = New<CutsceneStep>();
                step->number = number;
                step->range = 10 * number;
                step->speed = 0.5f * number;
                step->enqueue = number == 2;
                step->actor = (*sequencer->actors)[number == 2 ? 1 : 0];
            }
            sequencer->steps->Add(step);
        }
        sequencer->steps->RemoveAt(0);

        probe = New<GameObject>(Str("probe"))->AddComponent<WireProbe>();
        probe->label = Str("end");
        probe->log = New<System::Collections::Generic::List<System::String>>();
        probe->values = New<System::Collections::Generic::List<System::Object>>();
        Ref<LevelElement::Connection> wire = New<LevelElement::Connection>();
        wire->target = probe;
        Ref<LevelElement::ConnectionList> list = New<LevelElement::ConnectionList>();
        list->connections = System::Array<LevelElement::Connection>::New(1);
        (*list->connections)[0] = wire;
        sequencer->outputs = New<LevelElement::OutputTable>();
        sequencer->outputs->outputs = System::Array<LevelElement::ConnectionList>::New(1);
        (*sequencer->outputs->outputs)[0] = list;
        sequencer->Reset();
    }
    void Frame(float dt, float requested)
    {
        GameTests::Scene().time += dt;
        GameTests::Scene().deltaTime = dt;
        ActionManager::get_Instance()->Update();
        sequencer->requestedStep = requested;
        sequencer->Update();
    }
    std::vector<int32_t> Played(int32_t actor)
    {
        std::vector<int32_t> out;
        if (players[actor]->played)
            for (int32_t i = 0; i < players[actor]->played->get_Count(); ++i)
                out.push_back((*players[actor]->played)[i]);
        return out;
    }
    bool Shown(int32_t actor) { return players[actor]->get_gameObject()->get_activeSelf(); }

    Ref<CutsceneSequencer> sequencer;
    Ref<NotingPosePlayer> players[2];
    Ref<WireProbe> probe;
};

TEST_F(CutsceneTest, ARisingStepNumberEntersEachStepOnceAtItsHalfAndGoingBackReentersTheStep)
{
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(players[0]->get_transform()->get_parent() == (*sequencer->actors)[0]->get_transform());
    sequencer->Begin();
    EXPECT_TRUE(Shown(0) && Shown(1));
    EXPECT_EQ(GameTests::Clip().played, "(default)");
    EXPECT_TRUE(sequencer->clipPlayer->get_isPlaying());
    // 0 -> 3 over the clip, in frames of 0.1 s.
    std::vector<float> enteredAt;
    int32_t entries = 0;
    for (int32_t frame = 1; frame <= 30; ++frame)
    {
        Frame(0.1f, 0.1f * static_cast<float>(frame));
        const int32_t now = static_cast<int32_t>(Played(0).size() + Played(1).size());
        if (now != entries)
            enteredAt.push_back(0.1f * static_cast<float>(frame));
        entries = now;
    }
    EXPECT_EQ(Played(0), (std::vector<int32_t>{10, 30}));
    EXPECT_EQ(Played(1), (std::vector<int32_t>{120})) << "step 2 is queued";
    ASSERT_EQ(enteredAt.size(), 3u);
    EXPECT_NEAR(enteredAt[0], 0.5f, 0.051f);
    EXPECT_NEAR(enteredAt[1], 1.5f, 0.051f);
    EXPECT_NEAR(enteredAt[2], 2.5f, 0.051f);
    EXPECT_FLOAT_EQ(players[0]->current->range->speed, 1.5f);

    Frame(0.0f, 2.51f);
    Frame(0.0f, 2.49f);
    EXPECT_EQ(sequencer->get_CurrentStep(), 2);
    EXPECT_EQ(Played(1), (std::vector<int32_t>{120, 120}));
}

TEST_F(CutsceneTest, TheEndFiresOnceAfterTheClipsLengthWithEveryModelHidden)
{
    sequencer->Begin();
    Frame(3.9f, -1.5f);
    EXPECT_EQ(probe->log->get_Count(), 0);
    Frame(0.1f, -1.5f);
    ASSERT_EQ(probe->log->get_Count(), 1);
    EXPECT_TRUE((*probe->values)[0] == Ref<System::Object>(sequencer));
    EXPECT_FALSE(Shown(0) || Shown(1));
    Frame(5.0f, -1.5f);
    EXPECT_EQ(probe->log->get_Count(), 1);
}

TEST_F(CutsceneTest, TheActorsEnumerateInOrderAndAModelIsFoundOnItsSourcesObject)
{
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        Ref<System::Collections::IEnumerator> actors = sequencer->GetActors();
        for (int32_t i = 0; i < 2; ++i)
        {
            ASSERT_TRUE(actors->MoveNext());
            EXPECT_TRUE(actors->get_Current() == Ref<System::Object>((*sequencer->actors)[i]));
        }
        EXPECT_FALSE(actors->MoveNext());
    }

    // A source that is another component of the model's object still finds its pose player.
    Ref<CutsceneActor> actor = (*sequencer->actors)[0];
    actor->modelSource = players[0]->get_transform();
    actor->Reset();
    EXPECT_TRUE(actor->get_Model() == As<IPoseAnimator>(players[0]));
    actor->modelSource = New<GameObject>(Str("bare"))->get_transform();
    EXPECT_EQ(ThrownText([&] { actor->Reset(); }), "System.NullReferenceException: the actor's model source has no pose player");
}

TEST_F(CutsceneTest, AfterResetARequestOfMinusOneAndAHalfOrAMissingStepEntersNothing)
{
    EXPECT_EQ(sequencer->currentStep, -1.5f);
    Frame(0.1f, -1.5f);
    Frame(0.1f, 0.0f); // step 0 has no step
    Frame(0.1f, 7.0f); // past the table
    EXPECT_TRUE(Played(0).empty() && Played(1).empty());
    EXPECT_EQ(sequencer->get_CurrentStep(), 7);
    EXPECT_EQ(CutsceneSequencer::RoundStep(2.5f), 3);
    EXPECT_EQ(CutsceneSequencer::RoundStep(-1.5f), -1);
}
TEST_F(CutsceneTest, AClipPlayerWithoutAClipStopsTheBeginWithANullReferenceAfterTheActorsHaveBegun)
{
    sequencer->clipPlayer = New<GameObject>(Str("bare"))->AddComponent<RederEngine::Animation>();
    EXPECT_EQ(ThrownText([&] { sequencer->Begin(); }), "System.NullReferenceException: the cut-scene's clip player has no clip");
    EXPECT_TRUE(Shown(0) && Shown(1));
    EXPECT_FALSE(sequencer->clipPlayer->get_isPlaying());
    Frame(5.0f, -1.5f);
    EXPECT_EQ(probe->log->get_Count(), 0) << "no end without a clip";
}
} // namespace
