// Pixel snapping through the canvas's pixel grid and the screen-point test without a camera.
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/tests/CanvasTestSupport.h"

using namespace UI;

using RectTransformUtilityTest = CanvasTest;

TEST_F(RectTransformUtilityTest, PointsSnapToThePixelGridOfAPixelPerfectOverlayOnly)
{
    Canvas& overlay = MakeCanvas("Overlay", kRenderModeOverlay);
    overlay.SetPixelPerfect(true);
    overlay.SetScaleFactor(2.0f);
    GameObject& element = MakeObject("Element", {"RectTransform"}, TransformOf(overlay));
    const Vector2f snapped = PixelAdjustPoint(Vector2f(0.3f, 0.3f), element.GetTransform(), &overlay);
    EXPECT_FLOAT_EQ(0.5f, snapped.x);
    EXPECT_FLOAT_EQ(0.5f, snapped.y);

    Canvas& world = MakeCanvas("World", kRenderModeWorld);
    world.SetPixelPerfect(true);
    GameObject& other = MakeObject("Other", {"RectTransform"}, TransformOf(world));
    const Vector2f kept = PixelAdjustPoint(Vector2f(0.3f, 0.3f), other.GetTransform(), &world);
    EXPECT_FLOAT_EQ(0.3f, kept.x);
    EXPECT_FLOAT_EQ(0.3f, kept.y);
    EXPECT_EQ(Rectf(0, 0, 0, 0), PixelAdjustRect(nullptr, &world));
}

TEST_F(RectTransformUtilityTest, WithoutACameraAPointIsInsideTheCornersOrOnAnEdge)
{
    Canvas& world = MakeCanvas("World", kRenderModeWorld);
    GameObject& element = MakeObject("Element", {"RectTransform"}, TransformOf(world));
    RectTransform& rect = *static_cast<RectTransform*>(element.GetTransform());
    rect.SetSizeDelta(Vector2f(100.0f, 100.0f));
    EXPECT_TRUE(PointInRectangle(Vector2f(0.0f, 0.0f), &rect, nullptr));
    EXPECT_FALSE(PointInRectangle(Vector2f(60.0f, 0.0f), &rect, nullptr));
    EXPECT_TRUE(PointInRectangle(Vector2f(50.0f, 10.0f), &rect, nullptr));
    EXPECT_FALSE(PointInRectangle(Vector2f(0.0f, 0.0f), nullptr, nullptr));
}
