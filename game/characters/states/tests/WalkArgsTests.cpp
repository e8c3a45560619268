// Walk requests: where each kind's point lies as its target moves or goes away.
#include <gtest/gtest.h>
#include <cmath>
#include "api/core/GameObject.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/characters/states/WalkArgs.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Vector2;

testing::AssertionResult IsAt(Vector2 actual, float x, float y)
{
    if (actual.x == x && actual.y == y)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "at (" << actual.x << ", " << actual.y << "), expected (" << x << ", " << y << ")";
}

class WalkArgsTest : public CharacterWorldTest
{
protected:
    Ref<RederEngine::Rigidbody2D> BodyAt(float x, float y)
    {
        Ref<GameObject> object = New<GameObject>(Str("platform"));
        object->get_transform()->set_position({x, y, 0.0f});
        Ref<RederEngine::Rigidbody2D> body = object->AddComponent<RederEngine::Rigidbody2D>();
        body->set_centerOfMass({0.5f, 0.25f});
        return body;
    }
};

TEST_F(WalkArgsTest, APointOnABodyRidesWithItAndFallsBackWhenItsTransformIsGone)
{
    Ref<RederEngine::Rigidbody2D> body = BodyAt(2.0f, 1.0f);
    WalkArgs args = WalkArgs::Create(false, WalkArgs::kPointOnBody, body, nullptr, 3.0f, 1.5f);
    EXPECT_TRUE(IsAt(args.point, 1.0f, 0.5f)) << "stored in the body's own space";
    EXPECT_EQ(args.get_Transform().Get(), body->get_transform().Get());

    body->get_transform()->set_position({5.0f, -1.0f, 0.0f});
    EXPECT_TRUE(IsAt(args.get_WorldPoint(), 6.0f, -0.5f)) << "the moved point";

    RederEngine::Object::DestroyImmediate(body->get_gameObject());
    EXPECT_TRUE(IsAt(args.get_WorldPoint(), 1.0f, 0.5f)) << "the stored point without a live transform";
}

TEST_F(WalkArgsTest, EachKindReportsItsOwnPoint)
{
    Ref<RederEngine::Rigidbody2D> body = BodyAt(2.0f, 1.0f);
    WalkArgs follow = WalkArgs::Create(true, WalkArgs::kFollowBody, body, body->get_gameObject(), 9.0f, 9.0f);
    follow.linkIndex = 4;
    const Vector2 centre = body->get_worldCenterOfMass();
    EXPECT_TRUE(IsAt(follow.get_WorldPoint(), centre.x, centre.y)) << "the body's centre of mass, not the point";
    EXPECT_EQ(follow.get_Target().Get(), body.Get());
    EXPECT_TRUE(follow.flag);

    struct Case
    {
        int32_t kind;
        const char* meaning;
    };
    for (const Case& c : {Case{WalkArgs::kWalkToPoint, "walk to a point"}, Case{WalkArgs::kDirect, "the point used directly"},
                          Case{WalkArgs::kQuickDown, "a quick swipe"}, Case{7, "another controller's kind"}})
    {
        WalkArgs args = WalkArgs::Create(false, c.kind, body, nullptr, -0.5f, 3.0f);
        EXPECT_TRUE(IsAt(args.get_WorldPoint(), -0.5f, 3.0f)) << c.meaning;
    }

    WalkArgs none{};
    none.set_x(std::nanf(""));
    none.set_y(2.0f);
    none.kind = WalkArgs::kWalkToPoint;
    EXPECT_TRUE(std::isnan(none.get_WorldPoint().x)) << "no target";
    EXPECT_EQ(none.get_WorldPoint().y, 2.0f);

    RederEngine::Object::DestroyImmediate(body->get_gameObject());
    EXPECT_TRUE(std::isnan(follow.get_WorldPoint().x)) << "a body that is gone gives no target";
}
} // namespace CharacterTests
