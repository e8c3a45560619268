// The rope builder, its setters, its ends and its grab counter on the real 2D world.
#include <cmath>
#include "game/world/content/ResourceSelectorPlatform.h"
#include "api/core/Mesh.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "api/physics2d/Joint2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/world/contraptions/RopeLinkBuilder.h"
#include "game/characters/ropes/tests/RopeWorld.h"
#include "game/characters/ropes/RopeVisibilitySwitch.h"

namespace RopeTests
{
using RederEngine::GameObject;
using RederEngine::Vector2;
using RederEngine::Vector3;

class RopeBuilderTest : public RopeWorldTest
{
};

// The kinds are stored with the database asset: a copy keeps each kind's values and slots.
TEST_F(RopeBuilderTest, ACopyOfTheKindDatabaseKeepsItsKinds)
{
    Ref<RopeKindDatabase> asset = Cast<RopeKindDatabase>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<RopeKindDatabase>()));
    asset->kinds = m_Kinds->kinds;
    Ref<RopeKindDatabase> copy = Cast<RopeKindDatabase>(RederEngine::Object::Instantiate(asset));
    ASSERT_TRUE(copy && copy->kinds);
    ASSERT_EQ(copy->kinds->get_Count(), 3);
    Ref<RopeKind> narrow = copy->Find(1);
    ASSERT_TRUE(narrow);
    EXPECT_NE(narrow.Get(), m_Kinds->Find(1).Get());
    EXPECT_FLOAT_EQ(narrow->meshWidth, 0.25f);
    EXPECT_FLOAT_EQ(narrow->mass, 0.5f);
    EXPECT_EQ(copy->Find(2)->capFlags, RopeKind::kStartCap | RopeKind::kEndCap);
}

// Settings assets copied through the serializer keep their lists of plain records.
TEST_F(RopeBuilderTest, ACopyOfAResourceChooserKeepsItsChoices)
{
    Ref<ResourceSelectorPlatform> chooser = Cast<ResourceSelectorPlatform>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<ResourceSelectorPlatform>()));
    Ref<PlatformChoice> choice = New<PlatformChoice>();
    choice->platform = 2;
    chooser->choices->Add(choice);
    Ref<ResourceSelectorPlatform> copy = Cast<ResourceSelectorPlatform>(RederEngine::Object::Instantiate(chooser));
    ASSERT_TRUE(copy && copy->choices);
    ASSERT_EQ(copy->choices->get_Count(), 1);
    EXPECT_EQ(copy->choices->get_Item(0)->platform, 2);
}

TEST_F(RopeBuilderTest, ADestroyedKindDatabaseIsNotHandedOutAgain)
{
    Ref<RopeKindDatabase> held = RopeKindDatabase::Create();
    RopeKindDatabase::set_Instance(held);
    EXPECT_EQ(RopeKindDatabase::get_Instance().Get(), held.Get());
    RederEngine::Object::DestroyImmediate(held);
    EXPECT_NE(RopeKindDatabase::get_Instance().Get(), held.Get()) << "loaded again by name";
    RopeKindDatabase::set_Instance(m_Kinds);
}

TEST_F(RopeBuilderTest, TooFewPointsGiveNoLinksAndNoRenderer)
{
    struct Case
    {
        int32_t mode;
        std::initializer_list<Vector2> points;
        float linkLength;
    } cases[] = {{RopeMode::Dynamic, {{0, 0}}, 0.5f}, {RopeMode::Dynamic, {{0, 0}, {0, -1.4f}}, 2.0f}, {RopeMode::Decoration, {{1, 1}}, 0.5f}, {RopeMode::Static, {}, 0.5f}};
    for (const Case& c : cases)
    {
        Ref<Rope> rope = MakeRope(c.mode, c.points, 0, c.linkLength);
        EXPECT_EQ(rope->links.Get(), nullptr) << c.mode;
        EXPECT_FALSE(RederEngine::Object::OperatorBool(rope->renderer));
        EXPECT_EQ(rope->get_transform()->get_childCount(), 0);
    }
}

TEST_F(RopeBuilderTest, SubdividingOvershootsByHalfAUnitAndLinksHangFromEachOther)
{
    Ref<Rope> rope = MakeRope(RopeMode::Dynamic, {{0, 0}, {1, 0}});
    ASSERT_EQ(rope->get_LinkCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        Ref<RopeLink> link = rope->GetLink(i);
        EXPECT_FLOAT_EQ(link->transform->get_localPosition().x, 0.5f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(link->length, 0.5f);
        EXPECT_EQ(link->transform->get_gameObject()->get_name()->ToUtf8(), std::to_string(i));
        EXPECT_TRUE(RederEngine::Object::OperatorEquals(link->transform->get_parent(), rope->get_transform()));
        const Vector3 up = link->get_Up();
        EXPECT_NEAR(up.x, 1.0f, 1e-5f) << "the link's up axis runs along the rope";
        EXPECT_EQ(Cast<RederEngine::BoxCollider2D>(link->collider)->get_size().y, 0.5f);
        EXPECT_EQ(link->body->get_mass(), 0.2f);
    }
    EXPECT_EQ(rope->IndexOfLinkBody(rope->GetLink(2)->body), 2);
    Ref<RederEngine::HingeJoint2D> hinge = rope->GetLink(1)->transform->get_gameObject()->GetComponent<RederEngine::HingeJoint2D>();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(hinge));
    EXPECT_TRUE(RederEngine::Object::OperatorEquals(hinge->get_connectedBody(), rope->GetLink(0)->body));
    EXPECT_FLOAT_EQ(hinge->get_connectedAnchor().y, 0.5f);
    EXPECT_FALSE(RederEngine::Object::OperatorBool(rope->GetLink(0)->transform->get_gameObject()->GetComponent<RederEngine::HingeJoint2D>()));
    ASSERT_TRUE(RederEngine::Object::OperatorBool(rope->renderer));
    EXPECT_EQ(rope->renderer->get_bones()->get_Length(), 3);
    EXPECT_EQ(rope->renderer->get_sharedMesh()->get_vertexCount(), 12);
    const Vector3 box = rope->renderer->get_bounds().get_size();
    // The strip builder's total length here is 3; the box is centred on link 0 and twice that wide.
    EXPECT_NEAR(box.x, 6.0f, 1e-4f);
    EXPECT_NEAR(box.y, 6.0f, 1e-4f);
}

TEST_F(RopeBuilderTest, DecorationAndSmoothModesUseTheControlPointsAsTheyAre)
{
    Ref<Rope> decoration = MakeRope(RopeMode::Decoration, {{0, 0}, {0.1f, 0}, {3, 0}});
    ASSERT_EQ(decoration->get_LinkCount(), 2);
    EXPECT_FLOAT_EQ(decoration->GetLink(1)->length, 2.9f);
    EXPECT_FALSE(RederEngine::Object::OperatorBool(decoration->GetLink(0)->body));
    EXPECT_EQ(decoration->GetLink(0)->collider.Get(), nullptr);

    Ref<Rope> smooth = MakeRope(RopeMode::StaticSmooth, {{0, 0}, {2, 0}, {2, 2}});
    ASSERT_EQ(smooth->get_LinkCount(), 2);
    Ref<RederEngine::PolygonCollider2D> polygon = smooth->GetLink(0)->transform->get_gameObject()->GetComponent<RederEngine::PolygonCollider2D>();
    ASSERT_TRUE(RederEngine::Object::OperatorBool(polygon));
    auto points = polygon->get_points();
    ASSERT_EQ(points->get_Length(), 4);
    // In the link's own space: its start is at the origin, half a width to each side.
    EXPECT_NEAR(std::fabs((*points)[0].x), 0.25f, 1e-5f);
    EXPECT_NEAR((*points)[0].y, 0.0f, 1e-5f);
    EXPECT_FALSE(RederEngine::Object::OperatorBool(smooth->GetLink(0)->body));
}

TEST_F(RopeBuilderTest, SettersRebuildOnlyWhatTheChangeReaches)
{
    Ref<Rope> rope = MakeRope(RopeMode::Dynamic, {{0, 0}, {0, -2}});
    Ref<System::Array<RopeLink>> built = rope->links;
    rope->set_LinkLength(0.505f);
    EXPECT_EQ(rope->links.Get(), built.Get()) << "0.005 rebuilds nothing";
    rope->set_LinkLength(0.52f);
    EXPECT_NE(rope->links.Get(), built.Get());
    EXPECT_FLOAT_EQ(rope->linkLength, 0.52f);

    rope->set_Mass(0.7f);
    EXPECT_EQ(rope->GetLink(0)->body->get_mass(), 0.7f);
    rope->set_ColliderWidth(0.3f);
    EXPECT_FLOAT_EQ(Cast<RederEngine::BoxCollider2D>(rope->GetLink(1)->collider)->get_size().x, 0.3f);

    Ref<Rope> coloured = MakeRope(RopeMode::Decoration, {{0, 0}, {0, -2}}, 2);
    coloured->set_Color({0.0f, 1.0f, 0.0f, 1.0f});
    auto colours = coloured->renderer->get_sharedMesh()->get_colors();
    ASSERT_EQ(colours->get_Length(), 4);
    EXPECT_EQ((*colours)[3].g, 1.0f) << "the kind writes vertex colours";
    EXPECT_EQ((*colours)[3].r, 0.0f);
    coloured->set_MeshWidth(2.0f);
    EXPECT_FLOAT_EQ((*coloured->renderer->get_sharedMesh()->get_vertices())[1].x, 1.0f);

    Ref<Rope> unbuilt = New<RederEngine::GameObject>(Str("unbuilt"))->AddComponent<Rope>();
    unbuilt->set_Mass(3.0f);
    unbuilt->set_Drag(3.0f);
    unbuilt->set_TextureLength(3.0f);
    EXPECT_EQ(unbuilt->mass, 0.2f) << "dropped before the first build";
    EXPECT_EQ(unbuilt->drag, 0.15f);
    EXPECT_EQ(unbuilt->textureLength, 1.0f);
}

TEST_F(RopeBuilderTest, AKindChangeCopiesTheKindUnlessItKeepsTheOldKindsValues)
{
    Ref<Rope> rope = MakeRope(RopeMode::Dynamic, {{0, 0}, {0, -2}});
    rope->meshWidth = 3.0f;
    rope->set_Kind(1);
    EXPECT_EQ(rope->meshWidth, 3.0f) << "kind 1 keeps kind 0's tuned values";
    EXPECT_EQ(rope->linkLength, 0.5f);
    rope->set_Kind(0);
    EXPECT_EQ(rope->meshWidth, 1.0f) << "kind 0 lists no compatible kinds";
    rope->set_Kind(1);
    rope->set_Kind(2);
    EXPECT_EQ(rope->linkLength, 0.5f);

    rope->set_Kind(9);
    rope->Build();
    EXPECT_EQ(rope->links.Get(), nullptr) << "no destroyed links are left behind";
    EXPECT_FALSE(RederEngine::Object::OperatorBool(rope->renderer));
}

TEST_F(RopeBuilderTest, RepeatedControlPointsGiveNoNotANumber)
{
    for (int32_t mode : {RopeMode::Dynamic, RopeMode::Decoration, RopeMode::StaticSmooth})
    {
        Ref<Rope> rope = MakeRope(mode, {{0, 0}, {0, 0}, {0, -1}, {0, -1}, {1, -1}}, 0, 0.25f);
        ASSERT_GT(rope->get_LinkCount(), 1) << mode;
        for (int32_t i = 0; i < rope->get_LinkCount(); ++i)
        {
            const Vector3 at = rope->GetLink(i)->transform->get_position(), up = rope->GetLink(i)->get_Up();
            EXPECT_FALSE(std::isnan(at.x) || std::isnan(at.y) || std::isnan(up.x) || std::isnan(up.y)) << mode << " link " << i;
            EXPECT_GT(rope->GetLink(i)->length, 0.0f);
        }
        auto vertices = rope->renderer->get_sharedMesh()->get_vertices();
        for (int32_t i = 0; i < vertices->get_Length(); ++i)
            EXPECT_FALSE(std::isnan((*vertices)[i].y));
    }
}

TEST_F(RopeBuilderTest, StartPutsAVisibleOnlyRopeToSleepAndRenamesItsLinks)
{
    Ref<Rope> rope = MakeRope(RopeMode::DynamicWhenVisible, {{0, 0}, {0, -1.5f}});
    rope->GetLink(1)->transform->get_gameObject()->set_name(Str("renamed"));
    rope->GetLink(0)->transform->get_gameObject()->set_name(Str("first"));
    rope->Start();
    EXPECT_EQ(rope->GetLink(1)->transform->get_gameObject()->get_name()->ToUtf8(), "1");
    EXPECT_FALSE(rope->GetLink(0)->body->get_simulated());
    EXPECT_EQ(rope->GetLink(0)->body->get_interpolation(), RederEngine::RigidbodyInterpolation2D::Interpolate);
    rope->GetLink(0)->transform->get_gameObject()->GetComponent<RopeVisibilitySwitch>()->OnBecameVisible();
    EXPECT_TRUE(rope->GetLink(2)->body->get_simulated());

    Ref<Rope> always = MakeRope(RopeMode::Dynamic, {{3, 0}, {3, -1.5f}});
    always->Start();
    Frame();
    EXPECT_FALSE(RederEngine::Object::OperatorBool(always->GetLink(0)->transform->get_gameObject()->GetComponent<RopeVisibilitySwitch>()));
    EXPECT_TRUE(always->GetLink(0)->body->get_simulated());
}

// A rope placed without its links (a level made with no editor) builds them as it wakes, before
// any start, each link on the rope's layer; its start then runs its own steps. One without a kind
// stays empty.
TEST_F(RopeBuilderTest, ARopeThatComesWithoutLinksBuildsThemAsItWakes)
{
    for (int32_t kind : {0, -1})
    {
        SCOPED_TRACE(kind);
        Ref<GameObject> object = New<GameObject>(Str("placed"));
        object->set_layer(12);
        object->SetActive(false);
        Ref<Rope> rope = object->AddComponent<Rope>();
        rope->mode = RopeMode::Dynamic;
        rope->path = System::Array<Vector2>::New(2);
        (*rope->path)[1] = {0.0f, -1.5f};
        rope->kind = kind;
        object->SetActive(true);
        if (kind < 0)
        {
            Frame();
            EXPECT_EQ(rope->get_LinkCount(), 0);
            EXPECT_EQ(object->get_transform()->get_childCount(), 0);
            continue;
        }
        ASSERT_EQ(rope->get_LinkCount(), 4) << "1.5 units in links of 0.5, with the half-unit overshoot";
        EXPECT_TRUE(RederEngine::Object::OperatorBool(rope->renderer));
        Frame();
        for (int32_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(rope->GetLink(i)->transform->get_gameObject()->get_layer(), 12) << i;
            EXPECT_EQ(rope->GetLink(i)->body->get_interpolation(), RederEngine::RigidbodyInterpolation2D::Interpolate) << "the start's own steps ran";
        }
    }
}

TEST_F(RopeBuilderTest, GrabsReportTheFirstGrabAndEveryReleaseWhileHeld)
{
    Ref<Rope> rope = MakeRope(RopeMode::Dynamic, {{0, 0}, {0, -1}});
    int32_t grabs = 0, releases = 0;
    rope->onGrab = RopeBodyCallback::FromLambda([&grabs](Ref<RederEngine::Rigidbody2D>) { ++grabs; });
    rope->onRelease = RopeBodyCallback::FromLambda([&releases](Ref<RederEngine::Rigidbody2D>) { ++releases; });
    Ref<RederEngine::Rigidbody2D> hand = MakeBox(5, 5);
    rope->Grab(hand);
    rope->Grab(hand);
    rope->Release(hand);
    EXPECT_EQ(grabs, 1);
    EXPECT_EQ(releases, 1);
    EXPECT_TRUE(rope->get_IsGrabbed());
    rope->Release(hand);
    rope->Release(hand);
    EXPECT_EQ(releases, 2) << "a release at a count of 0 only counts down";
    EXPECT_EQ(rope->grabCount, -1);
    rope->Grab(hand);
    rope->Grab(hand);
    EXPECT_EQ(grabs, 3) << "every grab reports until the count is above 0";
}

TEST_F(RopeBuilderTest, LinkIndexesComeFromNamesUnderTheRopesOwnObject)
{
    Ref<Rope> rope = MakeRope(RopeMode::Static, {{0, 0}, {0, -3}});
    Ref<RederEngine::Transform> link = rope->GetLink(4)->transform;
    link->get_gameObject()->set_name(Str(" 3 "));
    EXPECT_EQ(Rope::GetLinkIndex(rope, link), 3);
    link->get_gameObject()->set_name(Str("a"));
    EXPECT_EQ(Rope::GetLinkIndex(rope, link), -1);
    Ref<RederEngine::Transform> stray = New<RederEngine::GameObject>(Str("2"))->get_transform();
    EXPECT_EQ(Rope::GetLinkIndex(rope, stray), -1);
    Ref<Rope> found;
    EXPECT_FALSE(Rope::TryGetRopeOfLink(stray, found));
    EXPECT_TRUE(Rope::TryGetRopeOfLink(link, found));
    EXPECT_EQ(found.Get(), rope.Get());
}

TEST_F(RopeBuilderTest, CapsShowTheirQuarterOfTheTexture)
{
    Ref<Rope> rope = MakeRope(RopeMode::Dynamic, {{0, 0}, {0, -1.6f}}, 2); // four links to y -2
    Ref<RederEngine::Rigidbody2D> anchor = MakeAnchor(0, 0);
    rope->AttachStart(anchor->get_transform(), anchor, false, {0, 0});
    Ref<RederEngine::Rigidbody2D> weight = MakeBox(0, -2.5f);
    rope->AttachEnd(weight->get_transform(), weight, false, {0, 0.5f});
    ASSERT_TRUE(RederEngine::Object::OperatorBool(rope->startCap));
    ASSERT_TRUE(RederEngine::Object::OperatorBool(rope->endCap));
    struct Case
    {
        Ref<RederEngine::Transform> cap;
        float v;
    } cases[] = {{rope->startCap, 0.5f}, {rope->endCap, 0.0f}};
    for (const Case& c : cases)
    {
        Ref<RederEngine::Mesh> mesh = c.cap->get_gameObject()->GetComponent<RederEngine::MeshFilter>()->get_sharedMesh();
        auto vertices = mesh->get_vertices();
        EXPECT_FLOAT_EQ((*vertices)[2].x - (*vertices)[0].x, 0.5f);
        auto uvs = mesh->get_uv();
        EXPECT_FLOAT_EQ((*uvs)[0].x, 0.5f) << "the right half";
        EXPECT_FLOAT_EQ((*uvs)[0].y, c.v);
        EXPECT_FLOAT_EQ((*uvs)[2].y, c.v + 0.5f);
        EXPECT_EQ(mesh->get_colors()->get_Length(), 4);
    }
    EXPECT_FLOAT_EQ(rope->endJoints->endJoint->get_anchor().y, rope->GetLink(3)->length);
    EXPECT_FLOAT_EQ(rope->endJoints->endJoint->get_connectedAnchor().y, 0.5f);
    EXPECT_GT(rope->startCap->get_upDirection().y, 0.99f) << "the start cap points away from the rope, which hangs down";

    Frame(60);
    const Vector3 end = rope->get_EndPosition();
    EXPECT_NEAR(end.x, 0.0f, 0.05f);
    EXPECT_NEAR(end.y, -2.0f, 0.15f) << "the rope holds the weight";
}
} // namespace RopeTests

namespace RopeTests
{
TEST_F(RopeBuilderTest, ALinkHingesTheSegmentsFarEndToTheTargetsBodyOrToItsPlace)
{
    Ref<Rope> rope = MakeRope(RopeMode::Dynamic, {{0, 0}, {0, -1}});
    Ref<RopeLink> last = rope->GetLink(rope->get_LinkCount() - 1);

    Ref<RederEngine::GameObject> beam = New<RederEngine::GameObject>(Str("beam"));
    beam->get_transform()->set_position({4.0f, 10.0f, 0.0f});
    Ref<RederEngine::GameObject> hook = New<RederEngine::GameObject>(Str("hook"));
    hook->get_transform()->SetParent(beam->get_transform(), false);
    hook->get_transform()->set_localPosition({1.0f, 0.0f, 0.0f});
    Ref<RederEngine::HingeJoint2D> pinned = RopeLinkBuilder::Link(last, hook->get_transform(), 1.3f, -2.0f);
    ASSERT_TRUE(RederEngine::Object::OperatorBool(pinned));
    EXPECT_TRUE(RederEngine::Object::OperatorEquals(pinned->get_gameObject(), last->transform->get_gameObject()));
    EXPECT_FALSE(RederEngine::Object::OperatorBool(pinned->get_connectedBody())) << "no body: held in the world";
    EXPECT_FLOAT_EQ(pinned->get_connectedAnchor().x, 5.0f);
    EXPECT_FLOAT_EQ(pinned->get_connectedAnchor().y, 10.0f);
    EXPECT_FLOAT_EQ(pinned->get_anchor().y, last->length) << "at the segment's far end";
    EXPECT_FLOAT_EQ(pinned->get_limits().m_LowerAngle, -1.3f);
    EXPECT_FLOAT_EQ(pinned->get_limits().m_UpperAngle, 1.3f);
    EXPECT_FLOAT_EQ(last->body->get_gravityScale(), -2.0f);

    Ref<RederEngine::Rigidbody2D> carrier = beam->AddComponent<RederEngine::Rigidbody2D>();
    Ref<RederEngine::HingeJoint2D> carried = RopeLinkBuilder::Link(rope->GetLink(0), hook->get_transform(), 1.3f, 1.0f);
    ASSERT_TRUE(RederEngine::Object::OperatorBool(carried));
    EXPECT_TRUE(RederEngine::Object::OperatorEquals(carried->get_connectedBody(), carrier)) << "the body above the target carries it";
    EXPECT_NEAR(carried->get_connectedAnchor().x, 1.0f, 1e-5f);
    EXPECT_NEAR(carried->get_connectedAnchor().y, 0.0f, 1e-5f);

    Ref<Rope> decoration = MakeRope(RopeMode::Decoration, {{0, 0}, {0, -1}});
    for (Ref<RopeLink> segment : {Ref<RopeLink>(), decoration->GetLink(0)})
        EXPECT_FALSE(RederEngine::Object::OperatorBool(RopeLinkBuilder::Link(segment, hook->get_transform(), 1.3f, 1.0f)));
    EXPECT_FALSE(RederEngine::Object::OperatorBool(RopeLinkBuilder::Link(last, nullptr, 1.3f, 1.0f)));
}
} // namespace RopeTests
