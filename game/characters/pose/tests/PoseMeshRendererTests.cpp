// The pose mesh renderer: its play queue and timing, colour, visibility, frame application through
// the scheduler and the mesh it builds. Animations are made in code: every element has one image
// 100 x 100 pixels in slot 1 and a key per frame.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/characters/pose/PoseRendererLink.h"
#include "game/characters/pose/PoseRendererGroup.h"
#include "game/characters/pose/PoseElementAttachment.h"
#include "game/characters/pose/PoseEventTrack.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/pose/PoseFrameScheduler.h"
#include "game/characters/pose/tests/PoseTestAssets.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"

namespace PoseRendererTests
{
using RederEngine::Matrix4x4;
using PoseTestAssets::ElementShape;
using PoseTestAssets::MakeAsset;

class PoseMeshRendererTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        PoseFrameScheduler::Reset();
        renderer = New<PoseMeshRenderer>();
        renderer->forceVisible = true;
    }
    void TearDown() override { PoseFrameScheduler::Reset(); }

    void Bind(const Ref<PoseAnimationAsset>& asset)
    {
        renderer->SetAsset(asset);
        renderer->OnEnable();
        renderer->add_rangeChanged(PoseRangeHandler::FromLambda([this](int32_t index) { events.push_back(index); }));
    }
    // A strip of 40 frames for timing, one element.
    void BindStrip(std::initializer_list<std::pair<int32_t, int32_t>> ranges)
    {
        Bind(MakeAsset({{"body", -1, std::vector<float>(40, 0.0f), 0.0f, 0.0f}}, ranges));
    }
    float Step(float seconds = 1.0f / 60.0f) { return renderer->Tick(renderer->schedulerHandle, seconds).frame; }

    Ref<PoseMeshRenderer> renderer;
    std::vector<int32_t> events;
};

TEST_F(PoseMeshRendererTest, APlayRequestPlaysItsTruncatedRangeUnlessHandled)
{
    BindStrip({{0, 1}, {10, 19}, {20, 29}});
    EXPECT_EQ(renderer->HandlePlayRequest(true, Box<float>(2.7f)), 0);
    EXPECT_EQ(renderer->get_CurrentEntry().Get(), nullptr) << "already handled: nothing plays";
    EXPECT_EQ(renderer->HandlePlayRequest(false, Box<float>(2.7f)), 0);
    EXPECT_EQ(renderer->get_CurrentRangeIndex(), 2);
    renderer->HandlePlayRequest(false, Box<float>(-0.9f));
    EXPECT_EQ(renderer->get_CurrentRangeIndex(), 0) << "toward zero";
    EXPECT_EQ(renderer->get_CurrentEntry()->range->first, 0);
}

TEST_F(PoseMeshRendererTest, EnqueueAnnouncesARangeWhenItStartsPlaying)
{
    BindStrip({{0, 1}, {10, 19}});
    renderer->Enqueue(0, 0);
    EXPECT_EQ(events, (std::vector<int32_t>{0})) << "an empty queue starts at once";
    renderer->Enqueue(1, 0);
    EXPECT_EQ(events, (std::vector<int32_t>{0})) << "behind a playing entry nothing yet";
    Step(); // frame 0
    Step(); // frame 0.5
    Step(); // time 1 reaches the end: range 1 starts
    EXPECT_EQ(events, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(renderer->get_CurrentRangeIndex(), 1);
    renderer->Stop();
    renderer->Stop();
    EXPECT_EQ(events, (std::vector<int32_t>{0, 1, -1})) << "clearing an empty queue is silent";
    EXPECT_THROW(renderer->Enqueue(2), ThrownException);
    EXPECT_EQ(renderer->get_CurrentEntry().Get(), nullptr) << "a bad range leaves the queue alone";
}

TEST_F(PoseMeshRendererTest, AOnceRangePlaysAtItsSpeedAndHoldsItsLastFrame)
{
    BindStrip({{20, 29}});
    renderer->Play(0, 0);
    for (int32_t step = 0; step < 18; ++step)
        EXPECT_NEAR(Step(), 20.0f + 0.5f * static_cast<float>(step), 1e-4f) << "step " << step;
    EXPECT_NEAR(renderer->get_Time(), 9.0f, 1e-4f);
    EXPECT_NEAR(Step(), 29.0f, 1e-4f);
    EXPECT_EQ(events.back(), -1);
    EXPECT_EQ(renderer->get_CurrentEntry().Get(), nullptr);
    EXPECT_FLOAT_EQ(Step(), -1.0f) << "an idle renderer reports no frame";
    EXPECT_FLOAT_EQ(renderer->get_CurrentFrame().frame, 29.0f);
}

TEST_F(PoseMeshRendererTest, ModesPickTheirFrameFromTheStoredTime)
{
    struct Case
    {
        int32_t mode;
        float time, frame, timeAfter;
        bool stepped;
    };
    BindStrip({{10, 14}, {3, 3}});
    for (const Case& c : {Case{6, 7.7f, 12.0f, 2.7f + 0.5f, true}, Case{7, 6.0f, 13.0f, 1.5f, false}, Case{4, 9.5f, 11.5f, 1.5f + 0.5f, false},
                          Case{3, 1.0f, 13.0f, 1.5f, false}, Case{5, 2.9f, 12.0f, 3.4f, true}})
    {
        renderer->Play(0, c.mode);
        renderer->set_Time(c.time);
        const PoseFrame frame = renderer->Tick(renderer->schedulerHandle, 1.0f / 60.0f);
        EXPECT_NEAR(frame.frame, c.frame, 1e-4f) << "mode " << c.mode;
        EXPECT_NEAR(renderer->get_Time(), c.timeAfter, 1e-4f) << "mode " << c.mode;
        EXPECT_EQ(frame.stepped, c.stepped) << "mode " << c.mode;
    }
    renderer->Play(1, 4);
    renderer->set_Time(0.5f);
    EXPECT_FLOAT_EQ(Step(), 3.0f) << "ping-pong over one frame plays once";
}

TEST_F(PoseMeshRendererTest, AColourChangeBelowTheThresholdKeepsTheStoredColour)
{
    BindStrip({{0, 4}});
    renderer->ApplyFrame(true, 0.0f, 0.0f); // the pending colour is written
    renderer->SetColor(1.0f, 1.0f, 1.0f, 0.98f);
    EXPECT_FLOAT_EQ(renderer->color.a, 1.0f) << "0.0004 squared: not pending";
    renderer->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(renderer->color.a, -1.5f);
    EXPECT_FLOAT_EQ(renderer->get_Color().a, 0.5f);
    renderer->ApplyFrame(true, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(renderer->color.a, 0.5f);
    EXPECT_FLOAT_EQ((*renderer->colors)[3].a, 0.5f);
}

TEST_F(PoseMeshRendererTest, LeavingTheViewAnnouncesTheEndOnceAndStopsTime)
{
    BindStrip({{0, 9}});
    renderer->Play(0, 1);
    Step();
    renderer->forceVisible = false; // no mesh renderer: culled
    EXPECT_FLOAT_EQ(Step(), -1.0f);
    const float time = renderer->get_Time();
    renderer->Update();
    renderer->Update();
    EXPECT_EQ(events, (std::vector<int32_t>{0, -1}));
    EXPECT_FLOAT_EQ(renderer->get_Time(), time);
    EXPECT_EQ(renderer->schedulerHandle, 0) << "unregistered while unseen";
    renderer->OnBecameVisible();
    EXPECT_EQ(events, (std::vector<int32_t>{0, -1, 0})) << "coming back announces the head again";
    EXPECT_NE(renderer->schedulerHandle, 0);
}

class PoseFrameApplicationTest : public PoseMeshRendererTest
{
};

TEST_F(PoseFrameApplicationTest, InterpolatedMatricesRestoreTheirLengthByTheBendWeight)
{
    Bind(MakeAsset({{"body", -1, {0.0f, 30.0f}, 0.064f, 0.0f}, {"limb", -1, {0.0f, 100.0f}, -1.0f, 0.0f}}, {{0, 1}}));
    Ref<PoseElement> body = (*renderer->get_Data()->elements)[0];
    renderer->ApplyFrame(false, 0.0f, 0.0f);
    Ref<PoseElementState> state = renderer->FindState(Str("body"));
    for (float Matrix4x4::*entry : {&Matrix4x4::e00, &Matrix4x4::e10, &Matrix4x4::e01, &Matrix4x4::e11, &Matrix4x4::e03, &Matrix4x4::e13})
        EXPECT_EQ(state->matrix.*entry, (*body->frameMatrices)[0].*entry) << "f 0 is the frame's matrix";

    renderer->ApplyFrame(false, 0.5f, 0.0f);
    const Matrix4x4& a = (*body->frameMatrices)[0];
    const Matrix4x4& b = (*body->frameMatrices)[1];
    EXPECT_NEAR(state->matrix.e00, (a.e00 + b.e00) * 0.5f * 1.016f, 1e-5f) << "k = 1 + f(1 - f)w";
    EXPECT_NEAR(state->matrix.e03, 0.5f, 1e-5f) << "the translation is not scaled";

    Ref<PoseElementState> limb = renderer->FindState(Str("limb"));
    EXPECT_NEAR(limb->matrix.e10, std::sin(50.0f * 3.14159265f / 180.0f), 1e-5f) << "weight -1: through the keys, at 50 degrees";
    EXPECT_FLOAT_EQ(limb->currentPose.rotation, 50.0f);
}

TEST_F(PoseFrameApplicationTest, AHiddenParentHidesItsChildrenAndFewerQuadsZeroTheRest)
{
    std::vector<ElementShape> shapes;
    const char* names[] = {"root", "a", "b", "c", "d"};
    for (int32_t i = 0; i < 5; ++i)
        shapes.push_back({names[i], i == 0 ? -1 : (i < 4 ? 0 : 1), {0.0f, 0.0f}, 0.0f, -0.1f * static_cast<float>(i)});
    Bind(MakeAsset(shapes, {{0, 1}}));
    renderer->ApplyFrame(true, 0.0f, 0.0f);
    EXPECT_EQ(renderer->indexCount, 30);
    EXPECT_EQ((*renderer->drawList)[0]->index, 4) << "drawn by ascending z, d at -0.5 under a";
    renderer->SetElementVisible(renderer->IndexOfElement(1), false); // a and its child d
    renderer->ApplyFrame(true, 0.0f, 0.0f);
    EXPECT_EQ(renderer->indexCount, 18);
    EXPECT_FALSE(renderer->FindState(Str("d"))->updated);
    for (int32_t i = 18; i < 30; ++i)
        EXPECT_EQ((*renderer->indices)[i], 0) << i;
    EXPECT_EQ((*renderer->indices)[17], 11);
    const RederEngine::Vector3 corner = (*renderer->vertices)[0];
    EXPECT_FLOAT_EQ(corner.x, -0.5f) << "the image's top-left corner, 100 pixels wide around the origin";
    EXPECT_FLOAT_EQ(corner.y, 0.5f);
}

TEST_F(PoseFrameApplicationTest, ACrossFadeBlendsFromTheCapturedPoseThenEnds)
{
    Bind(MakeAsset({{"body", -1, {0.0f, 0.0f, 80.0f, 80.0f, 80.0f}, 0.0f, 0.0f}}, {{0, 1}, {2, 4}}));
    renderer->Play(0, 1);
    Step();
    PoseFrameScheduler::get_Instance()->ApplyAll();
    renderer->PlayBlended(1, 1, 0.5f); // looping: no queue advance ends the fade early
    Step(0.25f);
    PoseFrameScheduler::get_Instance()->ApplyAll();
    Ref<PoseElementState> state = renderer->FindState(Str("body"));
    EXPECT_NEAR(state->currentPose.rotation, 40.0f, 1e-4f) << "half-way from 0 to 80";
    Step(0.25f);
    PoseFrameScheduler::get_Instance()->ApplyAll();
    EXPECT_NEAR(state->currentPose.rotation, 80.0f, 1e-4f) << "an elapsed time equal to the duration ends it";
    EXPECT_FALSE(state->blendReady);
    EXPECT_LT(renderer->blendDuration, 0.0f);
}

TEST_F(PoseFrameApplicationTest, AQueuedEntrysBlendTimeFadesInFromThePoseShownWhenItTakesOver)
{
    Bind(MakeAsset({{"body", -1, {0.0f, 0.0f, 80.0f, 80.0f, 80.0f}, 0.0f, 0.0f}}, {{0, 1}, {2, 4}}));
    renderer->Play(0, 0);
    renderer->Enqueue(1, 1)->blendTime = 0.5f;
    Step();
    Step();
    Step(); // range 0 ends on its last frame: range 1 is the head
    PoseFrameScheduler::get_Instance()->ApplyAll();
    Ref<PoseElementState> state = renderer->FindState(Str("body"));
    EXPECT_NEAR(state->currentPose.rotation, 0.0f, 1e-4f);
    Step(0.25f);
    PoseFrameScheduler::get_Instance()->ApplyAll();
    EXPECT_NEAR(state->currentPose.rotation, 40.0f, 1e-4f) << "half-way from the ended range's 0 to 80";
    Step(0.25f);
    PoseFrameScheduler::get_Instance()->ApplyAll();
    EXPECT_NEAR(state->currentPose.rotation, 80.0f, 1e-4f);
    renderer->Play(0, 0);
    Step();
    PoseFrameScheduler::get_Instance()->ApplyAll();
    EXPECT_NEAR(state->currentPose.rotation, 0.0f, 1e-4f) << "a reused entry starts without the old blend time";
}

TEST_F(PoseFrameApplicationTest, TheSchedulerKeepsHandlesAndReappliesTheLastRequest)
{
    BindStrip({{5, 9}});
    const int32_t handle = renderer->schedulerHandle;
    EXPECT_EQ(handle, 1);
    renderer->SetNormalizedTime(0, 0.5f);
    PoseFrameScheduler::get_Instance()->ApplyAll();
    EXPECT_FLOAT_EQ(renderer->get_CurrentFrame().frame, 7.5f);
    EXPECT_TRUE(renderer->get_CurrentFrame().stepped);
    EXPECT_FLOAT_EQ((*renderer->states)[0]->matrix.e03, 7.0f) << "stepped: the whole frame";
    renderer->OnDisable();
    Ref<PoseMeshRenderer> other = New<PoseMeshRenderer>();
    int32_t otherHandle = 0;
    PoseFrameScheduler::get_Instance()->Register({other, false, 0.0f, 0.0f}, otherHandle);
    EXPECT_EQ(otherHandle, 1) << "a freed slot is reused";
}

// States played on a renderer of a scene object: ranges 0 (frames 0-29), 1 (0-11), 2 (12-13,
// stepped loop) and 3 (14-15).
class PoseAnimStatePlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        PoseFrameScheduler::Reset();
        Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str("posed"));
        renderer = object->AddComponent<PoseMeshRenderer>();
        renderer->forceVisible = true;
        renderer->SetAsset(MakeAsset({{"body", -1, std::vector<float>(40, 0.0f), 0.0f, 0.0f}}, {{0, 29}, {0, 11}, {12, 13}, {14, 15}}));
        (*renderer->get_Data()->ranges)[2]->mode = 6;
        player = object->AddComponent<PoseAnimStatePlayer>();
        player->set_PoseTarget(renderer);
        player->currentIndex = -1;
        player->animStates = System::Array<WeightedPicker>::New(4);
        AddState(0, 0, 0, 2.0f, false);
        AddState(1, 2, 2, 1.0f, false);
        AddState(2, 0, 3, 1.0f, true);
        AddState(3, 4, 1, 1.0f, false);
    }
    void TearDown() override { PoseFrameScheduler::Reset(); }
    void AddState(int32_t index, int32_t kind, int32_t range, float speed, bool noCrossFade)
    {
        Ref<WeightedPicker> state = New<WeightedPicker>();
        state->mode = kind;
        state->noCrossFade = noCrossFade;
        state->entries = System::Array<WeightedEntry>::New(1);
        (*state->entries)[0] = New<WeightedEntry>();
        (*state->entries)[0]->value = range;
        (*state->entries)[0]->speed = speed;
        (*player->animStates)[index] = state;
    }
    bool Blending() const { return renderer->blendDuration > 0.0f; }

    Ref<PoseMeshRenderer> renderer;
    Ref<PoseAnimStatePlayer> player;
};

TEST_F(PoseAnimStatePlayerTest, StatesReportTheirLengthAndNormalisedTime)
{
    player->Play(0);
    EXPECT_FLOAT_EQ(player->get_StateLength(), 0.25f) << "30 frames at speed 2";
    EXPECT_FLOAT_EQ(player->GetStateLength(0), 0.25f);
    player->Play(3);
    player->set_NormalizedTime(0.5f);
    EXPECT_NEAR(renderer->get_Time(), 5.495f, 1e-5f) << "12 frames: (12 - 1.01) / 2";
    EXPECT_NEAR(player->get_NormalizedTime(), 0.5f, 1e-6f);
    player->Play(1);
    EXPECT_EQ(renderer->get_CurrentEntry()->range->mode, 6) << "a looping state keeps its range's stepped loop";
    EXPECT_EQ(player->get_CurrentAnimation(), 2);
}

TEST_F(PoseAnimStatePlayerTest, ANoCrossFadeStateSwitchesAtOnceForTheRestOfTheFrame)
{
    GameTests::Scene().frameCount = 10;
    player->Play(0);
    EXPECT_TRUE(Blending()) << "an ordinary change cross-fades";
    player->Play(2);
    EXPECT_FALSE(Blending()) << "entering a no-cross-fade state";
    player->Play(1);
    EXPECT_FALSE(Blending()) << "leaving it";
    player->Play(0);
    EXPECT_FALSE(Blending()) << "a second change in the same frame";
    GameTests::Scene().frameCount = 12;
    player->Play(1);
    EXPECT_TRUE(Blending());
}

TEST_F(PoseAnimStatePlayerTest, ResumeRestartsAFinishedStateButNotASequence)
{
    player->Play(2);
    renderer->Stop();
    player->Resume();
    EXPECT_EQ(renderer->get_CurrentRangeIndex(), 3);
    player->Play(3);
    renderer->Stop();
    player->Resume();
    EXPECT_EQ(renderer->get_CurrentEntry().Get(), nullptr) << "a kind-4 state is left alone";
    player->Restart();
    EXPECT_EQ(renderer->get_CurrentRangeIndex(), 1);
}

// A pooled piece's player comes back enabled with its stopped state stored: the state plays again.
// One with no state current, or without states, plays nothing.
TEST_F(PoseAnimStatePlayerTest, EnablingAgainPlaysTheStoppedStateAgain)
{
    player->Play(1);
    renderer->Stop();
    player->OnEnable();
    EXPECT_EQ(renderer->get_CurrentRangeIndex(), 2) << "the looping state plays again";
    player->Play(-1);
    player->OnEnable();
    EXPECT_EQ(renderer->get_CurrentEntry().Get(), nullptr);
    Ref<PoseAnimStatePlayer> bare = New<RederEngine::GameObject>(Str("bare"))->AddComponent<PoseAnimStatePlayer>();
    bare->OnEnable();
    EXPECT_EQ(bare->get_CurrentIndex(), 0) << "nothing to restart";
}

TEST_F(PoseAnimStatePlayerTest, EnablingAPlayerThatShowsNothingStartsItsCurrentState)
{
    player->currentIndex = 0; // as constructed: state 0, never played
    player->OnEnable();
    EXPECT_EQ(renderer->get_CurrentRangeIndex(), 0) << "state 0 plays its range";
    renderer->Play(1);
    player->OnEnable();
    EXPECT_EQ(renderer->get_CurrentRangeIndex(), 1) << "something showing is left alone";
    Ref<PoseAnimStatePlayer> unbound = New<RederEngine::GameObject>(Str("unbound"))->AddComponent<PoseAnimStatePlayer>();
    unbound->OnEnable(); // nothing bound yet: nothing to resume
}

class PoseCompanionTest : public PoseAnimStatePlayerTest
{
protected:
    Ref<PoseMeshRenderer> MakeMirror()
    {
        Ref<PoseMeshRenderer> mirror = New<RederEngine::GameObject>(Str("shadow"))->AddComponent<PoseMeshRenderer>();
        mirror->SetAsset(renderer->asset);
        return mirror;
    }
};

TEST_F(PoseCompanionTest, ALinkShowsTheSourcesFrameWithItsOffset)
{
    Ref<PoseMeshRenderer> mirror = MakeMirror();
    Ref<PoseRendererLink> link = renderer->get_gameObject()->AddComponent<PoseRendererLink>();
    link->mirror = mirror;
    link->frameOffset = 2.0f;
    link->OnEnable();
    renderer->currentFrame = 10.5f;
    link->LateUpdate();
    PoseFrameScheduler::get_Instance()->ApplyAll();
    EXPECT_FLOAT_EQ((*mirror->states)[0]->matrix.e03, 12.5f) << "the keys move one unit a frame";
    EXPECT_FALSE(mirror->get_enabled()) << "the copy's own clock stays off";
    link->OnDisable();
    EXPECT_EQ(link->schedulerHandle, 0);
}

TEST_F(PoseCompanionTest, AMaskedLinkHidesItsElementsWhileActive)
{
    Ref<MaskedPoseRendererLink> link = renderer->get_gameObject()->AddComponent<MaskedPoseRendererLink>();
    link->mirror = MakeMirror();
    link->hiddenElements = New<PoseElementGroup>();
    link->hiddenElements->renderer = renderer;
    link->hiddenElements->entries = System::Array<PoseElementName>::New(2);
    const char* names[] = {"body", "missing"};
    for (int32_t i = 0; i < 2; ++i)
    {
        (*link->hiddenElements->entries)[i] = New<PoseElementName>();
        (*link->hiddenElements->entries)[i]->elementName = Str(names[i]);
    }
    link->SetActive(true);
    EXPECT_FALSE(renderer->FindState(Str("body"))->visible);
    EXPECT_FALSE(link->mirror->get_gameObject()->get_activeSelf() == false) << "the copy shows while active";
    link->SetActive(false);
    EXPECT_TRUE(renderer->FindState(Str("body"))->visible);
    EXPECT_FALSE(link->mirror->get_gameObject()->get_activeSelf());
}

TEST_F(PoseCompanionTest, AnAttachmentWithARequiredSlotShowsOnlyOnThatSlot)
{
    Ref<PoseElementAttachment> gem = New<RederEngine::GameObject>(Str("gem"))->AddComponent<PoseElementAttachment>();
    gem->renderer = renderer;
    gem->elementName = Str("body");
    gem->requiredSlot = 3;
    gem->Start();
    renderer->set_enabled(true);
    Ref<RederEngine::GameObject> object = gem->get_gameObject();
    struct Case
    {
        int32_t slot;
        bool enabled, shown;
    };
    for (const Case& c : {Case{1, true, false}, Case{3, true, true}, Case{3, false, false}, Case{0, true, false}})
    {
        gem->state->currentSlot = c.slot;
        renderer->set_enabled(c.enabled);
        gem->LateUpdate();
        EXPECT_EQ(object->get_activeSelf(), c.shown) << "slot " << c.slot << (c.enabled ? "" : ", renderer off");
    }
}

class PoseEventTrackTest : public PoseAnimStatePlayerTest
{
protected:
    void SetUp() override
    {
        PoseAnimStatePlayerTest::SetUp();
        renderer->set_enabled(true);
        track = renderer->get_gameObject()->AddComponent<RederEventTrack>();
        track->target = renderer;
        track->events = System::Array<RederEngine::Events::RederEvent>::New(3);
        for (int32_t i = 0; i < 3; ++i)
        {
            (*track->events)[i] = New<RederEngine::Events::RederEvent>();
            (*track->events)[i]->AddCallback(RederEngine::Events::RederAction::FromLambda([this, i] { fired.push_back(i); }));
        }
    }
    Ref<PoseTrackEntry> AddEntry(int32_t id, bool timed, std::initializer_list<PoseCue> cues, uint8_t exitMode)
    {
        Ref<PoseTrackEntry> entry = New<PoseTrackEntry>();
        entry->id = id;
        entry->timed = timed;
        entry->cues = System::Array<PoseCue>::New(static_cast<int32_t>(cues.size()));
        int32_t i = 0;
        for (const PoseCue& cue : cues)
            (*entry->cues)[i++] = cue;
        entry->closingCue = 2;
        entry->exitMode = exitMode;
        const int32_t count = track->entries ? track->entries->get_Length() : 0;
        Ref<System::Array<PoseTrackEntry>> grown = System::Array<PoseTrackEntry>::New(count + 1);
        for (int32_t j = 0; j < count; ++j)
            (*grown)[j] = (*track->entries)[j];
        (*grown)[count] = entry;
        track->entries = grown;
        return entry;
    }
    void Frame()
    {
        renderer->Tick(renderer->schedulerHandle, 1.0f / 60.0f);
        if (track->get_enabled())
            track->Update();
    }

    Ref<RederEventTrack> track;
    std::vector<int32_t> fired;
};

TEST_F(PoseEventTrackTest, TimedCuesFireOncePerLoop)
{
    AddEntry(0, true, {{0, 0.25f}, {1, 0.75f}}, 0);
    track->Start();
    EXPECT_FALSE(track->get_enabled()) << "idle until a range starts";
    renderer->Play(0, 1); // 30 frames at 0.5: 60 updates a loop
    for (int32_t step = 0; step < 150; ++step)
        Frame();
    EXPECT_EQ(fired, (std::vector<int32_t>{0, 1, 0, 1, 0}));
}

TEST_F(PoseEventTrackTest, ExitModesEndTheEntryWhenAnotherRangeStarts)
{
    AddEntry(1, false, {{0, 0.0f}}, 3);
    AddEntry(2, false, {{0, 0.0f}}, 3);
    AddEntry(3, false, {{1, 0.0f}}, 4);
    track->SortEntries();
    track->Start();
    renderer->Play(1, 0);
    Frame();
    EXPECT_EQ(fired, (std::vector<int32_t>{0}));
    renderer->Play(2, 0);
    Frame();
    EXPECT_EQ(fired, (std::vector<int32_t>{0})) << "the same first cue continues: nothing plays";
    renderer->Play(0, 1); // no entry: the closing cue two updates later
    Frame();
    EXPECT_EQ(fired, (std::vector<int32_t>{0}));
    Frame();
    EXPECT_EQ(fired, (std::vector<int32_t>{0, 2}));
    EXPECT_FALSE(track->get_enabled());
    renderer->Play(3, 0);
    Frame();
    renderer->Play(0, 1);
    Frame();
    Frame();
    EXPECT_EQ(track->currentEntry.Get(), nullptr) << "exit mode 4 ends on the second update";
    EXPECT_FALSE(track->get_enabled());
}
} // namespace PoseRendererTests

namespace PoseRendererTests
{
class PoseCompanionGroupTest : public PoseCompanionTest
{
};

TEST_F(PoseCompanionGroupTest, AGroupCopiesTheMainFrameIntoEveryRendererAndStopsTheMainClock)
{
    Ref<PoseRendererGroup> group = renderer->get_gameObject()->AddComponent<PoseRendererGroup>();
    group->mainRenderer = renderer;
    group->renderers = System::Array<PoseMeshRenderer>::New(2);
    for (int32_t i = 0; i < 2; ++i)
        (*group->renderers)[i] = MakeMirror();
    group->frameOffset = 1.0f;
    group->active = true;
    renderer->set_enabled(true);
    group->Start();
    EXPECT_FALSE(renderer->get_enabled()) << "while active the group drives the main renderer";
    group->OnEnable();
    renderer->currentFrame = 3.5f;
    group->LateUpdate();
    PoseFrameScheduler::get_Instance()->ApplyAll();
    for (int32_t i = 0; i < 2; ++i)
    {
        Ref<PoseMeshRenderer> copy = (*group->renderers)[i];
        EXPECT_FLOAT_EQ((*copy->states)[0]->matrix.e03, 4.5f) << "copy " << i;
        EXPECT_FALSE(copy->get_enabled());
        EXPECT_NE((*group->handles)[i], 0);
    }
    group->SetColor(1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ((*group->renderers)[1]->get_Color().g, 0.0f);
    EXPECT_FLOAT_EQ(group->get_Color().g, 0.0f);

    group->OnDisable();
    group->SetActive(false);
    EXPECT_EQ((*group->handles)[0], 0);
    EXPECT_FALSE((*group->renderers)[0]->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(renderer->get_enabled()) << "an inactive group hands the visible main renderer its clock back";
}

TEST_F(PoseCompanionGroupTest, APresetShowsAPointOfARangeWithoutPlayingIt)
{
    Ref<PosePresetPlayer> presets = renderer->get_gameObject()->AddComponent<PosePresetPlayer>();
    presets->renderer = renderer;
    presets->presets = System::Array<PosePreset>::New(2);
    (*presets->presets)[1] = {1, 0.25f};
    renderer->OnEnable();
    presets->ApplyCurrent();
    EXPECT_FLOAT_EQ(renderer->get_CurrentFrame().frame, 0.0f) << "no preset chosen";
    presets->currentPreset = 1;
    presets->ApplyCurrent();
    EXPECT_FLOAT_EQ(renderer->get_CurrentFrame().frame, 3.0f) << "a quarter of 12 frames";
    EXPECT_EQ(renderer->get_CurrentEntry().Get(), nullptr);
    PoseFrameScheduler::get_Instance()->ApplyAll();
    EXPECT_FLOAT_EQ((*renderer->states)[0]->matrix.e03, 3.0f);
}

TEST_F(PoseCompanionGroupTest, ARelayFiresOncePerStartOfItsRange)
{
    Ref<PoseRangeEventRelay> relay = renderer->get_gameObject()->AddComponent<PoseRangeEventRelay>();
    relay->set_Target(renderer);
    relay->rangeIndex = 2;
    relay->onRange = New<RederEngine::Events::RederEvent>();
    int32_t fired = 0;
    relay->onRange->AddCallback(RederEngine::Events::RederAction::FromLambda([&fired] { ++fired; }));
    renderer->set_enabled(true);
    relay->Start();
    renderer->Play(2);
    renderer->Enqueue(2);
    renderer->Play(1);
    renderer->Stop();
    EXPECT_EQ(fired, 1) << "queued behind itself it does not start; -1 is not range 2";
    renderer->Play(2);
    EXPECT_EQ(fired, 2);

    relay->set_Target(Str("not an engine object"));
    EXPECT_EQ(relay->target.Get(), nullptr);
    EXPECT_THROW(relay->Start(), ThrownException);
}

TEST_F(PoseCompanionGroupTest, TraceLinesAreWrittenOnlyForMarkedObjects)
{
    GameTests::TakeLogEntries();
    PoseAnimStatePlayer::LogIfNamed(renderer->get_gameObject(), Str("unmarked"));
    Ref<RederEngine::GameObject> marked = New<RederEngine::GameObject>(Str("hero [pose-trace]"));
    PoseAnimStatePlayer::LogIfNamed(marked, Str("marked"));
    Ref<PoseMeshRenderer> child = New<RederEngine::GameObject>(Str("child"))->AddComponent<PoseMeshRenderer>();
    PoseEventTrack::LogIfNamed(child, Str("no parent"));
    child->get_transform()->SetParent(marked->get_transform(), false);
    PoseEventTrack::LogIfNamed(child, Str("under a marked parent"));
    PoseEventTrack::LogIfNamed(player, Str("own name does not count"));
    const std::vector<std::string> log = GameTests::TakeLogEntries();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("marked"), std::string::npos);
    EXPECT_NE(log[1].find("under a marked parent"), std::string::npos);
}

TEST_F(PoseCompanionGroupTest, AMarkedRendererTracesLeavingAndEnteringTheView)
{
    renderer->get_gameObject()->set_name(Str("walker [pose-trace]"));
    renderer->set_enabled(true);
    renderer->Play(0);
    GameTests::TakeLogEntries();
    renderer->forceVisible = false; // no mesh renderer: culled
    renderer->Tick(renderer->schedulerHandle, 1.0f / 60.0f);
    EXPECT_FALSE(renderer->get_enabled());
    renderer->OnBecameVisible();
    const std::vector<std::string> log = GameTests::TakeLogEntries();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("walker [pose-trace]: out of view"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("walker [pose-trace]: in view"), std::string::npos) << log[1];
}

TEST_F(PoseCompanionGroupTest, AnAnchorPointGoesThroughTheElementAndTheRenderersTransform)
{
    Ref<PoseElementAnchor> anchor = renderer->get_gameObject()->AddComponent<PoseElementAnchor>();
    anchor->renderer = renderer;
    anchor->elementName = Str("body");
    anchor->ResolveState();
    anchor->state->matrix = Pose{{2.0f, 1.0f, 0.5f}, {2.0f, 1.0f}, 90.0f, 0.0f}.ToMatrix();
    anchor->localPoint = {1.0f, 0.0f, 0.0f};
    renderer->get_transform()->set_localPosition({10.0f, 0.0f, 0.0f});
    renderer->get_transform()->set_localScale({2.0f, 2.0f, 1.0f});
    const RederEngine::Vector3 point = anchor->GetWorldPoint();
    EXPECT_NEAR(point.x, 14.0f, 1e-5f) << "x 1 scaled by 2 and turned onto y, moved to (2, 3), then the renderer's placement";
    EXPECT_NEAR(point.y, 6.0f, 1e-5f);
    EXPECT_NEAR(point.z, 0.5f, 1e-5f);
}
} // namespace PoseRendererTests
