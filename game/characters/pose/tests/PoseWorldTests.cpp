// Pose companions on real engine objects: followers placed from an element's matrix, with the
// engine's rotations, and pose visuals spawned from a placement as prefab copies.
#include <cmath>
#include "api/core/Object.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/pose/PoseRendererLink.h"
#include "game/characters/pose/PoseRendererGroup.h"
#include "game/characters/pose/PoseVisual.h"
#include "game/characters/pose/tests/PoseTestAssets.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/characters/pose/PoseFrameScheduler.h"
#include "engine/objects/BehaviourManager.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/render/renderer/RendererScene.h"
#include "api/core/Mesh.h"
#include "api/core/Renderer.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"

namespace CharacterTests
{
class PoseWorldTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        PoseFrameScheduler::Reset();
        renderer = New<RederEngine::GameObject>(Str("posed"))->AddComponent<PoseMeshRenderer>();
        renderer->forceVisible = true;
        renderer->SetAsset(PoseTestAssets::MakeAsset({{"body", -1, {0.0f, 0.0f}, 0.0f, 0.0f}, {"arm", 0, {0.0f, 0.0f}, 0.0f, 0.0f}}, {{0, 1}}));
    }
    void TearDown() override
    {
        PoseFrameScheduler::Reset();
        CharacterWorldTest::TearDown();
    }

    Ref<PoseMeshRenderer> renderer;
};

// A pose piece drawn by an engine renderer, with its state player beside it: the scene's visibility
// pass sends the renderer's view messages to both.
class PoseViewTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        PoseFrameScheduler::Reset();
        Ref<RederEngine::GameObject> look = New<RederEngine::GameObject>(Str("look"));
        look->AddComponent<RederEngine::MeshFilter>();
        drawn = look->AddComponent<RederEngine::MeshRenderer>();
        pose = look->AddComponent<PoseMeshRenderer>();
        pose->SetAsset(PoseTestAssets::MakeAsset({{"body", -1, std::vector<float>(30, 0.0f), 0.0f, 0.0f}}, {{0, 9}, {10, 19}, {20, 29}}));
        player = look->AddComponent<PoseAnimStatePlayer>();
        player->poseTarget = pose;
        player->animStates = System::Array<WeightedPicker>::New(2);
        AddState(0, {0});
        AddState(1, {1, 2});
        StartScripts();
    }
    void TearDown() override
    {
        PoseFrameScheduler::Reset();
        CharacterWorldTest::TearDown();
    }
    void AddState(int32_t index, std::initializer_list<int32_t> ranges)
    {
        Ref<WeightedPicker> state = New<WeightedPicker>();
        state->entries = System::Array<WeightedEntry>::New(static_cast<int32_t>(ranges.size()));
        int32_t i = 0;
        for (int32_t range : ranges)
        {
            (*state->entries)[i] = New<WeightedEntry>();
            (*state->entries)[i++]->value = range;
        }
        (*player->animStates)[index] = state;
    }
    // One frame of the scene's visibility: the renderer seen or not, then the end-of-frame pass.
    void ViewFrame(bool seen)
    {
        ::Renderer* native = static_cast<::Renderer*>(drawn->m_CachedPtr);
        std::vector<int32_t> handles;
        if (seen)
            handles.push_back(native->GetSceneSlot());
        IndexList lists[kSceneNodeListCount] = {};
        lists[1] = IndexList{handles.data(), static_cast<int32_t>(handles.size())};
        GetRendererScene().MarkVisible(lists);
        GetRendererScene().EndFrameVisibility();
    }

    Ref<RederEngine::MeshRenderer> drawn;
    Ref<PoseMeshRenderer> pose;
    Ref<PoseAnimStatePlayer> player;
};

TEST_F(PoseViewTest, AStateStartsOverWhenItsPieceComesBackIntoViewButNotOnItsFirstShowing)
{
    ASSERT_NE(static_cast<::Renderer*>(drawn->m_CachedPtr)->GetSceneSlot(), -1);
    player->Play(1);
    Ref<PosePlayEntry> chosen = player->PlayVariantAt(1, 1); // another script's pick, before the first frame
    pose->set_Time(4.0f);
    ViewFrame(true);
    EXPECT_EQ(pose->get_CurrentEntry().Get(), chosen.Get()) << "the first showing keeps the chosen variant";
    EXPECT_EQ(pose->get_CurrentRangeIndex(), 2);
    EXPECT_FLOAT_EQ(pose->get_Time(), 4.0f);
    ViewFrame(true);

    ViewFrame(false);
    EXPECT_EQ(pose->get_CurrentEntry().Get(), chosen.Get()) << "leaving the view restarts nothing";
    ViewFrame(true);
    EXPECT_NE(pose->get_CurrentEntry().Get(), chosen.Get()) << "back in view: state 1 starts over";
    EXPECT_FLOAT_EQ(pose->get_Time(), 0.0f);
    EXPECT_EQ(player->get_CurrentIndex(), 1);
    const int32_t range = pose->get_CurrentRangeIndex();
    EXPECT_TRUE(range == 1 || range == 2) << range;

    player->Play(-1); // stopped: nothing to start over
    ViewFrame(false);
    ViewFrame(true);
    EXPECT_EQ(pose->get_CurrentEntry().Get(), nullptr);
    EXPECT_EQ(player->get_CurrentIndex(), -1);
}

TEST_F(PoseWorldTest, AFollowerTakesTheElementsPlacementAndKeepsItsOffsetUnscaled)
{
    Ref<PoseElementFollower> follower = New<RederEngine::GameObject>(Str("hat"))->AddComponent<PoseElementFollower>();
    follower->element = New<PoseElementRef>();
    follower->element->renderer = renderer;
    follower->element->entry = New<PoseElementName>();
    follower->element->entry->elementName = Str("arm");
    follower->offset = {0.5f, 0.0f, 0.0f};
    follower->Start();
    follower->element->get_State()->matrix = Pose{{1.0f, 2.0f, 0.25f}, {2.0f, 1.0f}, 90.0f, 0.0f}.ToMatrix();
    follower->LateUpdate();

    Ref<RederEngine::Transform> hat = follower->get_transform();
    const RederEngine::Vector3 position = hat->get_localPosition();
    EXPECT_NEAR(position.x, 1.5f, 1e-5f) << "the translation plus the offset, not scaled";
    EXPECT_NEAR(position.y, 2.0f, 1e-5f);
    EXPECT_NEAR(position.z, 0.25f, 1e-5f);
    const RederEngine::Vector3 scale = hat->get_localScale();
    EXPECT_NEAR(scale.x, 2.0f, 1e-5f);
    EXPECT_NEAR(scale.y, 1.0f, 1e-5f);
    EXPECT_NEAR(scale.z, 1.0f, 1e-5f);
    const RederEngine::Quaternion rotation = hat->get_localRotation();
    EXPECT_NEAR(std::fabs(rotation.z), std::sqrt(0.5f), 1e-5f) << "turned 90 degrees about z";
    EXPECT_NEAR(std::fabs(rotation.w), std::sqrt(0.5f), 1e-5f);
    EXPECT_GT(rotation.z * rotation.w, 0.0f) << "counter-clockwise";

    Ref<PoseElementRef> missing = New<PoseElementRef>();
    missing->renderer = renderer;
    missing->entry = New<PoseElementName>();
    missing->entry->elementName = Str("tail");
    missing->Resolve();
    EXPECT_EQ(missing->get_State().Get(), nullptr);
}

TEST_F(PoseWorldTest, AVisualSpawnsUnderItsParentAtThePlacementWithItsTint)
{
    Ref<RederEngine::GameObject> prefab = renderer->get_gameObject();
    Ref<PoseAnimStatePlayer> statePlayer = prefab->AddComponent<PoseAnimStatePlayer>();
    statePlayer->set_PoseTarget(renderer);
    statePlayer->animTarget = renderer;
    Ref<PoseVisual> visual = prefab->AddComponent<PoseVisual>();
    visual->statePlayer = statePlayer;
    Ref<RederEngine::Transform> parent = New<RederEngine::GameObject>(Str("decoration"))->get_transform();
    parent->set_position({10.0f, 0.0f, 0.0f});

    Ref<PlacedItem> placement = New<PlacedItem>();
    placement->position = {1.0f, 2.0f, 3.0f};
    placement->scale = {-2.0f, 1.5f};
    placement->color = {0.5f, 0.25f, 1.0f, 1.0f};
    Ref<PoseVisual> copy = PoseVisual::Spawn(visual, placement, parent);

    ASSERT_TRUE(RederEngine::Object::OperatorBool(copy));
    EXPECT_NE(copy.Get(), visual.Get());
    Ref<RederEngine::Transform> placed = copy->get_Target()->get_transform();
    EXPECT_EQ(placed->get_parent().Get(), parent.Get());
    const RederEngine::Vector3 position = placed->get_localPosition();
    EXPECT_FLOAT_EQ(position.y, 2.0f) << "local to the parent, not kept in the world";
    EXPECT_FLOAT_EQ(placed->get_position().x, 11.0f);
    const RederEngine::Vector3 scale = placed->get_localScale();
    EXPECT_FLOAT_EQ(scale.x, -2.0f);
    EXPECT_FLOAT_EQ(scale.z, 2.0f) << "depth follows the absolute x scale";
    EXPECT_FLOAT_EQ(copy->get_Color().g, 0.25f);
    EXPECT_FLOAT_EQ(visual->get_Color().g, 1.0f) << "the prefab keeps its colour";
}
} // namespace CharacterTests

namespace CharacterTests
{
TEST_F(PoseWorldTest, ARangeVisualPlaysAtItsOwnSpeedAndSpawnsFlatWithItsVariant)
{
    Ref<PoseAnimationAsset> ranges = PoseTestAssets::MakeAsset({{"body", -1, std::vector<float>(8, 0.0f), 0.0f, 0.0f}}, {{0, 1}, {2, 3}, {4, 5}, {6, 7}});
    (*ranges->data->ranges)[3]->speed = 2.0f;
    renderer->SetAsset(ranges);
    Ref<PoseRangeVisual> visual = renderer->get_gameObject()->AddComponent<PoseRangeVisual>();
    visual->set_PoseTarget(renderer);
    visual->set_Target(renderer->get_transform());
    visual->currentRange = -1;
    visual->Replay();
    EXPECT_EQ(renderer->get_CurrentEntry().Get(), nullptr) << "no range yet: nothing";
    visual->Play(3);
    EXPECT_EQ(renderer->get_CurrentRangeIndex(), 3);
    EXPECT_FLOAT_EQ(renderer->get_CurrentEntry()->range->speed, 0.5f) << "whatever the range declares";
    renderer->set_Time(1.0f);
    visual->Replay();
    EXPECT_FLOAT_EQ(renderer->get_Time(), 0.0f) << "played again from its start";
    renderer->set_Time(1.0f);
    visual->set_enabled(false);
    visual->set_enabled(true);
    EXPECT_FLOAT_EQ(renderer->get_Time(), 0.0f) << "re-enabling replays the range";
    EXPECT_EQ(renderer->get_CurrentRangeIndex(), 3);
    EXPECT_EQ(visual->get_Name()->ToUtf8(), "posed");

    Ref<RederEngine::Transform> child = New<RederEngine::GameObject>(Str("child"))->get_transform();
    child->SetParent(renderer->get_transform(), false);
    visual->set_Target(child);
    EXPECT_EQ(visual->get_Target().Get(), renderer->get_transform().Get()) << "another object's transform is refused";

    Ref<PlacedItem> placement = New<PlacedItem>();
    placement->scale = {2.0f, 3.0f};
    placement->color = {1.0f, 0.0f, 0.0f, 1.0f};
    placement->variant = 1;
    Ref<RederEngine::Transform> parent = New<RederEngine::GameObject>(Str("row"))->get_transform();
    Ref<PoseRangeVisual> copy = PoseRangeVisual::Spawn(visual, placement, parent);
    EXPECT_FLOAT_EQ(copy->get_Target()->get_localScale().z, 0.0f);
    EXPECT_EQ(copy->currentRange, 1);
    EXPECT_FLOAT_EQ(copy->get_Color().g, 0.0f);
    placement->variant = -1;
    EXPECT_EQ(PoseRangeVisual::Spawn(visual, placement, parent)->currentRange, 3) << "no variant: the prefab's range stays";
}

TEST_F(PoseWorldTest, AnActiveGroupMovesItsCopiesInTheSameLatePassAndKeepsTheMainStates)
{
    Ref<PoseElementFollower> follower = New<RederEngine::GameObject>(Str("hat"))->AddComponent<PoseElementFollower>();
    follower->element = New<PoseElementRef>();
    follower->element->renderer = renderer;
    follower->element->entry = New<PoseElementName>();
    follower->element->entry->elementName = Str("arm");
    follower->Start();
    Ref<PoseElementState> arm = renderer->FindState(Str("arm"));

    Ref<RederEngine::GameObject> holder = New<RederEngine::GameObject>(Str("group"));
    holder->SetActive(false); // placed: its fields are set before it wakes
    Ref<PoseRendererGroup> group = holder->AddComponent<PoseRendererGroup>();
    group->mainRenderer = renderer;
    group->renderers = System::Array<PoseMeshRenderer>::New(1);
    Ref<PoseMeshRenderer> copy = New<RederEngine::GameObject>(Str("shadow"))->AddComponent<PoseMeshRenderer>();
    copy->SetAsset(renderer->asset);
    (*group->renderers)[0] = copy;
    group->frameOffset = 0.5f;
    group->active = true;
    holder->SetActive(true);
    StartScripts();
    EXPECT_EQ(follower->element->get_State().Get(), arm.Get()) << "the group's start keeps the states others resolved";
    EXPECT_EQ(renderer->FindState(Str("arm")).Get(), arm.Get());
    ASSERT_FALSE(renderer->get_enabled()) << "no pose renderer of its own runs";

    renderer->currentFrame = 0.5f;
    ASSERT_NE((*group->handles)[0], 0) << "registered on enable, kept through the start";
    GetLateBehaviourManagerInstance().Update();
    EXPECT_FLOAT_EQ((*copy->states)[0]->matrix.e03, 1.0f) << "posted and applied in one late pass";
    renderer->currentFrame = 0.0f;
    GetLateBehaviourManagerInstance().Update();
    EXPECT_FLOAT_EQ((*copy->states)[0]->matrix.e03, 0.5f);
}

TEST_F(PoseWorldTest, ARendererDisabledAfterTheSchedulerIsGoneOnlyDropsItsHandle)
{
    renderer->OnBecameVisible();
    ASSERT_NE(renderer->schedulerHandle, 0);
    RederEngine::Object::DestroyImmediate(PoseFrameScheduler::get_Instance()->get_gameObject()); // as at quit
    LogCapture log;
    renderer->set_enabled(false);
    EXPECT_EQ(renderer->schedulerHandle, 0);
    EXPECT_EQ(log.Count(), 0u) << "no error from a scheduler made anew";
    EXPECT_FALSE(RederEngine::Object::OperatorBool(StaticsOf<PoseFrameScheduler>().instance));
}
} // namespace CharacterTests
