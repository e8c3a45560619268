#include <cmath>
#include <vector>
#include "engine/core/geometry/Polygon2D.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/Transform.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/ColliderTilingHooks.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "engine/physics2d/solver/PhysicsWorld.h"
#include "engine/physics2d/solver/PolygonShape.h"
#include "engine/physics2d/tests/Physics2DFixture.h"
#include "engine/physics2d/tests/StoredData2D.h"

namespace
{
struct CircleVersion1
{
    Vector2f m_Center{1.0f, 2.0f};
    float m_Radius = 2.0f;
    static const char* GetTypeString() { return "CircleCollider2D"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Center, "m_Center");
    }
};

template<class Kind>
Kind& AddCollider(GameObject& gameObject)
{
    core::string error;
    return *static_cast<Kind*>(AddComponent(gameObject, TypeOf<Kind>(), nullptr, error));
}

using PathPoints = std::vector<Vector2f>;

void SetPathPoints(PolygonCollider2D& polygon, int32_t index, const PathPoints& points)
{
    polygon.SetPath(index, points.data(), points.size());
}

PathPoints SquarePath(float x0, float y0, float side)
{
    return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
}
} // namespace

TEST_F(Physics2DTest, CircleRadiusFollowsTheLargestScaleAndIgnoresTinyChanges)
{
    GameObject& object = MakeObject("Circle", {"Transform"});
    object.GetTransform()->SetLocalScale(Vector3f(2.0f, -3.0f, 1.0f));
    CircleCollider2D& circle = AddCollider<CircleCollider2D>(object);
    ASSERT_EQ(circle.GetShapes().size(), 1u);
    EXPECT_FLOAT_EQ(circle.GetShapes()[0]->shape->radius, 1.5f); // 3 x 0.5: the magnitude of -3

    const p2ShapeAttachment* before = circle.GetShapes()[0];
    circle.SetRadius(0.5000005f);
    EXPECT_EQ(circle.GetShapes()[0], before);
    EXPECT_EQ(circle.GetRadius(), 0.5f);

    circle.SetRadius(0.0f);
    EXPECT_EQ(circle.GetRadius(), 0.0001f);
    circle.SetRadius(NAN);
    EXPECT_EQ(circle.GetRadius(), 0.0001f);
    circle.SetRadius(5e6f);
    EXPECT_EQ(circle.GetRadius(), 1000000.0f);
    EXPECT_EQ(circle.GetCompositeCapability(), 0);
}

TEST_F(Physics2DTest, CircleOfVersion1ReadsItsCentreAsTheOffset)
{
    GameObject& object = MakeObject("Circle", {"Transform"});
    CircleCollider2D& circle = AddCollider<CircleCollider2D>(object);
    CircleVersion1 stored;
    ReadOlderLayout(circle, stored);
    EXPECT_EQ(circle.GetOffset(), Vector2f(1.0f, 2.0f));
    EXPECT_EQ(circle.GetRadius(), 2.0f);

    stored.m_Center = Vector2f(INFINITY, 1.0f);
    ReadOlderLayout(circle, stored);
    EXPECT_EQ(circle.GetOffset(), Vector2f(0.0f, 0.0f));
}

TEST_F(Physics2DTest, PolygonPathsBecomeConvexShapes)
{
    struct Case
    {
        const char* name;
        std::vector<PathPoints> paths;
        size_t minShapes, maxShapes;
    };
    const Case cases[] = {
        {"square", {SquarePath(0.0f, 0.0f, 1.0f)}, 1, 1},
        {"L", {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}}, 2, 4},
        {"all within the weld distance", {{{0, 0}, {0.001f, 0}, {0.002f, 0.001f}, {0.001f, 0.002f}}}, 0, 0},
        {"too few points", {{{0, 0}, {1, 0}}}, 0, 0},
        {"far point drops its path", {{{0, 0}, {2000000.0f, 0}, {0, 1}}}, 0, 0},
        {"far point drops only its own path", {SquarePath(0.0f, 0.0f, 1.0f), {{5, 5}, {2000000.0f, 5}, {5, 6}}}, 1, 1},
        {"nine-sided circle", {{}}, 2, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& object = MakeObject(c.name, {"Transform"});
        PolygonCollider2D& polygon = AddCollider<PolygonCollider2D>(object);
        std::vector<PathPoints> paths = c.paths;
        if (paths[0].empty())
            for (int32_t i = 0; i < 9; ++i)
                paths[0].push_back(Vector2f(std::cos(float(i) * 0.6981317f), std::sin(float(i) * 0.6981317f)));
        polygon.SetPathCount(int32_t(paths.size()));
        for (size_t i = 0; i < paths.size(); ++i)
            SetPathPoints(polygon, int32_t(i), paths[i]);
        EXPECT_GE(polygon.GetShapes().size(), c.minShapes);
        EXPECT_LE(polygon.GetShapes().size(), c.maxShapes);
        for (p2ShapeAttachment* attachment : polygon.GetShapes())
            EXPECT_LE(static_cast<const p2PolygonShape*>(attachment->shape)->count, 8);
        if (c.maxShapes == 0)
        {
            EXPECT_TRUE(polygon.GetEnabled());
        }
    }
}

TEST_F(Physics2DTest, OverlappingPolygonPathsLeaveAHoleUnlessTiled)
{
    GameObject& object = MakeObject("Polygon", {"Transform"});
    PolygonCollider2D& polygon = AddCollider<PolygonCollider2D>(object);
    polygon.SetPathCount(2);
    SetPathPoints(polygon, 0, SquarePath(0.0f, 0.0f, 2.0f));
    SetPathPoints(polygon, 1, SquarePath(1.0f, 1.0f, 2.0f));
    EXPECT_TRUE(polygon.OverlapPoint(Vector2f(0.5f, 0.5f)));
    EXPECT_FALSE(polygon.OverlapPoint(Vector2f(1.5f, 1.5f))); // the overlap, wound twice
    EXPECT_TRUE(polygon.OverlapPoint(Vector2f(2.5f, 2.5f)));

    SpriteTilingProperty tiled;
    tiled.drawMode = 2;
    tiled.oldSize = tiled.newSize = Vector2f(3.0f, 3.0f);
    polygon.SetAutoTiling(true);
    polygon.OnTilingPropertyChange(&tiled);
    EXPECT_TRUE(polygon.OverlapPoint(Vector2f(1.5f, 1.5f)));
    EXPECT_TRUE(polygon.OverlapPoint(Vector2f(0.5f, 0.5f)));
    EXPECT_FALSE(polygon.OverlapPoint(Vector2f(2.5f, 0.5f)));

    // The sprite grows to twice its width: the outline follows.
    tiled.newSize = Vector2f(6.0f, 3.0f);
    polygon.OnTilingPropertyChange(&tiled);
    EXPECT_TRUE(polygon.OverlapPoint(Vector2f(5.5f, 2.5f)));
}

TEST_F(Physics2DTest, PolygonPathEditsRefuseBadInput)
{
    GameObject& object = MakeObject("Polygon", {"Transform"});
    PolygonCollider2D& polygon = AddCollider<PolygonCollider2D>(object);
    polygon.SetPathCount(0);   // drop the pentagon the smart reset made
    EXPECT_TRUE(polygon.GetPoints().empty());
    SetPathPoints(polygon, 0, SquarePath(0.0f, 0.0f, 1.0f)); // the first path of an empty list
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    ASSERT_EQ(polygon.GetShapes().size(), 1u);
    // The collider's paths are its polygon's: each under the path list's label.
    EXPECT_EQ(polygon.GetPath(0).get_memory_label().identifier, kMemPhysics2D.identifier);

    LogCapture log;
    SetPathPoints(polygon, 1, SquarePath(5.0f, 5.0f, 1.0f));
    SetPathPoints(polygon, -1, SquarePath(5.0f, 5.0f, 1.0f));
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.HasMessage("Failed setting path. Index is out of bounds."));
    EXPECT_EQ(polygon.GetPathCount(), 1u);
    polygon.SetPoints(nullptr, 0);
    EXPECT_EQ(polygon.GetPoints().size(), 4u);

    PathPoints broken = {{0, 0}, {NAN, 1}, {1, INFINITY}};
    polygon.SetPoints(broken.data(), broken.size());
    for (const Vector2f& point : polygon.GetPoints())
        EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y));
    EXPECT_TRUE(polygon.GetShapes().empty()); // (0, 0) twice: too few points remain
}

TEST_F(Physics2DTest, PolygonPathsSurviveTheStoredForm)
{
    GameObject& object = MakeObject("Polygon", {"Transform"});
    PolygonCollider2D& polygon = AddCollider<PolygonCollider2D>(object);
    polygon.SetPathCount(2);
    SetPathPoints(polygon, 0, SquarePath(0.0f, 0.0f, 1.0f));
    SetPathPoints(polygon, 1, {{3, 3}, {4, 3}, {3, 4}});
    polygon.SetAutoTiling(true);
    dynamic_array<uint8_t> bytes = WriteStoredObject(polygon);

    GameObject& other = MakeObject("Copy", {"Transform"});
    PolygonCollider2D& copy = AddCollider<PolygonCollider2D>(other);
    ReadStoredObject(copy, bytes);
    ASSERT_EQ(copy.GetPathCount(), 2u);
    EXPECT_EQ(copy.GetPath(1).size(), 3u);
    EXPECT_EQ(copy.GetPath(1)[2], Vector2f(3.0f, 4.0f));
    EXPECT_TRUE(copy.GetAutoTiling());

    // A truncated stream reads as fewer paths, never a crash.
    bytes.resize_uninitialized(bytes.size() - 20);
    LogCapture log;
    ReadStoredObject(copy, bytes);
    EXPECT_GE(log.Count(), 1u);
    EXPECT_LE(copy.GetPathCount(), 2u);
    // The record named the original's game object as its owner: hand the copy back to its own.
    copy.SetGameObjectInternal(&other);
}

TEST(PolygonAcceptance, RejectsWhatTheSolverCannotHold)
{
    const float weld = 6.25e-6f;
    const Vector2f square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Vector2f collinear[] = {{0, 0}, {1, 0}, {2, 0}};
    const Vector2f sliver[] = {{0, 0}, {1, 0}, {0.5f, 0.0000001f}};
    const Vector2f welded[] = {{0, 0}, {0.001f, 0}, {0, 0.001f}};
    Vector2f nine[9];
    for (int32_t i = 0; i < 9; ++i)
        nine[i] = Vector2f(std::cos(float(i) * 0.6981317f), std::sin(float(i) * 0.6981317f));
    EXPECT_TRUE(PolygonCollider2D::IsValidConvexPolygon(square, 4, weld));
    EXPECT_FALSE(PolygonCollider2D::IsValidConvexPolygon(collinear, 3, weld));
    EXPECT_FALSE(PolygonCollider2D::IsValidConvexPolygon(sliver, 3, weld));
    EXPECT_FALSE(PolygonCollider2D::IsValidConvexPolygon(welded, 3, weld));
    EXPECT_FALSE(PolygonCollider2D::IsValidConvexPolygon(nine, 9, weld));
    EXPECT_TRUE(PolygonCollider2D::IsValidConvexPolygon(nine, 8, weld)); // eight corners fit
}

// Every crossing of an outline costs the tessellation time and memory: 20,000 scattered points
// cross millions of times and once took minutes and gigabytes. An outline that crosses itself a
// few times still makes its shapes.
TEST_F(Physics2DTest, PathsThatCrossTooOftenAreRefusedWithAnError)
{
    GameObject& object = MakeObject("Star", {"Transform"});
    PolygonCollider2D& star = AddCollider<PolygonCollider2D>(object);
    PathPoints pentagram;
    for (int i = 0; i < 5; ++i)
        pentagram.push_back(Vector2f(std::cos(float(i * 2) * 1.2566371f), std::sin(float(i * 2) * 1.2566371f)));
    LogCapture log;
    SetPathPoints(star, 0, pentagram);
    EXPECT_FALSE(star.GetShapes().empty());
    EXPECT_EQ(log.Count(), 0u);

    GameObject& scattered = MakeObject("Scattered", {"Transform"});
    PolygonCollider2D& polygon = AddCollider<PolygonCollider2D>(scattered);
    PathPoints points;
    uint32_t state = 7;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / 16777216.0f * 10.0f;
    };
    for (int i = 0; i < 20000; ++i)
    {
        const float x = next();
        points.push_back(Vector2f(x, next()));
    }
    SetPathPoints(polygon, 0, points);
    EXPECT_TRUE(polygon.GetShapes().empty());
    EXPECT_TRUE(log.HasMessage("PolygonCollider2D: the paths cross each other more than 1000 times; no shapes were made"));
}

namespace
{
// The renderer bounds the smart resets see; extent x below 0 stands for "no renderer".
AABB s_RendererBounds;
bool AnswerRendererBounds(GameObject&, AABB& bounds)
{
    bounds = s_RendererBounds;
    return s_RendererBounds.GetExtent().x >= 0.0f;
}
} // namespace

// Adding a collider beside a renderer fits it to the renderer's local bounds.
TEST_F(Physics2DTest, AddedCollidersFitTheRendererBeside)
{
    ColliderTilingHooks& hooks = GetColliderTilingHooks();
    bool (*installed)(GameObject&, AABB&) = hooks.rendererLocalBounds;
    hooks.rendererLocalBounds = &AnswerRendererBounds;
    s_RendererBounds = AABB(Vector3f(0.5f, -1.0f, 3.0f), Vector3f(1.0f, 1.5f, 0.0f));

    GameObject& circleObject = MakeObject("Circle", {"Transform"});
    CircleCollider2D& circle = AddCollider<CircleCollider2D>(circleObject);
    EXPECT_FLOAT_EQ(circle.GetRadius(), 1.5f);
    EXPECT_EQ(circle.GetOffset(), Vector2f(0.5f, -1.0f));

    GameObject& boxObject = MakeObject("Box", {"Transform"});
    BoxCollider2D& box = AddCollider<BoxCollider2D>(boxObject);
    EXPECT_EQ(box.GetSize(), Vector2f(2.0f, 3.0f));
    EXPECT_EQ(box.GetOffset(), Vector2f(0.5f, -1.0f));
    ASSERT_EQ(box.GetShapes().size(), 1u);

    GameObject& polygonObject = MakeObject("Polygon", {"Transform"});
    PolygonCollider2D& polygon = AddCollider<PolygonCollider2D>(polygonObject);
    const PolygonCollider2D::Path pentagon = polygon.GetPoints();
    ASSERT_EQ(pentagon.size(), 5u);
    EXPECT_EQ(pentagon[0], Vector2f(0.5f, 0.5f)) << "the top point, one size above the centre";
    EXPECT_NEAR(pentagon[1].x, 0.5f - 1.5f * std::sin(2.0f * float(M_PI) / 5.0f), 1e-5f);
    EXPECT_EQ(polygon.GetShapes().empty(), false);

    // Empty bounds leave the box as it was; no renderer leaves every kind at its defaults.
    s_RendererBounds = AABB(Vector3f(4.0f, 4.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(AddCollider<BoxCollider2D>(MakeObject("Empty", {"Transform"})).GetSize(), Vector2f(1.0f, 1.0f));
    s_RendererBounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(-1.0f, 0.0f, 0.0f));
    GameObject& bare = MakeObject("Bare", {"Transform"});
    EXPECT_FLOAT_EQ(AddCollider<CircleCollider2D>(bare).GetRadius(), 0.5f);
    EXPECT_EQ(AddCollider<PolygonCollider2D>(MakeObject("BarePolygon", {"Transform"})).GetPoints()[0], Vector2f(0.0f, 1.0f));
    hooks.rendererLocalBounds = installed;
}

namespace
{
bool AnswerSpritePaths(GameObject&, Polygon2D& paths)
{
    const Vector2f triangle[] = {{0.0f, 0.0f}, {2.0f, 0.0f}, {0.0f, 2.0f}};
    paths.SetPoints(triangle, 3);
    return true;
}
bool AnswerTiling(GameObject&, SpriteTilingProperty& property)
{
    property = SpriteTilingProperty();
    property.drawMode = 2;
    property.newSize = Vector2f(4.0f, 1.0f);
    return true;
}
} // namespace

// Beside a sprite renderer a polygon takes the sprite's paths, and both kinds take its tiling.
TEST_F(Physics2DTest, AddedCollidersTakeTheSpritesPathsAndTiling)
{
    ColliderTilingHooks& hooks = GetColliderTilingHooks();
    const ColliderTilingHooks installed = hooks;
    hooks.spritePaths = &AnswerSpritePaths;
    hooks.spriteTilingProperty = &AnswerTiling;
    PolygonCollider2D& polygon = AddCollider<PolygonCollider2D>(MakeObject("Polygon", {"Transform"}));
    EXPECT_EQ(polygon.GetPoints().size(), 3u);
    EXPECT_EQ(polygon.GetPoints()[1], Vector2f(2.0f, 0.0f));
    EXPECT_EQ(polygon.GetTilingProperty().drawMode, 2);
    BoxCollider2D& box = AddCollider<BoxCollider2D>(MakeObject("Box", {"Transform"}));
    EXPECT_EQ(box.GetTilingProperty().newSize, Vector2f(4.0f, 1.0f));
    EXPECT_FALSE(box.UsesTiling()) << "auto tiling stays off";
    hooks = installed;
}

namespace
{
// What the tiled-outline generator was handed; it answers with the paths it was given.
struct TiledOutlineCall
{
    int32_t value = 0;
    size_t pathCount = 0;
    float tolerance = 0.0f;
};
TiledOutlineCall s_TiledOutlineCall;
void RecordTiledOutline(JobFence&, const SpriteTilingProperty&, int32_t value, const ColliderPaths& paths, ColliderPaths& output, float tolerance)
{
    s_TiledOutlineCall = {value, paths.size(), tolerance};
    for (const ColliderPath& path : paths)
        output.push_back(path);
}
} // namespace

// The collider hands the generator its tiling, the value 3, its paths and the weld tolerance.
TEST_F(Physics2DTest, ATiledPolygonAsksTheOutlineGeneratorWithItsPathsAndTheValueThree)
{
    ColliderTilingHooks& hooks = GetColliderTilingHooks();
    const ColliderTilingHooks installed = hooks;
    hooks.generatePaths = &RecordTiledOutline;
    PolygonCollider2D& polygon = AddCollider<PolygonCollider2D>(MakeObject("Polygon", {"Transform"}));
    const Vector2f square[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    polygon.SetPath(0, square, 4);
    polygon.SetPathCount(2);
    polygon.SetPath(1, square, 4);
    polygon.SetAutoTiling(true);
    SpriteTilingProperty tiled;
    tiled.drawMode = 2;
    polygon.OnTilingPropertyChange(&tiled);
    EXPECT_EQ(s_TiledOutlineCall.value, 3);
    EXPECT_EQ(s_TiledOutlineCall.pathCount, 2u);
    EXPECT_FLOAT_EQ(s_TiledOutlineCall.tolerance, 0.0025f);
    EXPECT_FALSE(polygon.GetShapes().empty()) << "the union of the two squares";
    hooks = installed;
}

// The tiling record's border is written in flow style, like the collider's offset.
TEST_F(Physics2DTest, TheTilingBorderIsAFlowStyleNode)
{
    PolygonCollider2D& polygon = AddCollider<PolygonCollider2D>(MakeObject("Polygon", {"Transform"}));
    TypeTree tree;
    BuildRunningTypeTree(polygon, tree, 0);
    TypeTreeIterator property = tree.Root().FindChildByPath("m_SpriteTilingProperty");
    ASSERT_FALSE(property.IsEnd());
    TypeTreeIterator border = property.FindChildByPath("border");
    ASSERT_FALSE(border.IsEnd());
    EXPECT_EQ(border.GetNode().metaFlags & 0x200000u, 0x200000u);
    EXPECT_EQ(property.FindChildByPath("pivot").GetNode().metaFlags & 0x200000u, 0u);
}
