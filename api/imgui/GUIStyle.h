// RederEngine.GUIStyle and RederEngine.GUIStyleState: the managed faces of a native style and of
// one of its states; every visual property lives natively. A style owns its native record; the
// wrappers of its normal state and its margin and padding view the style's record and keep the
// style alive. The shared empty style marks "no style" for the layout code.
#pragma once
#include <cstdint>
#include "api/core/Gradient.h"
#include "api/core/math/Color.h"
#include "api/core/math/Rect.h"
#include "api/core/math/Vector2.h"
#include "api/imgui/GUIContent.h"
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine
{
class GUIStyle;
class Font;
class Texture2D;

class GUIStyleState final : public System::Object
{
    REDER_CLASS(GUIStyleState, System::Object);

    void ctor();
    static Ref<GUIStyleState> WrapNative(Ref<GUIStyle> style, void* nativeState);
    void set_textColor(Color color);
    void set_background(Ref<Texture2D> background);
    void Finalize() override;

    void* nativePtr;
    Ref<GUIStyle> m_SourceStyle;
};

class GUIStyle final : public System::Object
{
    REDER_CLASS(GUIStyle, System::Object);

    struct Statics
    {
        bool drawKeyboardFocus;
        Ref<GUIStyle> emptyStyle;
        static void cctor(Statics& statics) { statics.drawKeyboardFocus = true; }
    };

    void ctor();
    void Finalize() override;

    Ref<System::String> get_name();
    void set_name(Ref<System::String> name);
    // The style's own font; null when it has none.
    Ref<Font> get_font();
    Ref<GUIStyleState> get_normal();
    Ref<RectOffset> get_margin();
    Ref<RectOffset> get_padding();
    int32_t get_imagePosition();
    int32_t get_alignment();
    void set_alignment(int32_t alignment);
    bool get_wordWrap();
    Vector2 get_contentOffset();
    void set_contentOffset(Vector2 offset);
    void set_Internal_clipOffset(Vector2 offset);
    float get_fixedWidth();
    float get_fixedHeight();
    bool get_stretchWidth();
    bool get_stretchHeight();
    void set_stretchHeight(bool stretch);
    // Rounded to the nearest integer, halves to even.
    float get_lineHeight();
    bool get_heightDependsOnWidth();

    void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    void Draw(Rect position, Ref<GUIContent> content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    void Draw(Rect position, Ref<GUIContent> content, int32_t controlID);
    void Draw(Rect position, Ref<GUIContent> content, int32_t controlID, bool on);
    // Only in Repaint; the cursor blinks with the current skin's settings.
    void DrawCursor(Rect position, Ref<GUIContent> content, int32_t characterIndex);
    // The skin's cursor colour, or clear in the second half of each blink period.
    static Color CursorColor();
    void DrawWithTextSelection(Rect position, Ref<GUIContent> content, int32_t controlID, int32_t firstSelectedCharacter,
                               int32_t lastSelectedCharacter);
    void DrawWithTextSelection(Rect position, Ref<GUIContent> content, int32_t controlID, int32_t firstSelectedCharacter,
                               int32_t lastSelectedCharacter, bool drawSelectionAsComposition);
    Vector2 CalcSize(Ref<GUIContent> content);
    Vector2 CalcSizeWithConstraints(Ref<GUIContent> content, Vector2 constraints);
    float CalcHeight(Ref<GUIContent> content, float width);
    void CalcMinMaxWidth(Ref<GUIContent> content, float& minWidth, float& maxWidth);
    Vector2 GetCursorPixelPosition(Rect position, Ref<GUIContent> content, int32_t cursorStringIndex);
    int32_t GetCursorStringIndex(Rect position, Ref<GUIContent> content, Vector2 cursorPixelPosition);
    static void SetMouseTooltip(Ref<System::String> tooltip, Rect screenRect);
    static void SetDefaultFont(Ref<System::Object> font);
    static Ref<GUIStyle> get_emptyStyle();
    Ref<System::String> ToString() override;

    void* nativePtr;
    Ref<GUIStyleState> m_Normal;
    Ref<RectOffset> m_Margin;
    Ref<RectOffset> m_Padding;

private:
    // The native draws; the rectangle and colours go by reference.
    void Internal_Draw(Rect position, Ref<GUIContent> content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    void Internal_Draw2(Rect position, Ref<GUIContent> content, int32_t controlID, bool on);
    void Internal_DrawCursor(Rect position, Ref<GUIContent> content, int32_t characterIndex, Color cursorColor);
    void Internal_DrawWithTextSelection(Rect position, Ref<GUIContent> content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus,
                                        bool drawSelectionAsComposition, int32_t firstSelectedCharacter, int32_t lastSelectedCharacter,
                                        Color cursorColor, Color selectionColor);
};
} // namespace RederEngine
