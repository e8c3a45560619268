// The rope hanger on the rope world: the anchor placed on the target, and a rope of a whole number
// of segments hung from it in the anchor's style, on the rope layers.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/physics2d/Joint2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"
#include "game/characters/ropes/tests/RopeWorld.h"
#include "game/world/contraptions/HangingPieces.h"

namespace RopeTests
{
using RederEngine::GameObject;
using RederEngine::Object;

TEST_F(RopeWorldTest, TheHangerPlacesItsAnchorOnTheTargetAndHangsAFittedRopeFromIt)
{
    m_Kinds->kinds->get_Item(0)->linkLength = 0.7f;
    Ref<GameObject> prefab = New<GameObject>(Str("hook"));
    Ref<RopeHangAnchor> hook = prefab->AddComponent<RopeHangAnchor>();
    hook->ropeAttach = {0.0f, -0.5f};
    hook->busy = 3;
    Ref<GameObject> beam = New<GameObject>(Str("beam"));
    beam->get_transform()->set_position({4.0f, 10.0f, 0.0f});
    Ref<TargetReference> reference = New<GameObject>(Str("reference"))->AddComponent<TargetReference>();
    reference->set_Target(beam->get_transform());

    Ref<RopeHangerElement> hanger = New<GameObject>(Str("hanger"))->AddComponent<RopeHangerElement>();
    hanger->anchorPrefab = hook;
    hanger->anchorOffset = {1.0f, 0.0f};
    hanger->HangOn(reference);

    ASSERT_EQ(beam->get_transform()->get_childCount(), 2) << "the anchor and the rope";
    Ref<RederEngine::Transform> anchor = beam->get_transform()->GetChild(0);
    EXPECT_EQ(anchor->get_position().x, 5.0f);
    EXPECT_EQ(anchor->get_gameObject()->get_layer(), RopeHangerElement::kAnchorLayer);
    EXPECT_EQ(anchor->GetComponent<RopeHangAnchor>()->busy, 0);
    Ref<Rope> rope = hanger->hungRope;
    ASSERT_TRUE(Object::OperatorBool(rope));
    EXPECT_FLOAT_EQ(rope->linkLength, 0.75f) << "6 / floor(6 / 0.7)";
    EXPECT_EQ(rope->get_LinkCount(), 8);
    EXPECT_EQ(rope->get_gameObject()->get_layer(), RopeHangerElement::kRopeLayer);
    EXPECT_NEAR(rope->get_transform()->get_position().y, 9.5f, 1e-5f) << "hung from the anchor's attach point";
    Ref<RederEngine::HingeJoint2D> link = Cast<RederEngine::HingeJoint2D>(anchor->GetComponent<RopeHangAnchor>()->link);
    ASSERT_TRUE(Object::OperatorBool(link)) << "the rope's last segment is linked to the anchor";
    Ref<RopeLink> last = rope->GetLink(7);
    EXPECT_TRUE(Object::OperatorEquals(link->get_gameObject(), last->transform->get_gameObject()));
    EXPECT_FLOAT_EQ(link->get_connectedAnchor().x, 5.0f);
    EXPECT_FLOAT_EQ(link->get_limits().m_UpperAngle, RopeHangerElement::kLinkLimit);
    EXPECT_FLOAT_EQ(last->body->get_gravityScale(), -2.0f) << "-2 x the gravity ratio of the standard world";

    EXPECT_TRUE(ThrownBy([&] { reference->set_Target(reference->get_transform()); })) << "not its own object";
    hanger->anchorPrefab = nullptr;
    EXPECT_FALSE(Object::OperatorBool(hanger->SpawnAnchor(beam->get_transform())));
}

TEST(RopeHangerFit, AWholeNumberOfSegmentsFillsTheRopeAndAShortRopeIsOneSegment)
{
    struct Case
    {
        float length;
        float segment;
        float fitted;
    };
    for (const Case& c : {Case{6.0f, 0.7f, 0.75f}, Case{6.0f, 0.75f, 0.75f}, Case{0.5f, 0.7f, 0.5f}, Case{2.0f, 0.0f, 2.0f}})
        EXPECT_FLOAT_EQ(RopeHangerElement::FitSegmentLength(c.length, c.segment), c.fitted) << c.length << " / " << c.segment;
}
} // namespace RopeTests
