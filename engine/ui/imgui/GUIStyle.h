// How an immediate-mode control looks and how big its content is: a background and text colour
// for each of eight states, borders, margins, padding and overflow, font settings, alignment,
// wrapping, image placement and fixed sizes. Drawing and measuring work on the current display's
// GUI state.
#pragma once
#include <cstdint>
#include <string>
#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/paths/UTF16String.h"


class GUIState;
typedef int32_t InstanceID;
namespace TextRendering
{
class CachedTextLayout;
class Font;
} // namespace TextRendering

struct GUIContent
{
    UTF16String text;
    UTF16String tooltip;
    InstanceID image = 0;
};

struct GUIStyleState
{
    InstanceID m_Background = 0;
    ColorRGBAf m_TextColor{0, 0, 0, 1};
};

struct RectOffset
{
    int32_t left = 0, right = 0, top = 0, bottom = 0;

    Rectf Remove(const Rectf& r) const { return Rectf(r.x + left, r.y + top, r.width - left - right, r.height - top - bottom); }
    Rectf Add(const Rectf& r) const { return Rectf(r.x - left, r.y - top, r.width + left + right, r.height + top + bottom); }
};

enum GUIImagePosition : int32_t
{
    kImageLeft = 0,
    kImageAbove = 1,
    kImageOnly = 2,
    kTextOnly = 3,
};

class GUIStyle
{
public:
    std::string m_Name;
    GUIStyleState m_Normal, m_Hover, m_Active, m_Focused, m_OnNormal, m_OnHover, m_OnActive, m_OnFocused;
    RectOffset m_Border, m_Margin, m_Padding, m_Overflow;
    InstanceID m_Font = 0;
    int32_t m_Alignment = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    int32_t m_TextClipping = 0;
    int32_t m_ImagePosition = kImageLeft;
    Vector2f m_ContentOffset{0, 0};
    Vector2f m_ClipOffset{0, 0};
    float m_FixedWidth = 0;
    float m_FixedHeight = 0;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;

    // State 0 (m_Normal) to 7 (m_OnFocused); null outside.
    GUIStyleState* GetState(int32_t index);
    const GUIStyleState* GetState(int32_t index) const { return const_cast<GUIStyle*>(this)->GetState(index); }
    // Offset 0 (m_Border) to 3 (m_Overflow); null outside.
    RectOffset* GetRectOffset(int32_t index);

    void Draw(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const;
    void DrawForControl(GUIState& state, const Rectf& rect, const GUIContent& content, int32_t controlID, bool on) const;
    void DrawWithTextSelection(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
                               bool hasKeyboardFocus, bool drawAsComposition, int32_t first, int32_t last, const ColorRGBAf& cursorColor,
                               const ColorRGBAf& selectionColor) const;
    void DrawCursor(GUIState& state, const Rectf& rect, const GUIContent& content, int32_t index, const ColorRGBAf& cursorColor) const;

    Vector2f GetCursorPixelPosition(GUIState& state, const Rectf& rect, const GUIContent& content, int32_t index) const;
    int32_t GetCursorStringIndex(GUIState& state, const Rectf& rect, const GUIContent& content, const Vector2f& point) const;
    Vector2f CalcSize(GUIState& state, const GUIContent& content) const { return CalcSizeWithConstraints(state, content, Vector2f(0, 0)); }
    Vector2f CalcSizeWithConstraints(GUIState& state, const GUIContent& content, const Vector2f& constraints) const;
    float CalcHeight(GUIState& state, const GUIContent& content, float width) const;
    void CalcMinMaxWidth(GUIState& state, const GUIContent& content, float& minWidth, float& maxWidth) const;
    float GetLineHeight() const;

    // The state drawn for these flags; a state without a live background is never chosen.
    const GUIStyleState& ChooseState(const GUIState& state, bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const;
    // The text layout for a rect at the state's scale (pixels per point times the clip scale), or
    // null when there is no font at all.
    TextRendering::CachedTextLayout* GetTextLayout(GUIState& state, const Rectf& rect, const GUIContent& content, const ColorRGBAf& color) const;
    TextRendering::CachedTextLayout* GetTextLayout(const Rectf& rect, const GUIContent& content, const ColorRGBAf& color, float scale) const;
    // What measuring and cursor queries lay text out in: the normal state's text colour times the
    // GUI and content colours, alpha halved while the GUI is disabled.
    ColorRGBAf QueryTextColor(const GUIState& state) const;

private:
    struct ContentPlacement
    {
        Rectf imageRect;
        Rectf textRect;
        Vector2f total;
    };
    Rectf FixedRect(const Rectf& rect) const;
    void DrawBackground(GUIState& state, const Rectf& r, const GUIStyleState& drawn) const;
    void DrawContent(GUIState& state, const Rectf& r, const GUIContent& content, const GUIStyleState& drawn) const;
    ContentPlacement PlaceContent(const Rectf& contentRect, Vector2f imageSize, const Vector2f& textSize) const;
    void DrawSelectionOrCursor(GUIState& state, const Rectf& r, const GUIContent& content, int32_t first, int32_t last, const ColorRGBAf& cursorColor,
                               const ColorRGBAf& selectionColor) const;
    void DrawComposition(GUIState& state, const Rectf& r, const GUIContent& content, const GUIStyleState& drawn, int32_t first, int32_t last) const;
    void FillRect(const Rectf& rect, const ColorRGBAf& color) const;
    // Where the cursor at the index is drawn: its pixel position less the clip offset.
    Vector2f DrawnCursorPosition(GUIState& state, const Rectf& rect, const GUIContent& content, int32_t index) const;
};

// Horizontal and vertical alignment factors of an anchor 0..8 (0 and 0 outside).
Vector2f GUIAlignmentFactors(int32_t alignment);
