// The posed sprite popup on the character world: opening after its delay while game time stands
// still, running on real time, closing on a touch only once opened, and giving game time back.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "game/characters/hero/tests/HeroRig.h"
#include "game/framework/timing/ActionManager.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "game/presentation/screens/PosedSpritePopup.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/pose/tests/PoseTestAssets.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Object;

class PosedSpritePopupTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        StaticsOf<TimeScaleControl>() = {};
        RederEngine::Time::set_timeScale(1.0f);
        Ref<GameObject> object = New<GameObject>(Str("popup"));
        object->SetActive(false);
        popup = object->AddComponent<PosedSpritePopup>();
        popup->root = object->get_transform();
        popup->openDelay = 0.5f;
        popup->spriteRenderer = object->AddComponent<RederEngine::SpriteRenderer>();
        popup->touchTarget = object->AddComponent<TouchTarget>();
        player = object->AddComponent<RecordingPlayer>();
        player->animStates = System::Array<WeightedPicker>::New(3);
        for (int32_t i = 0; i < 3; ++i)
        {
            (*player->animStates)[i] = New<WeightedPicker>();
            (*player->animStates)[i]->entries = System::Array<WeightedEntry>::New(1);
            (*(*player->animStates)[i]->entries)[0] = New<WeightedEntry>();
            (*(*player->animStates)[i]->entries)[0]->value = 20 + i;
        }
        player->stateLength = 0.5f;
        pose = object->AddComponent<FakePoseTarget>();
        player->animTarget = pose;
        popup->posePlayer = player;
        object->SetActive(true);
        parent = New<GameObject>(Str("parent"));
        closedCalls = 0;
    }
    void TearDown() override
    {
        RederEngine::Time::set_timeScale(1.0f);
        StaticsOf<TimeScaleControl>() = {};
        CharacterWorldTest::TearDown();
    }
    // Frames of the game loop: the clock, the action manager, then the popup while it runs.
    void Run(int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            Frame();
            ActionManager::get_Instance()->Update();
            if (Object::OperatorBool(popup) && popup->get_enabled())
                popup->Update();
        }
    }
    void Show()
    {
        popup->Show(parent->get_transform(), 0, Str("apple"), System::Action::FromLambda([] { ++closedCalls; }));
    }
    static float Slot() { return TimeScaleControl::get_Instance()->GetSlot(PosedSpritePopup::kTimeScaleSlot).scale; }

    Ref<PosedSpritePopup> popup;
    Ref<RecordingPlayer> player;
    Ref<FakePoseTarget> pose;
    Ref<GameObject> parent;
    static inline int32_t closedCalls = 0;
};

TEST_F(PosedSpritePopupTest, OpensAfterItsDelayAndRunsOnRealTimeWhileGameTimeStands)
{
    Show();
    EXPECT_FALSE(popup->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(Object::OperatorEquals(popup->root->get_parent(), parent->get_transform()));
    EXPECT_FALSE(popup->spriteRenderer->get_enabled()) << "the sprite is drawn by the popup, not its renderer";
    Run(29);
    EXPECT_FALSE(popup->get_enabled());
    Run(2);
    ASSERT_TRUE(popup->get_enabled());
    EXPECT_TRUE(popup->get_gameObject()->get_activeSelf());
    EXPECT_EQ(player->animation, 21) << "the opening pose";
    EXPECT_FALSE(pose->get_enabled()) << "the popup advances the pose itself";
    EXPECT_EQ(Slot(), 0.0f);
    EXPECT_EQ(RederEngine::Time::get_timeScale(), 0.0f);
    EXPECT_FALSE(popup->HasOpened());
    Run(31);
    EXPECT_TRUE(popup->HasOpened()) << "half a second of real time with game time stopped";
}

TEST_F(PosedSpritePopupTest, ATouchClosesOnlyOnceOpenedThenTheCallbackRunsAndTimeComesBack)
{
    Show();
    Run(32);
    popup->OnTouched(nullptr, nullptr);
    EXPECT_FALSE(popup->closing) << "touches during the opening are ignored";
    Run(31);
    popup->OnTouched(nullptr, nullptr);
    EXPECT_TRUE(popup->closing);
    EXPECT_EQ(player->animation, 22) << "the closing pose";
    EXPECT_EQ(closedCalls, 1);
    EXPECT_EQ(Slot(), TimeScaleControl::kNeutralScale);
    popup->OnTouched(nullptr, nullptr);
    EXPECT_EQ(closedCalls, 1);
    Ref<GameObject> object = popup->get_gameObject();
    Run(32);
    EXPECT_FALSE(Object::OperatorBool(object)) << "gone once the closing pose ran out";
}

TEST_F(PosedSpritePopupTest, OneDestroyedDuringItsDelayNeverOpens)
{
    Show();
    Run(10);
    Object::DestroyImmediate(popup->get_gameObject(), false);
    Run(40);
    EXPECT_EQ(RederEngine::Time::get_timeScale(), 1.0f);
    EXPECT_EQ(Slot(), TimeScaleControl::kNeutralScale);
}

TEST_F(PosedSpritePopupTest, OneDestroyedWhileOpenGivesGameTimeBack)
{
    Show();
    Run(32);
    ASSERT_EQ(Slot(), 0.0f);
    Object::DestroyImmediate(popup->get_gameObject(), false);
    EXPECT_EQ(Slot(), TimeScaleControl::kNeutralScale);
    EXPECT_EQ(closedCalls, 0);
}

TEST_F(PosedSpritePopupTest, ItsSpriteMeshHasFourFlatVerticesAndSixIndices)
{
    Ref<System::Array<RederEngine::Vector2>> corners = System::Array<RederEngine::Vector2>::New(4);
    (*corners)[2] = {1.0f, 2.0f};
    Ref<System::Array<uint16_t>> triangles = System::Array<uint16_t>::New(6);
    (*triangles)[5] = 65535;
    Ref<System::Array<RederEngine::Vector3>> vertices = PosedSpritePopup::ToVertices(corners);
    Ref<System::Array<int32_t>> indices = PosedSpritePopup::ToIndices(triangles);
    ASSERT_EQ(vertices->get_Length(), 4);
    EXPECT_EQ((*vertices)[2].x, 1.0f);
    EXPECT_EQ((*vertices)[2].y, 2.0f);
    EXPECT_EQ((*vertices)[2].z, 0.0f);
    ASSERT_EQ(indices->get_Length(), 6);
    EXPECT_EQ((*indices)[5], 65535) << "widened, not sign-extended";
}
TEST_F(PosedSpritePopupTest, ItsAttachmentFollowsThePoseElementFrameByFrame)
{
    Ref<PoseMeshRenderer> renderer = New<GameObject>(Str("pose"))->AddComponent<PoseMeshRenderer>();
    renderer->forceVisible = true;
    renderer->SetAsset(PoseTestAssets::MakeAsset({{"body", -1, std::vector<float>(10, 0.0f), 0.0f, 0.0f}, {"hand", 0, std::vector<float>(10, 0.0f), 0.0f, 0.0f}}, {{0, 9}}));
    Ref<PoseAttachmentSet> set = New<PoseAttachmentSet>();
    set->renderer = renderer;
    set->elementNames = System::Array<System::String>::New(2);
    (*set->elementNames)[0] = Str("hand");
    (*set->elementNames)[1] = Str("tail");
    set->Prepare();
    renderer->OnEnable();
    RederEngine::Matrix4x4 matrix;
    EXPECT_FALSE(set->Attachment(1, matrix)) << "the pose has no such element";
    renderer->ApplyFrame(false, 2.0f, 0.0f);
    ASSERT_TRUE(set->Attachment(0, matrix)) << "found once the renderer has its element states";
    const float first = matrix.e03;
    renderer->ApplyFrame(false, 5.0f, 0.0f);
    ASSERT_TRUE(set->Attachment(0, matrix));
    EXPECT_EQ(matrix.e03, renderer->FindState(Str("hand"))->matrix.e03);
    EXPECT_NE(matrix.e03, first) << "the animated frame moves the attachment";
}
} // namespace CharacterTests
