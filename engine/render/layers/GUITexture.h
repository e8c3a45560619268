// Drawing textures into immediate-mode GUI rectangles: plain quads or nine-slices with pixel
// borders, snapped to whole pixels through the GUI's current matrix, through the built-in GUI
// texture material or a caller's. Main thread.
#pragma once
#include <cstdint>
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector4.h"

class Material;
class Texture;

// The GUI's matrix and its inverse (identity at start-up) and the screen size in pixels (0 × 0
// until set: nothing is snapped then).
void SetGUITextureMatrices(const Matrix4x4f& matrix, const Matrix4x4f& inverse);
void SetGUITextureScreenSize(const Vector2f& size);

// The point moved to its pixel's corner, and the pixel.
Vector2f SnapGUIPointToPixels(const Vector2f& point, Vector2f* pixel = nullptr);
Rectf SnapGUIRectToPixels(const Rectf& rect, Rectf* pixelRect = nullptr);

struct GUITextureBorders
{
    int32_t left = 0, right = 0, top = 0, bottom = 0;
};

// Pass -1 draws every pass of the material; a null material means the built-in one.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, const GUITextureBorders& borders, uint32_t color,
                    const Vector4f& borderWidths, const Vector4f& cornerRadii, Material* material, int pass);
void DrawGUITextureSimple(const Rectf& screenRect, Texture* texture, uint32_t color, Material* material, int pass);
void DrawGUITextureWithBorders(const Rectf& screenRect, Texture* texture, const GUITextureBorders& borders, uint32_t color,
                               Material* material, int pass);
