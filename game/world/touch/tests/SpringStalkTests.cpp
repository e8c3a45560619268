// Spring stalks: growing free and on a body, the springs eased in, the head following its body,
// the wither and the layers an attached stalk may stay on.
#include <gtest/gtest.h>
#include "engine/scripting/runtime/ManagedException.h"
#include "api/core/Transform.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/physics2d/SpringJoint2D.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/hero/tests/HeroRig.h"
#include "game/framework/timing/ActionManager.h"
#include "game/world/touch/tests/TouchWorld.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Object;

// The engine's joint behind a script's spring: the script side only sets these values.
const ::SpringJoint2D& Native(const Ref<RederEngine::SpringJoint2D>& spring)
{
    return *static_cast<const ::SpringJoint2D*>(spring->GetNativePointer());
}

int32_t ShapePoints(const Ref<RederEngine::PolygonCollider2D>& shape)
{
    return shape->get_points()->get_Length();
}

class SpringStalkTest : public TouchWorldTest
{
protected:
    void SetUp() override
    {
        TouchWorldTest::SetUp();
        owner = New<StalkOwnerProbe>();
        head = MakeHeadPrefab();
    }

    // A head with two parts on pose targets (30-frame clips), a polygon shape and a glow.
    static Ref<SpringStalkHead> MakeHeadPrefab()
    {
        Ref<GameObject> object = New<GameObject>(Str("head"));
        Ref<SpringStalkHead> made = object->AddComponent<SpringStalkHead>();
        made->root = object->get_transform();
        made->parts = System::Array<SpringStalkPart>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            Ref<GameObject> part = New<GameObject>(Str("part"));
            part->get_transform()->SetParent(made->root, false);
            (*made->parts)[i] = New<SpringStalkPart>();
            (*made->parts)[i]->component = part->AddComponent<FakePoseTarget>();
        }
        made->shape = object->AddComponent<RederEngine::PolygonCollider2D>();
        made->shape->set_pathCount(0);   // a stored prefab has no path; an added collider starts as a pentagon
        made->glow = object->AddComponent<FakePoseTarget>();
        made->growClips = Clips(4);
        made->secondLayerClips = Clips(5);
        made->witherClips = Clips(6);
        return made;
    }
    static Ref<System::Array<int32_t>> Clips(int32_t id)
    {
        Ref<System::Array<int32_t>> clips = System::Array<int32_t>::New(1);
        (*clips)[0] = id;
        return clips;
    }
    Ref<SpringStalk> Make()
    {
        Ref<SpringStalk> stalk = SpringStalk::Create(Ref<System::Object>(owner), head);
        return stalk;
    }
    // Frames with the action manager's pass after each, as the game loop runs them.
    void Run(float seconds)
    {
        for (int32_t i = 0; i < static_cast<int32_t>(seconds * 60.0f + 0.5f); ++i)
        {
            Frame();
            ActionManager::get_Instance()->Update();
        }
    }
    Ref<SpringStalk> AttachedTo(const Ref<RederEngine::Rigidbody2D>& body)
    {
        Ref<SpringStalk> stalk = Make();
        stalk->Attach(body, {0.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, 1.0f, 2.0f);
        return stalk;
    }

    Ref<StalkOwnerProbe> owner;
    Ref<SpringStalkHead> head;
};

TEST_F(SpringStalkTest, AFreeStalkEasesItsSpringsInAndNeverFinishesOnItsOwn)
{
    Ref<SpringStalk> stalk = Make();
    EXPECT_EQ(stalk->get_gameObject()->get_layer(), 0);
    EXPECT_EQ(stalk->head->get_gameObject()->get_layer(), SpringStalk::kStalkLayer);
    EXPECT_TRUE(Object::OperatorEquals((*stalk->head->parts)[1]->get_Transform()->get_parent(), stalk->head->get_transform())) << "the clone's own parts";
    EXPECT_EQ((*stalk->head->parts)[1]->get_Transform()->get_gameObject()->get_layer(), SpringStalk::kStalkLayer);
    EXPECT_EQ(stalk->head->body->get_gravityScale(), 0.0f);
    stalk->GrowFree({1.0f, 0.0f, 0.0f}, {1.0f, 4.0f, 0.0f});
    EXPECT_TRUE(stalk->free);
    EXPECT_FALSE(stalk->attached);
    EXPECT_NEAR(stalk->get_Direction().y, 1.0f, 1e-6f);
    EXPECT_NEAR(stalk->head->root->get_localPosition().y, -4.0f, 1e-6f);
    EXPECT_NEAR(stalk->springB->get_connectedAnchor().y, 4.0f, 1e-5f);
    EXPECT_NEAR(stalk->springA->get_connectedAnchor().x, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(stalk->head->body->get_mass(), SpringStalk::kHeadMass);
    EXPECT_EQ(ShapePoints(stalk->head->shape), 0) << "a free stalk has no shape";
    Run(0.2f);
    EXPECT_NEAR(Native(stalk->springA).GetDistance(), (4.0f - 1.2f) * 0.8f, 1e-5f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(stalk->tension, 1.0f);
    EXPECT_FLOAT_EQ(Native(stalk->springA).GetDampingRatio(), 1.0f);
    EXPECT_EQ(owner->finished, 0);
}

TEST_F(SpringStalkTest, TheHeadTakesTheLighterOfTheBodyAndItsOwnMass)
{
    const struct
    {
        float body;
        float head;
    } cases[] = {{0.05f, 0.05f}, {3.0f, 0.15f}};
    for (const auto& c : cases)
    {
        Ref<RederEngine::Rigidbody2D> crate = Crate(0.0f, -0.5f, c.body);
        Frame();
        Ref<SpringStalk> stalk = AttachedTo(crate);
        EXPECT_FLOAT_EQ(stalk->head->body->get_mass(), c.head) << "body mass " << c.body;
        EXPECT_TRUE(Object::OperatorEquals(stalk->springB->get_connectedBody(), crate));
        EXPECT_NEAR(stalk->springA->get_connectedAnchor().y, 0.5f, 5e-3f) << "the origin in the crate's space";
        EXPECT_NEAR(stalk->springB->get_connectedAnchor().y, 1.7f, 5e-3f);
        EXPECT_EQ(ShapePoints(stalk->head->shape), 4) << "the default path";
        EXPECT_EQ(stalk->attachValue2, 2.0f);
    }
}

TEST_F(SpringStalkTest, AnAttachedStalkFinishesOnceItsBodyLeavesTheAllowedLayers)
{
    const struct
    {
        int32_t layer;
        int32_t finished;
    } cases[] = {{0, 0}, {7, 1}, {19, 0}, {14, 0}};
    for (const auto& c : cases)
    {
        Ref<RederEngine::Rigidbody2D> crate = Crate(0.0f, -0.5f);
        Frame();
        Ref<SpringStalk> stalk = AttachedTo(crate);
        owner->finished = 0;
        crate->get_gameObject()->set_layer(c.layer);
        stalk->Update();
        EXPECT_EQ(owner->finished, c.finished) << "layer " << c.layer;
    }
}

TEST_F(SpringStalkTest, TheHeadFollowsItsBodyAndFinishesWhenTheBodyGoes)
{
    Ref<RederEngine::Rigidbody2D> crate = Crate(0.0f, -0.5f);
    Frame();
    Ref<SpringStalk> stalk = AttachedTo(crate);
    crate->set_position({3.0f, -0.5f});
    Frame();
    stalk->Update();
    const RederEngine::Vector3 followed = (*stalk->head->parts)[1]->get_Transform()->get_position();
    // The grow point, carried along in the crate's space (the springs pull the crate a little).
    const RederEngine::Vector3 expected = crate->get_transform()->TransformPoint({0.0f, 0.5f, 0.0f});
    EXPECT_GT(followed.x, 2.9f);
    EXPECT_NEAR(followed.x, expected.x, 1e-4f);
    EXPECT_NEAR(followed.y, expected.y, 1e-4f);
    EXPECT_EQ(owner->finished, 0);
    Object::DestroyImmediate(crate->get_gameObject(), false);
    stalk->Update();
    EXPECT_EQ(owner->finished, 1);
}

TEST_F(SpringStalkTest, ReleaseWithersOnceAndTellsTheOwnerWhenTheClipEnds)
{
    Ref<RederEngine::Rigidbody2D> crate = Crate(0.0f, -0.5f);
    Frame();
    Ref<SpringStalk> stalk = AttachedTo(crate);
    stalk->Release();
    EXPECT_FALSE(stalk->IsActive());
    EXPECT_FALSE(stalk->get_enabled());
    EXPECT_FLOAT_EQ(stalk->head->body->get_mass(), SpringStalk::kReleasedMass);
    EXPECT_EQ(ShapePoints(stalk->head->shape), 0);
    Ref<FakePoseTarget> part = Cast<FakePoseTarget>((*stalk->head->parts)[1]->component);
    EXPECT_EQ(part->get_CurrentRangeIndex(), 6) << "the wither clip";
    Ref<GameAction> wait = stalk->action;
    stalk->Release();
    EXPECT_EQ(stalk->action.Get(), wait.Get()) << "a second release changes nothing";
    EXPECT_EQ(part->played->get_Count(), 2) << "grow, then one wither";
    // 30 frames at half speed: one second.
    Run(0.95f);
    EXPECT_EQ(owner->removed, 0);
    Run(0.1f);
    EXPECT_EQ(owner->removed, 1);
}

TEST_F(SpringStalkTest, AttachingToABodyThatIsGoneIsLoggedAndChangesNothing)
{
    Ref<RederEngine::Rigidbody2D> crate = Crate(0.0f, -0.5f);
    Frame();
    Ref<SpringStalk> stalk = AttachedTo(crate);
    Ref<RederEngine::Rigidbody2D> gone = Crate(5.0f, 0.0f);
    Object::DestroyImmediate(gone->get_gameObject(), false);
    {
        LogCapture log;
        stalk->Attach(gone, {5.0f, 0.0f, 0.0f}, {5.0f, 1.0f, 0.0f}, 0.0f, 0.0f);
        EXPECT_EQ(log.Count(), 1u);
    }
    EXPECT_TRUE(Object::OperatorEquals(stalk->springA->get_connectedBody(), crate));
    EXPECT_TRUE(Object::OperatorEquals(stalk->attachedTransform, crate->get_transform()));
    EXPECT_NEAR(stalk->self->get_position().x, 0.0f, 1e-6f);
    EXPECT_TRUE(stalk->attached);
}
// The head alone: clip timing at a speed, the glow's flicker cut short by a growth, the editor
// reset's starting path.
TEST_F(SpringStalkTest, TheHeadTimesItsClipsAndAGrowthEndsAFlicker)
{
    const float seconds = head->PlayClips(head->witherClips, true, 2.0f);
    EXPECT_FLOAT_EQ(seconds, 30.0f / (static_cast<float>(PoseMeshRenderer::kFrameRate) * 2.0f));
    EXPECT_FLOAT_EQ((*head->parts)[0]->get_Target()->get_CurrentEntry()->range->get_speed(), 2.0f);
    head->variant = 1;
    EXPECT_THROW(head->PlayClips(head->witherClips, true, 1.0f), ThrownException) << "variant 1 of a one-clip list is no entry";
    head->variant = 0;

    head->Flicker();
    EXPECT_FALSE(head->glow->get_enabled());
    Run(0.4f);
    EXPECT_FALSE(head->glow->get_enabled());
    Run(0.2f);
    EXPECT_TRUE(head->glow->get_enabled()) << "back on after half a second";
    head->Flicker();
    head->PlayGrow(1.0f);
    EXPECT_TRUE(head->glow->get_enabled());
    EXPECT_FALSE(head->pendingWait);

    head->colliders = System::Array<RederEngine::Collider2D>::New(1);
    (*head->colliders)[0] = head->shape;
    head->Reset();
    ASSERT_EQ(ShapePoints(head->shape), 4);
    EXPECT_FLOAT_EQ((*head->shape->get_points())[2].x, 2.0f);
}
} // namespace CharacterTests
