#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/elements/PlacedPointElements.h"
#include "game/world/elements/PolygonElement.h"
#include "game/world/elements/tests/OutputTables.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/characters/core/tests/CharacterWorld.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Vector3;

class PlacedElementTest : public CharacterWorldTest
{
protected:

    static Ref<LevelRuntime> MakeSpace(const char* name, Vector3 position, Vector3 scale)
    {
        Ref<LevelRuntime> space = New<GameObject>(Str(name))->AddComponent<LevelRuntime>();
        space->get_transform()->set_position(position);
        space->get_transform()->set_localScale(scale);
        return space;
    }

    static Ref<ObjectOperationsElement> MakeBodyElement(const char* name, Vector3 position)
    {
        Ref<ObjectOperationsElement> element = New<GameObject>(Str(name))->AddComponent<ObjectOperationsElement>();
        element->get_transform()->set_position(position);
        element->Awake();
        return element;
    }
};

void ExpectNear(Vector3 actual, Vector3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST_F(PlacedElementTest, APointKeepsNoZAndRoundTripsThroughAScaledSpace)
{
    Ref<PointElement> point = New<GameObject>(Str("point"))->AddComponent<PointElement>();
    point->set_LocalPoint({1.0f, 2.0f, 3.0f});
    ExpectNear(point->get_LocalPoint(), {1.0f, 2.0f, 0.0f});

    Ref<LevelRuntime> space = MakeSpace("space", {10.0f, -4.0f, 0.0f}, {2.0f, 0.5f, 1.0f});
    point->SetSpacePosition(space, {3.0f, 7.0f, 0.0f});
    EXPECT_NEAR(point->pointX, -3.5f, 1e-5f);
    EXPECT_NEAR(point->pointY, 22.0f, 1e-5f);
    ExpectNear(point->GetSpacePosition(space), {3.0f, 7.0f, 0.0f});
    space->get_transform()->set_rotation(RederEngine::Quaternion::AngleAxis(90.0f, {0.0f, 0.0f, 1.0f}));
    point->SetSpacePosition(space, {3.0f, 7.0f, 0.0f});
    ExpectNear(point->GetSpacePosition(space), {3.0f, 7.0f, 0.0f});
    // Without a space the point is in the element's own transform.
    point->get_transform()->set_position({1.0f, 1.0f, 0.0f});
    EXPECT_NEAR(point->pointX, 5.5f, 1e-5f);
    ExpectNear(point->GetWorldPoint(nullptr), {6.5f, 15.0f, 0.0f});
}

TEST_F(PlacedElementTest, RebasingAPointFromOneSpaceToAnotherKeepsItsWorldPosition)
{
    Ref<RotatedPointElement> point = New<GameObject>(Str("point"))->AddComponent<RotatedPointElement>();
    Ref<LevelRuntime> compound = MakeSpace("compound", {5.0f, 5.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    Ref<LevelRuntime> level = MakeSpace("level", {-2.0f, 1.0f, 0.0f}, {4.0f, 4.0f, 1.0f});
    point->set_LocalPoint({1.0f, -1.0f, 0.0f});
    EXPECT_EQ(point->localRotation.w, 1.0f) << "the rotation starts as identity";

    const Vector3 world = point->GetSpacePosition(compound);
    point->SetSpacePosition(level, world);
    point->SetSpaceRotation(level, point->GetSpaceRotation(compound));
    ExpectNear(point->GetSpacePosition(level), {6.0f, 4.0f, 0.0f});
    EXPECT_NEAR(point->pointX, 2.0f, 1e-5f);
    EXPECT_NEAR(point->pointY, 0.75f, 1e-5f);
    EXPECT_NEAR(point->localRotation.w, 1.0f, 1e-5f);
}

TEST_F(PlacedElementTest, ChangingTheTargetKeepsTheWorldPoseUnlessItIsTheSameTarget)
{
    Ref<AttachedElement> attached = New<GameObject>(Str("attached"))->AddComponent<AttachedElement>();
    Ref<ObjectOperationsElement> first = MakeBodyElement("first", {1.0f, 2.0f, 0.0f});
    Ref<ObjectOperationsElement> second = MakeBodyElement("second", {-3.0f, 0.0f, 0.0f});
    Ref<LevelRuntime> space = MakeSpace("space", {100.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    attached->target = first;
    attached->set_LocalPoint({0.5f, 0.5f, 0.0f});

    attached->SetTarget(space, first);
    EXPECT_EQ(attached->pointX, 0.5f) << "the same target changes nothing, even with a space";

    attached->SetTarget(space, second);
    EXPECT_EQ(attached->get_Target().Get(), second.Get());
    ExpectNear(attached->get_LocalPoint(), {4.5f, 2.5f, 0.0f});
    ExpectNear(attached->GetWorldPoint(space), {1.5f, 2.5f, 0.0f});

    // A destroyed target leaves the space's root, or the element's own transform.
    RederEngine::Object::DestroyImmediate(second->get_gameObject());
    EXPECT_EQ(attached->GetReferenceTransform(space).Get(), space->get_transform().Get());
    EXPECT_EQ(attached->GetReferenceTransform(nullptr).Get(), attached->get_transform().Get());
    EXPECT_EQ(attached->ResolveTarget(space).Get(), space->get_transform().Get());
    attached->target = nullptr;
    EXPECT_THROW(attached->ResolveTarget(nullptr), ThrownException);
}

TEST_F(PlacedElementTest, AttachingToTheParentOfAComponentFindsTheBodyElementAboveIt)
{
    Ref<AttachedElement> attached = New<GameObject>(Str("attached"))->AddComponent<AttachedElement>();
    Ref<ObjectOperationsElement> body = MakeBodyElement("body", {0.0f, 0.0f, 0.0f});
    Ref<GameObject> child = New<GameObject>(Str("child"));
    child->get_transform()->SetParent(body->get_transform());

    attached->AttachToParentOf(child->get_transform());
    EXPECT_EQ(attached->target.Get(), body.Get());
    attached->AttachToParentOf(New<GameObject>(Str("loose"))->get_transform());
    EXPECT_FALSE(attached->target) << "no body element above: cleared";
    attached->target = body;
    attached->AttachToParentOf(nullptr);
    EXPECT_FALSE(attached->target);
}

TEST_F(PlacedElementTest, TheBodyElementKeepsItsOwnTransformAndMovesItOnInputs)
{
    Ref<ObjectOperationsElement> element = MakeBodyElement("crate", {1.0f, 2.0f, 0.0f});
    Ref<RederEngine::Transform> own = element->get_TargetTransform();
    ASSERT_EQ(own.Get(), element->get_transform().Get());
    EXPECT_THROW(element->set_TargetTransform(New<GameObject>(Str("other"))->get_transform()), ThrownException);
    EXPECT_EQ(element->targetTransform.Get(), own.Get());

    element->OnInput(4, Box(2.5f));
    ExpectNear(own->get_localPosition(), {1.0f, 2.0f, 2.5f});

    EXPECT_THROW(element->OnInput(5, Box(1.0f)), ThrownException);
    EXPECT_FALSE(own->get_parent()) << "an invalid cast changes nothing";

    Ref<GameObject> carrier = New<GameObject>(Str("carrier"));
    Ref<RederEngine::Rigidbody2D> carrierBody = carrier->AddComponent<RederEngine::Rigidbody2D>();
    element->OnInput(5, carrier->get_transform());
    EXPECT_EQ(own->get_parent().Get(), carrier->get_transform().Get());
    EXPECT_EQ(element->body.Get(), carrierBody.Get()) << "a body-less element takes its new parent's body";
    EXPECT_EQ(element->GetSlotValue(1).Get(), carrierBody.Get());
    EXPECT_FALSE(element->GetSlotValue(2));

    element->OnInput(3, nullptr);
    EXPECT_FALSE(element->get_gameObject()->get_activeSelf());
    element->OnInput(2, nullptr);
    EXPECT_TRUE(element->get_gameObject()->get_activeSelf());
}

TEST_F(PlacedElementTest, PreparingPublishesTheTransformAndBodyAndWorksWithoutATable)
{
    Ref<ObjectOperationsElement> element = MakeBodyElement("crate", {0.0f, 0.0f, 0.0f});
    Ref<LevelRuntime> level = MakeSpace("level", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    element->Prepare(level);

    Ref<ObjectOperationsElement> first = MakeBodyElement("first", {0.0f, 0.0f, 0.0f});
    Ref<ObjectOperationsElement> second = MakeBodyElement("second", {0.0f, 0.0f, 0.0f});
    element->outputs = GameTests::OutputTableTo({{first, 3}, {second, 3}}); // deactivate both
    element->Prepare(level);
    EXPECT_FALSE(first->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(second->get_gameObject()->get_activeSelf());
    EXPECT_EQ(element->DisplayName()->ToUtf8(), "body");
}

TEST_F(PlacedElementTest, ReparentingKeepsThePoseAndAssigningMovesWithTheParent)
{
    Ref<ParentedElement> element = New<GameObject>(Str("parented"))->AddComponent<ParentedElement>();
    Ref<LevelRuntime> space = MakeSpace("space", {0.0f, 10.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    Ref<GameObject> first = New<GameObject>(Str("first"));
    first->get_transform()->set_position({2.0f, 0.0f, 0.0f});
    Ref<GameObject> second = New<GameObject>(Str("second"));
    second->get_transform()->set_position({-1.0f, 3.0f, 0.0f});
    element->set_LocalPoint({1.0f, 1.0f, 0.0f});
    element->parent = first->get_transform();

    element->SetParent(space, first->get_transform());
    EXPECT_EQ(element->pointX, 1.0f) << "the same parent changes nothing";
    element->SetParent(space, second->get_transform());
    ExpectNear(element->get_LocalPoint(), {4.0f, -2.0f, 0.0f});
    ExpectNear(element->GetWorldPoint(space), {3.0f, 1.0f, 0.0f});

    element->AssignParent(first->get_transform());
    ExpectNear(element->GetWorldPoint(space), {6.0f, -2.0f, 0.0f});

    RederEngine::Object::DestroyImmediate(first);
    EXPECT_TRUE(element->get_Parent().Get() != nullptr) << "the destroyed reference is still answered";
    EXPECT_EQ(element->ResolveParent(space).Get(), space->get_transform().Get());
    EXPECT_EQ(element->GetReferenceTransform(nullptr).Get(), element->get_transform().Get());
    EXPECT_THROW(element->ResolveParent(nullptr), ThrownException);
    const float x = element->pointX;
    element->SetParent(space, nullptr);
    EXPECT_EQ(element->pointX, x) << "null equals the destroyed parent";
}

TEST_F(PlacedElementTest, APolygonBuildsItsColliderAtItsPointAndOutlinesOnlyFromThreeCorners)
{
    Ref<PolygonElement> polygon = New<GameObject>(Str("polygon"))->AddComponent<PolygonElement>();
    polygon->set_LocalPoint({1.0f, 2.0f, 0.0f});
    polygon->get_transform()->set_position({0.0f, 0.0f, 5.0f});
    polygon->points = System::Array<RederEngine::Vector2>::New(2);
    (*polygon->points)[1] = {1.0f, 0.0f};
    EXPECT_FALSE(polygon->GetOutlineLines()) << "two corners draw nothing";

    Ref<GameObject> holder = New<GameObject>(Str("holder"));
    Ref<RederEngine::PolygonCollider2D> collider = polygon->CreatePolygonCollider(holder->get_transform(), 12, true);
    EXPECT_EQ(collider->get_points()->get_Length(), 2);
    EXPECT_EQ(collider->get_gameObject()->get_layer(), 12);
    EXPECT_TRUE(collider->get_isTrigger());
    EXPECT_EQ(collider->get_transform()->get_parent().Get(), holder->get_transform().Get());
    ExpectNear(collider->get_transform()->get_localPosition(), {1.0f, 2.0f, 0.0f});

    polygon->points = System::Array<RederEngine::Vector2>::New(3);
    (*polygon->points)[0] = {0.0f, 0.0f};
    (*polygon->points)[1] = {1.0f, 0.0f};
    (*polygon->points)[2] = {0.0f, 1.0f};
    Ref<System::Array<Vector3>> lines = polygon->GetOutlineLines();
    ASSERT_EQ(lines->get_Length(), 6);
    const Vector3 expected[] = {{1, 2, 0}, {1, 3, 0}, {2, 2, 0}, {1, 2, 0}, {1, 3, 0}, {2, 2, 0}};
    for (int32_t i = 0; i < 6; ++i)
        ExpectNear((*lines)[i], expected[i]);
    polygon->DrawOutlineGizmo();
}

TEST_F(PlacedElementTest, TheCatalogueNamesPlacedClassesAndEveryConstructorSetsTheWidth)
{
    Ref<ElementMenuAttribute> hinge = ElementMenuAttribute::ForClass(Str("HingeElement"));
    ASSERT_TRUE(hinge);
    EXPECT_EQ(hinge->path->ToUtf8(), "physics/hinge");
    EXPECT_EQ(ElementMenuAttribute::ForClass(Str("SmoothVector3Element"))->path->ToUtf8(), "logic/smooth vector3");
    EXPECT_FALSE(ElementMenuAttribute::ForClass(Str("PointElement")));
    EXPECT_TRUE(ElementMenuAttribute::ForClass(Str("FloatConditionElement"))->description->ToUtf8().rfind("Input fires only the first output", 0) == 0);

    Ref<ElementMenuAttribute> ordered = New<ElementMenuAttribute>(Str("logic/x"), true, false, true, -5);
    Ref<ElementMenuAttribute> described = New<ElementMenuAttribute>(Str("logic/y"), false, true, false, Str("0: in"), 20, true);
    EXPECT_EQ(ordered->order, -5);
    EXPECT_FALSE(ordered->flagD);
    EXPECT_FALSE(ordered->description);
    EXPECT_EQ(described->description->ToUtf8(), "0: in");
    EXPECT_TRUE(described->flagD);
    for (const Ref<ElementMenuAttribute>& attribute : {hinge, ordered, described})
        EXPECT_EQ(attribute->editorWidth, 250);
    EXPECT_EQ(hinge->order, 0);
}

TEST_F(PlacedElementTest, LogicElementsCarryTheirTooltipsWithTheirLineBreaks)
{
    struct Case
    {
        const char* className;
        const char* description;
    };
    for (const Case& c : {Case{"DelayElement", "UnscaledUpdate mode overrides NormalUpdate as true"},
                          Case{"MultiDelayElement", "UnscaledUpdate mode overrides NormalUpdate as true"},
                          Case{"RandomGeneratorElement", "4th input generates only integers.\nInteger mode generates in range of [min, max)."},
                          Case{"ControllableConnectionElement",
                               "Input triggers only first output if state is enabled.\r\nSwitch triggers first output if enabled and triggers second output if disabled."},
                          Case{"FloatOperationsElement", "second input does not trigger output"}})
    {
        Ref<ElementMenuAttribute> entry = ElementMenuAttribute::ForClass(Str(c.className));
        ASSERT_TRUE(entry && entry->description) << c.className;
        EXPECT_EQ(entry->description->ToUtf8(), c.description);
    }
}
} // namespace CharacterTests
