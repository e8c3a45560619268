// Pixel snapping of points and rectangles of UI elements and the screen-point hit test behind the
// scripts' RectTransformUtility.
#pragma once
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"

class Camera;
class Transform;

namespace UI
{
class Canvas;
class RectTransform;

// Snapped to the canvas's pixel grid when the canvas is pixel perfect and not in world space;
// otherwise unchanged.
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* elementTransform, Canvas* canvas);
// (0, 0, 0, 0) without a rect transform.
Rectf PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas);
// With a camera: its ray through the point hits the rectangle; without: the point lies inside the
// rectangle's corners in x and y or on an edge.
bool PointInRectangle(const Vector2f& screenPoint, RectTransform* rectTransform, Camera* camera);
} // namespace UI
