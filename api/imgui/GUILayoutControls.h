// RederEngine.GUILayoutControls: the controls of the automatic layout. Each reserves its rect in
// the owner's layout tree (measured from its content in its style) and then runs the control of
// the same kind at that rect; rows, fixed areas and scroll views open nested groups.
#pragma once
#include <cstdint>
#include "api/imgui/GUI.h"
#include "api/imgui/GUILayoutEntry.h"

namespace RederEngine
{
class GUILayoutControls final : public System::Object
{
    REDER_CLASS(GUILayoutControls, System::Object);

    static void Label(Ref<System::String> text, GUISizeOptions options);
    static bool Button(Ref<System::String> text, GUISizeOptions options);
    // Sized for the text with what the input method is composing, editing the committed text.
    static Ref<System::String> TextField(Ref<System::String> text, GUISizeOptions options);
    static Ref<System::String> TextArea(Ref<System::String> text, GUISizeOptions options);
    static int32_t Toolbar(int32_t selected, Ref<System::Array<System::String>> texts, GUISizeOptions options);
    static int32_t Toolbar(int32_t selected, Ref<System::Array<GUIContent>> contents, Ref<GUIStyle> style, GUISizeOptions options);
    // Sizing 0 makes every button as wide as the widest, 1 each as wide as its content.
    static int32_t Toolbar(int32_t selected, Ref<System::Array<GUIContent>> contents, Ref<GUIStyle> style, ToolbarSizing sizing, GUISizeOptions options);
    static float HorizontalSlider(float value, float leftValue, float rightValue, GUISizeOptions options);
    static void BeginRow(GUISizeOptions options);
    static void BeginRow(Ref<GUIContent> content, Ref<GUIStyle> style, GUISizeOptions options);
    static void EndRow();
    // An area of exactly the screen rect; what it holds is laid out from its own (0, 0).
    static void BeginFixedArea(Rect screenRect);
    static void BeginFixedArea(Rect screenRect, Ref<GUIContent> content, Ref<GUIStyle> style);
    static void EndFixedArea();
    static Vector2 BeginScroll(Vector2 position, GUISizeOptions options);
    static Vector2 BeginScroll(Vector2 position, bool alwaysShowHorizontal, bool alwaysShowVertical, Ref<GUIStyle> horizontalBarStyle,
                               Ref<GUIStyle> verticalBarStyle, Ref<GUIStyle> backgroundStyle, GUISizeOptions options);
    static void EndScroll();
    static void EndScroll(bool handleScrollWheel);
    static Ref<GUISizeOption> WidthOption(float width);
    static Ref<GUISizeOption> HeightOption(float height);

private:
    static Ref<System::String> DoTextField(Ref<System::String> text, bool multiline, Ref<GUIStyle> style, GUISizeOptions options);
};
} // namespace RederEngine
