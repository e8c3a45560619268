#include <cmath>
#include <vector>
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/Transform.h"
#include "engine/physics2d/PhysicsQuery2D.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "engine/physics2d/tests/Physics2DFixture.h"

namespace
{
class PhysicsQuery2DTest : public Physics2DTest
{
protected:
    PhysicsSceneHandle2D Handle() { return Manager().GetDefaultPhysicsScene(); }
    GameObject& BoxAt(const char* name, float x, float y, float z = 0.0f, float size = 1.0f)
    {
        GameObject& box = MakeBox(name, Vector2f(x, y), Vector2f(size, size), -1);
        box.GetTransform()->SetPosition(Vector3f(x, y, z));
        return box;
    }
    static InstanceID ColliderID(GameObject& box) { return BoxOf(box).GetInstanceID(); }
    ContactFilter m_NoFilter;
};

TEST_F(PhysicsQuery2DTest, RaysReportDistanceFractionAndOrder)
{
    GameObject& box = BoxAt("Box", 7.5f, 0.0f);
    RaycastHit2D hit = PhysicsQuery2D::Raycast_Binding(Handle(), Vector2f(0, 0), Vector2f(2, 0), INFINITY, m_NoFilter);
    EXPECT_EQ(hit.collider, ColliderID(box));
    EXPECT_NEAR(hit.distance, 7.0f, 1e-3f);
    EXPECT_NEAR(hit.fraction, 7.0f, 1e-2f); // the distance, for an endless ray
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);

    hit = PhysicsQuery2D::Raycast_Binding(Handle(), Vector2f(0, 0), Vector2f(1, 0), 14.0f, m_NoFilter);
    EXPECT_NEAR(hit.fraction, 0.5f, 1e-4f);
    hit = PhysicsQuery2D::Raycast_Binding(Handle(), Vector2f(0, 0), Vector2f(1, 0), 5.0f, m_NoFilter);
    EXPECT_EQ(hit.collider, 0);

    // Five boxes along the ray, room for two: the two nearest.
    for (int32_t i = 1; i <= 4; ++i)
        BoxAt("More", 7.5f + 2.0f * float(i), 0.0f);
    RaycastHit2D hits[2];
    ASSERT_EQ(PhysicsQuery2D::RaycastNonAlloc_Binding(Handle(), Vector2f(0, 0), Vector2f(1, 0), 100.0f, m_NoFilter, hits, 2), 2);
    EXPECT_NEAR(hits[0].distance, 7.0f, 1e-3f);
    EXPECT_NEAR(hits[1].distance, 9.0f, 1e-3f);
    EXPECT_EQ(PhysicsQuery2D::RaycastNonAlloc_Binding(Handle(), Vector2f(0, 0), Vector2f(1, 0), 100.0f, m_NoFilter, hits, 0), 0);
    EXPECT_EQ(PhysicsQuery2D::RaycastNonAlloc_Binding(12345, Vector2f(0, 0), Vector2f(1, 0), 100.0f, m_NoFilter, hits, 2), 0);
}

TEST_F(PhysicsQuery2DTest, RaysStartingInsideAColliderFollowTheSetting)
{
    GameObject& box = BoxAt("Box", 0.0f, 0.0f, 0.0f, 2.0f);
    RaycastHit2D hit = PhysicsQuery2D::Raycast_Binding(Handle(), Vector2f(0, 0), Vector2f(0, 1), 5.0f, m_NoFilter);
    EXPECT_EQ(hit.collider, ColliderID(box));
    EXPECT_EQ(hit.fraction, 0.0f);
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_EQ(hit.normal, Vector2f(0.0f, -1.0f));

    Settings().SetQueriesStartInColliders(false);
    hit = PhysicsQuery2D::Raycast_Binding(Handle(), Vector2f(0, 0), Vector2f(0, 1), 5.0f, m_NoFilter);
    EXPECT_EQ(hit.collider, 0); // leaving through the far side is no hit either
}

TEST_F(PhysicsQuery2DTest, OnePolygonColliderGivesOneHit)
{
    GameObject& object = MakeObject("L", {"Transform"});
    core::string error;
    PolygonCollider2D& polygon = *static_cast<PolygonCollider2D*>(AddComponent(object, TypeOf<PolygonCollider2D>(), nullptr, error));
    std::vector<Vector2f> points = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
    polygon.SetPoints(points.data(), points.size());
    ASSERT_GT(polygon.GetShapes().size(), 1u);
    RaycastHit2D hits[4];
    // Along y = 0.5 the ray crosses every piece of the L.
    ASSERT_EQ(PhysicsQuery2D::RaycastNonAlloc_Binding(Handle(), Vector2f(-2, 0.5f), Vector2f(1, 0), 10.0f, m_NoFilter, hits, 4), 1);
    EXPECT_NEAR(hits[0].distance, 2.0f, 1e-3f);
}

TEST_F(PhysicsQuery2DTest, FiltersSelectTriggersLayersDepthsAndNormals)
{
    GameObject& trigger = BoxAt("Trigger", 3.0f, 0.0f);
    BoxOf(trigger).SetIsTrigger(true);
    GameObject& solid = BoxAt("Solid", 6.0f, 0.0f, 5.0f);

    struct TriggerCase
    {
        bool filter, setting, hitsTrigger;
    };
    for (const TriggerCase& c : {TriggerCase{true, true, true}, TriggerCase{true, false, false}, TriggerCase{false, true, false}})
    {
        ContactFilter filter;
        filter.m_UseTriggers = c.filter;
        Settings().SetQueriesHitTriggers(c.setting);
        RaycastHit2D hit = PhysicsQuery2D::Raycast_Binding(Handle(), Vector2f(0, 0), Vector2f(1, 0), 20.0f, filter);
        EXPECT_EQ(hit.collider, c.hitsTrigger ? ColliderID(trigger) : ColliderID(solid));
    }

    ContactFilter depth;
    depth.m_UseDepth = 1;
    depth.m_MinDepth = INFINITY; // sanitised and swapped: every depth
    depth.m_MaxDepth = -INFINITY;
    EXPECT_EQ(PhysicsQuery2D::Raycast_Binding(Handle(), Vector2f(0, 0), Vector2f(1, 0), 20.0f, depth).collider, ColliderID(solid));
    depth.m_UseOutsideDepth = 1;
    EXPECT_EQ(PhysicsQuery2D::Raycast_Binding(Handle(), Vector2f(0, 0), Vector2f(1, 0), 20.0f, depth).collider, 0);

    ContactFilter layers;
    layers.m_UseLayerMask = 1;
    layers.m_LayerMask = ~1;
    EXPECT_EQ(PhysicsQuery2D::Raycast_Binding(Handle(), Vector2f(0, 0), Vector2f(1, 0), 20.0f, layers).collider, 0);

    // The ray meets the solid box's face whose normal points at 180 degrees.
    struct AngleCase
    {
        float low, high;
        bool outside, hits;
    };
    const AngleCase angles[] = {
        {0.0f, 360.0f, false, true}, {170.0f, 190.0f, false, true}, {190.0f, 170.0f, false, true},
        {350.0f, 10.0f, false, true}, // becomes [10, 350]
        {350.0f, 10.0f, true, false}, {-5.0f, 90.0f, false, false}, {NAN, NAN, false, true},
    };
    for (const AngleCase& c : angles)
    {
        ContactFilter normal;
        normal.m_UseNormalAngle = 1;
        normal.m_UseOutsideNormalAngle = c.outside;
        normal.m_MinNormalAngle = c.low;
        normal.m_MaxNormalAngle = c.high;
        SCOPED_TRACE(testing::Message() << c.low << " .. " << c.high << (c.outside ? " outside" : ""));
        RaycastHit2D hit = PhysicsQuery2D::Raycast_Binding(Handle(), Vector2f(0, 0), Vector2f(1, 0), 20.0f, normal);
        EXPECT_EQ(hit.collider, c.hits ? ColliderID(solid) : 0);
    }
}

TEST_F(PhysicsQuery2DTest, OverlapsAreOrderedByDepth)
{
    GameObject& far = BoxAt("Three", 0.0f, 0.0f, 3.0f);
    GameObject& near = BoxAt("One", 0.1f, 0.0f, 1.0f);
    GameObject& middle = BoxAt("Two", 0.2f, 0.0f, 2.0f);
    dynamic_array<Collider2D*> found(kMemTempAlloc);
    PhysicsQuery2D::OverlapPointAll_Binding(Handle(), Vector2f(0.1f, 0.0f), m_NoFilter, found);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], &BoxOf(near));
    EXPECT_EQ(found[1], &BoxOf(middle));
    EXPECT_EQ(found[2], &BoxOf(far));

    EXPECT_EQ(PhysicsQuery2D::OverlapCircle_Binding(Handle(), Vector2f(0.1f, 0.0f), 0.0f, m_NoFilter),
              PhysicsQuery2D::OverlapPoint_Binding(Handle(), Vector2f(0.1f, 0.0f), m_NoFilter));
    EXPECT_EQ(PhysicsQuery2D::OverlapPoint_Binding(Handle(), Vector2f(0.0f, 0.9f), m_NoFilter), nullptr);
    // A circle reaches the box a point just misses.
    EXPECT_EQ(PhysicsQuery2D::OverlapCircle_Binding(Handle(), Vector2f(0.0f, 0.9f), 0.5f, m_NoFilter), &BoxOf(near));
    PhysicsQuery2D::OverlapCircleAll_Binding(Handle(), Vector2f(0.0f, 0.9f), 0.5f, m_NoFilter, found);
    EXPECT_EQ(found.size(), 3u);
}

TEST_F(PhysicsQuery2DTest, CircleCastsMeetTheNearestSurface)
{
    GameObject& box = BoxAt("Box", 5.0f, 0.0f, 0.0f, 2.0f);
    RaycastHit2D hit = PhysicsQuery2D::CircleCast_Binding(Handle(), Vector2f(0, 0), 0.5f, Vector2f(1, 0), 10.0f, m_NoFilter);
    EXPECT_EQ(hit.collider, ColliderID(box));
    EXPECT_NEAR(hit.centroid.x, 3.5f, 0.02f);
    EXPECT_NEAR(hit.distance, 3.5f, 0.02f);
    EXPECT_NEAR(hit.fraction, 0.35f, 0.002f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 4.0f, 0.02f);

    EXPECT_EQ(PhysicsQuery2D::CircleCast_Binding(Handle(), Vector2f(0, 0), 0.0001f, Vector2f(1, 0), 10.0f, m_NoFilter).collider, 0);
    EXPECT_EQ(PhysicsQuery2D::CircleCast_Binding(Handle(), Vector2f(0, 0), 0.00011f, Vector2f(1, 0), 10.0f, m_NoFilter).collider, ColliderID(box));
    EXPECT_EQ(PhysicsQuery2D::CircleCast_Binding(Handle(), Vector2f(0, 0), 0.5f, Vector2f(-1, 0), 10.0f, m_NoFilter).collider, 0);
}

TEST_F(PhysicsQuery2DTest, CircleCastsStartingInsideAColliderFollowTheSetting)
{
    // A 4 x 4 box at the origin; casts along +x, radius 0.5.
    GameObject& box = BoxAt("Box", 0.0f, 0.0f, 0.0f, 4.0f);
    struct Case
    {
        const char* start;
        Vector2f origin;
        bool startIn;
        bool hit;
        float fraction;
        Vector2f normal; // of the contact at the start: from the box towards the circle
    };
    const Case cases[] = {
        {"fully inside", Vector2f(0, 0.5f), true, true, 0.0f, Vector2f(0, 1)},
        {"fully inside", Vector2f(0, 0.5f), false, false, 0.0f, Vector2f()},
        {"partly inside", Vector2f(2.2f, 0), true, true, 0.0f, Vector2f(1, 0)},
        {"partly inside", Vector2f(2.2f, 0), false, false, 0.0f, Vector2f()},
        {"outside", Vector2f(-5, 0), true, true, 0.25f, Vector2f(-1, 0)},
        {"outside", Vector2f(-5, 0), false, true, 0.25f, Vector2f(-1, 0)},
    };
    for (const Case& c : cases)
    {
        Settings().SetQueriesStartInColliders(c.startIn);
        const RaycastHit2D hit = PhysicsQuery2D::CircleCast_Binding(Handle(), c.origin, 0.5f, Vector2f(1, 0), 10.0f, m_NoFilter);
        SCOPED_TRACE(std::string(c.start) + (c.startIn ? ", start-in on" : ", start-in off"));
        EXPECT_EQ(hit.collider, c.hit ? ColliderID(box) : 0);
        if (!c.hit)
            continue;
        EXPECT_NEAR(hit.fraction, c.fraction, 1e-3f);
        EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4f);
        if (c.fraction == 0.0f)
        {
            EXPECT_EQ(hit.distance, 0.0f);
            EXPECT_EQ(hit.centroid, c.origin);
        }
        else
            EXPECT_NEAR(hit.distance, 2.5f, 0.01f);   // the polygon skin
    }
}

TEST_F(PhysicsQuery2DTest, RayIntersectionPicksCollidersAtTheirDepth)
{
    GameObject& back = BoxAt("Back", 0.0f, 0.0f, 10.0f, 4.0f);
    GameObject& front = BoxAt("Front", 1.0f, 0.0f, 5.0f, 1.0f);
    RaycastHit2D hits[4];
    // Straight down the z axis from in front of both.
    int32_t count = PhysicsQuery2D::GetRayIntersectionNonAlloc_Binding(Handle(), Vector3f(1, 0, -10), Vector3f(0, 0, 1), INFINITY, -1, hits, 4);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(hits[0].collider, ColliderID(front));
    EXPECT_NEAR(hits[0].distance, 15.0f, 1e-3f);
    EXPECT_EQ(hits[1].collider, ColliderID(back));
    // From behind, the far side comes first.
    count = PhysicsQuery2D::GetRayIntersectionNonAlloc_Binding(Handle(), Vector3f(1, 0, 20), Vector3f(0, 0, -1), 100.0f, -1, hits, 4);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(hits[0].collider, ColliderID(back));
    EXPECT_NEAR(hits[0].fraction, 0.1f, 1e-4f);
    // A slanted ray reaches the back plane beside the front box.
    count = PhysicsQuery2D::GetRayIntersectionNonAlloc_Binding(Handle(), Vector3f(1, 0, 0), Vector3f(-0.2f, 0, 1), 50.0f, -1, hits, 4);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(hits[0].collider, ColliderID(back));
    RaycastHit2D picked;
    ASSERT_TRUE(Manager().GetRayIntersection(Handle(), Ray(Vector3f(1, 0, -10), Vector3f(0, 0, 1)), -1, picked, INFINITY));
    EXPECT_EQ(Manager().GetCollisionGameObject(picked), &front);
    // Along the plane: nothing.
    EXPECT_EQ(PhysicsQuery2D::GetRayIntersectionNonAlloc_Binding(Handle(), Vector3f(-5, 0, 5), Vector3f(1, 0, 0), 50.0f, -1, hits, 4), 0);
}

TEST_F(PhysicsQuery2DTest, AColliderMovedThroughItsParentIsFoundWhereItNowIs)
{
    GameObject& parent = MakeObject("Panel", {"Transform"});
    GameObject& child = BoxAt("Button", 0.0f, 0.0f);
    child.GetTransform()->SetParent(parent.GetTransform());
    Step();
    ASSERT_EQ(PhysicsQuery2D::OverlapPoint_Binding(Handle(), Vector2f(0.0f, 0.0f), m_NoFilter), &BoxOf(child));

    parent.GetTransform()->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    Step();
    EXPECT_EQ(PhysicsQuery2D::OverlapPoint_Binding(Handle(), Vector2f(5.0f, 0.0f), m_NoFilter), &BoxOf(child));
    EXPECT_EQ(PhysicsQuery2D::OverlapPoint_Binding(Handle(), Vector2f(0.0f, 0.0f), m_NoFilter), nullptr);

    // Without a step the query syncs moved transforms itself while auto-sync is on.
    parent.GetTransform()->SetPosition(Vector3f(-5.0f, 0.0f, 0.0f));
    Manager().SetAutoSyncTransforms(true);
    EXPECT_EQ(PhysicsQuery2D::OverlapPoint_Binding(Handle(), Vector2f(-5.0f, 0.0f), m_NoFilter), &BoxOf(child));
}
} // namespace
