// What the immediate-mode GUI draws with: a 16 × 16 alpha texture that clips every draw to the
// current GUI clip rect through a matrix, the image and text materials, textures and text layouts
// drawn into GUI rects, the fonts of styles and the built-in skin. Main thread.
#pragma once
#include <cstdint>
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Rect.h"

class GUIEventRecord;
class GUIStyle;
class Material;
class Texture;
class Texture2D;
struct GUIClipEntry;
namespace TextRendering
{
class CachedTextLayout;
class Font;
} // namespace TextRendering

// The device set up on Repaint so that GUI coordinates of the innermost clip land on the render
// target; then the GUI clip rect is the visible rect.
void SetupGUIClipDrawing(const GUIEventRecord& event, const GUIClipEntry& entry, const Matrix4x4f& guiMatrix, const Rectf& visibleRect);
// The engine-wide GUI render-target size back to 0 × 0 (nothing is snapped).
void ClearGUIRenderTargetSize();

// Snapped to device pixels; the clip-texture matrix maps it onto the texture's opaque interior.
void SetGUIClipRect(const Rectf& rect);
const Rectf& GetGUIClipRect();
Matrix4x4f CalculateGUIClipTextureMatrix(const Rectf& alignedRect);

Texture2D* GetGUIClipTexture();
Material* GetGUIImageMaterial();
Material* GetGUITextMaterial();

// The colour is converted to 8-bit and the texture drawn nine-sliced through the image material.
void DrawGUIStyleTexture(const Rectf& rect, Texture* texture, const ColorRGBAf& color, int32_t left, int32_t right, int32_t top, int32_t bottom);
void DrawGUITextLayout(const GUIStyle& style, const Rectf& rect, TextRendering::CachedTextLayout& layout);

// The style's font, else the default font override, else the default font.
TextRendering::Font* GetGUIStyleFont(const GUIStyle& style);
// The text module's default font, its ID kept until it stops resolving; null when there is none
// (logged once until a font is found again).
TextRendering::Font* GetGUIDefaultFont();
void SetGUIDefaultFontOverride(int32_t fontInstanceID);

// The built-in skin asset, loaded on first need; 0 when it is missing (logged once until it
// appears).
int32_t GetGUIBuiltinSkinInstanceID();
// Clears the cached resources (at shut-down, and between tests).
void ResetGUIDrawingResources();
