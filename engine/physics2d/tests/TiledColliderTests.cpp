#include <vector>
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/Transform.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "engine/physics2d/tests/Physics2DFixture.h"

namespace
{
// A 3 × 3 sprite with borders of 1: its border lines sit one unit in from each edge.
SpriteTilingProperty NineSlice(const Vector2f& pivot, const Vector2f& newSize, int32_t drawMode)
{
    SpriteTilingProperty p;
    p.border = Vector4f(1, 1, 1, 1);
    p.pivot = pivot;
    p.oldSize = Vector2f(3, 3);
    p.newSize = newSize;
    p.drawMode = drawMode;
    return p;
}

PolygonCollider2D& AddPolygon(GameObject& gameObject, const std::vector<Vector2f>& path)
{
    core::string error;
    PolygonCollider2D& polygon = *static_cast<PolygonCollider2D*>(AddComponent(gameObject, TypeOf<PolygonCollider2D>(), nullptr, error));
    polygon.SetPath(0, path.data(), path.size());
    return polygon;
}

std::vector<Vector2f> Rectangle(float x0, float y0, float x1, float y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

struct Probe
{
    Vector2f point;
    bool inside;
};
} // namespace

TEST_F(Physics2DTest, ABoxOnASlicedSpriteKeepsItsPlaceAtEverySize)
{
    struct Case
    {
        const char* what;
        Vector2f offset, size, newSize;
        std::vector<Probe> probes;
    };
    const Vector2f centre(0.5f, 0.5f);
    const std::vector<Case> cases = {
        {"the whole sprite grows with the renderer", {0, 0}, {3, 3}, {5, 4}, {{{2.4f, 1.9f}, true}, {{-2.4f, -1.9f}, true}, {{2.6f, 0}, false}, {{0, 2.1f}, false}}},
        {"smaller than the borders: they shrink", {0, 0}, {3, 3}, {1, 1}, {{{0.4f, 0.4f}, true}, {{0.6f, 0}, false}}},
        // x −0.25..0.25 is the middle half of the centre, which spans −1.5..1.5 at width 5.
        {"inside the centre: the same fractions", {0, 0}, {0.5f, 0.5f}, {5, 4}, {{{0.7f, 0.45f}, true}, {{0.8f, 0}, false}, {{0, 0.55f}, false}}},
        {"in a corner: the same offsets from the edges", {-1.25f, -1.25f}, {0.5f, 0.5f}, {5, 4}, {{{-2.45f, -1.55f}, true}, {{-1.9f, -1.75f}, false}}},
        {"a mirrored renderer", {0, 0}, {3, 3}, {-5, 4}, {{{2.4f, 0}, true}, {{-2.4f, 0}, true}, {{2.6f, 0}, false}}},
    };
    for (const Case& c : cases)
    {
        GameObject& object = MakeBox("Box", Vector2f(0, 0), c.size, -1);
        BoxCollider2D& box = BoxOf(object);
        box.SetOffset(c.offset);
        box.SetAutoTiling(true);
        const SpriteTilingProperty sliced = NineSlice(centre, c.newSize, 1);
        object.SendMessage(kOnSpriteTilingPropertyChange, MessageData{nullptr, &sliced});
        ASSERT_EQ(box.GetShapes().size(), 1u) << c.what;
        for (const Probe& probe : c.probes)
            EXPECT_EQ(box.OverlapPoint(probe.point), probe.inside) << c.what << " at " << probe.point.x << ", " << probe.point.y;
        DestroyObjectHighLevel(&object);
    }
}

TEST_F(Physics2DTest, ABoxFollowsTheRenderersMessagesOnlyWithAutoTiling)
{
    GameObject& object = MakeBox("Box", Vector2f(0, 0), Vector2f(3, 3), -1);
    BoxCollider2D& box = BoxOf(object);
    SpriteTilingProperty sliced = NineSlice(Vector2f(0.5f, 0.5f), Vector2f(5, 5), 1);
    object.SendMessage(kOnSpriteTilingPropertyChange, MessageData{nullptr, &sliced});
    EXPECT_FALSE(box.OverlapPoint(Vector2f(2, 0)));

    box.SetAutoTiling(true);
    sliced.newSize = Vector2f(5, 6);
    object.SendMessage(kOnSpriteTilingPropertyChange, MessageData{nullptr, &sliced});
    EXPECT_TRUE(box.OverlapPoint(Vector2f(2, 2.9f)));

    // A threshold change within 1e-6 is no change: the shape stays.
    const p2ShapeAttachment* first = box.GetShapes()[0];
    SpriteTilingProperty nudged = sliced;
    nudged.adaptiveTilingThreshold += 0.0000005f;
    object.SendMessage(kOnSpriteTilingPropertyChange, MessageData{nullptr, &nudged});
    EXPECT_EQ(box.GetShapes()[0], first);

    // Back to simple: the box as authored.
    sliced.drawMode = 0;
    object.SendMessage(kOnSpriteTilingPropertyChange, MessageData{nullptr, &sliced});
    EXPECT_FALSE(box.OverlapPoint(Vector2f(2, 0)));
    EXPECT_TRUE(box.OverlapPoint(Vector2f(1.4f, 0)));
}

TEST_F(Physics2DTest, APolygonOnASlicedSpriteStretchesItsCentre)
{
    GameObject& object = MakeObject("Polygon", {"Transform"});
    // The sprite's outline with a notch cut into the centre of its top edge.
    PolygonCollider2D& polygon = AddPolygon(object, {{-1.5f, -1.5f}, {1.5f, -1.5f}, {1.5f, 1.5f}, {0.25f, 1.5f}, {0, 0.5f}, {-0.25f, 1.5f}, {-1.5f, 1.5f}});
    polygon.SetAutoTiling(true);
    const SpriteTilingProperty sliced = NineSlice(Vector2f(0.5f, 0.5f), Vector2f(7, 5), 1);
    polygon.OnTilingPropertyChange(&sliced);
    const Probe probes[] = {
        {{3.4f, 2.4f}, true},   // the corner cells move out to the new corners
        {{-3.4f, -2.4f}, true},
        {{3.6f, 0}, false},
        {{0, 0}, true},
        {{0, 1.7f}, false},     // in the notch, whose tip stays on the top border line
        {{1.4f, 2.2f}, true},   // the notch widens with the centre column: ±0.25 becomes ±1.25
        {{0.6f, 2.2f}, false},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(polygon.OverlapPoint(probe.point), probe.inside) << probe.point.x << ", " << probe.point.y;
}

TEST_F(Physics2DTest, APolygonOnATiledSpriteRepeatsItsCentrePiece)
{
    // A square inside the centre cell, its pivot at the lower-left; the centre is 2.6 wide at 4.6.
    struct Case
    {
        bool adaptive;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        // Continuous: copies every unit, the third one cut at 3.6.
        {false, {{{1.5f, 1.5f}, true}, {{1.85f, 1.5f}, true}, {{2.0f, 1.5f}, false}, {{2.5f, 1.5f}, true}, {{3.55f, 1.5f}, true}, {{3.7f, 1.5f}, false}}},
        // Adaptive at 0.5: 0.6 of a tile left over makes three tiles of 2.6 / 3 each.
        {true, {{{1.5f, 1.5f}, true}, {{1.85f, 1.5f}, false}, {{2.3f, 1.5f}, true}, {{3.2f, 1.5f}, true}, {{3.55f, 1.5f}, false}}},
    };
    for (const Case& c : cases)
    {
        GameObject& object = MakeObject("Polygon", {"Transform"});
        PolygonCollider2D& polygon = AddPolygon(object, Rectangle(1.1f, 1.1f, 1.9f, 1.9f));
        polygon.SetAutoTiling(true);
        SpriteTilingProperty tiled = NineSlice(Vector2f(0, 0), Vector2f(4.6f, 3), 2);
        tiled.adaptiveTiling = c.adaptive;
        tiled.adaptiveTilingThreshold = 0.5f;
        polygon.OnTilingPropertyChange(&tiled);
        for (const Probe& probe : c.probes)
            EXPECT_EQ(polygon.OverlapPoint(probe.point), probe.inside) << (c.adaptive ? "adaptive" : "continuous") << " at " << probe.point.x;
        DestroyObjectHighLevel(&object);
    }
}

TEST_F(Physics2DTest, ATiledSpriteWithoutBordersKeepsItsWholeOutline)
{
    // The outline of the whole sprite runs along its outer edges, where no border cell exists.
    GameObject& object = MakeObject("Polygon", {"Transform"});
    PolygonCollider2D& polygon = AddPolygon(object, Rectangle(0, 0, 1, 1));
    polygon.SetAutoTiling(true);
    SpriteTilingProperty tiled;
    tiled.oldSize = Vector2f(1, 1);
    tiled.newSize = Vector2f(3, 2);
    tiled.drawMode = 2;
    polygon.OnTilingPropertyChange(&tiled);
    for (const Vector2f& point : {Vector2f(0.1f, 0.1f), Vector2f(0.9f, 0.9f), Vector2f(2.9f, 1.9f), Vector2f(1.5f, 1.5f)})
        EXPECT_TRUE(polygon.OverlapPoint(point)) << point.x << ", " << point.y;
    EXPECT_FALSE(polygon.OverlapPoint(Vector2f(3.1f, 1)));
}
