// RederEngine.GUI: the current skin, the state flags of the pass (changed, enabled), mouse capture,
// and the controls at given rects: labels, boxes, buttons, toggles, toolbars, sliders and
// scrollbars. Scrollbar step buttons and paging sliders repeat 250 ms after the press, then every
// 30 ms, by the host clock.
#pragma once
#include <cstdint>
#include <vector>
#include "api/core/math/Rect.h"
#include "api/imgui/Event.h"
#include "api/imgui/GUIClip.h"
#include "api/imgui/GUIContent.h"
#include "api/imgui/GUISkin.h"
#include "api/imgui/GUIStyle.h"
#include "engine/scripting/runtime/ManagedDateTime.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedObject.h"
#include "engine/scripting/runtime/ManagedStack.h"

namespace RederEngine
{
class TextEditor;

// How a toolbar sizes its buttons: all as wide as the grid cell, or each as wide as its content.
enum class ToolbarSizing : int32_t
{
    Uniform = 0,
    FitContents = 1,
};

class GUI final : public System::Object
{
    REDER_CLASS(GUI, System::Object);

    // A window's body, given the window's identifier.
    class WindowFunction final : public DelegateOf<WindowFunction, void(int32_t)>
    {
        REDER_CLASS(WindowFunction, System::MulticastDelegate);
    };

    struct Statics
    {
        int32_t boxHint;
        int32_t buttonHint;
        int32_t toggleHint;
        int32_t repeatButtonHint;
        int32_t buttonGridHint;
        int32_t sliderHint;
        int32_t groupHint;
        int32_t scrollViewHint;
        // The text field that owns the on-screen keyboard (-1 = none).
        int32_t hotTextFieldId;
        // The scrollbar whose step button was pressed last (0 = none).
        int32_t scrollControlId;
        // On which side of a slider's thumb its paging press began (0 = none).
        int32_t scrollTroughSide;
        System::DateTime nextScrollStepTime;
        Ref<GUISkin> skin;
        // The open scroll areas, innermost on top.
        Ref<System::Collections::Generic::Stack<ScrollViewState>> scrollViewStates;
        static void cctor(Statics& statics);
    };

    // Both raise the argument error outside OnGUI. A null or destroyed skin sets the default one.
    static Ref<GUISkin> get_skin();
    static void set_skin(Ref<GUISkin> skin);
    static void DoSetSkin(Ref<GUISkin> skin);

    static void Label(Rect position, Ref<System::String> text);
    static void Label(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style);
    // Only in Repaint: the content in its plain state, and its tooltip while the pointer is on it.
    static void DrawLabelContent(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style);
    static void Box(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style);
    static bool Button(Rect position, Ref<System::String> text);
    static bool Button(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style);
    // True in every Repaint while held with the pointer on it, and on the release inside.
    static bool RepeatButtonControl(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style, FocusType focus);
    static int32_t Toolbar(Rect position, int32_t selected, Ref<System::Array<GUIContent>> contents, Ref<System::Array<System::String>> names,
                           Ref<GUIStyle> style, ToolbarSizing sizing);
    // The first, middle and last button styles of a toolbar: the skin's styles named after the
    // style with the suffixes "left", "mid" and "right", falling back to the middle and the style.
    static void PieceStyles(Ref<GUIStyle>& style, Ref<GUIStyle>& first, Ref<GUIStyle>& middle, Ref<GUIStyle>& last);
    // A grid of buttons of which one is selected; columns of 0 or less warn and change nothing.
    static int32_t ButtonGrid(Rect position, int32_t selected, Ref<System::Array<GUIContent>> contents, Ref<System::Array<System::String>> names,
                              int32_t columns, Ref<GUIStyle> style, Ref<GUIStyle> first, Ref<GUIStyle> middle, Ref<GUIStyle> last,
                              ToolbarSizing sizing);
    // Where each button of a grid goes, borders not added: one row after the other.
    static std::vector<Rect> GridRects(Rect position, Ref<System::Array<GUIContent>> contents, int32_t columns, float cellWidth, float cellHeight,
                                       float rowSpacing, Ref<GUIStyle> style, Ref<GUIStyle> first, Ref<GUIStyle> middle, Ref<GUIStyle> last,
                                       ToolbarSizing sizing);
    static Ref<System::String> TextField(Rect position, Ref<System::String> text);
    static Ref<System::String> TextArea(Rect position, Ref<System::String> text);
    // The field around the control's text editor: loads it with the content, routes the pass's
    // event (or, where the platform has an on-screen keyboard, opens one on a press and takes its
    // text) and leaves the edited text in the content. maxLength -1 is no limit.
    static void TextFieldControl(Rect position, int32_t id, Ref<GUIContent> content, bool multiline, int32_t maxLength, Ref<GUIStyle> style);
    static bool Toggle(Rect position, bool value, Ref<System::String> text);
    static bool Toggle(Rect position, bool value, Ref<GUIContent> content, Ref<GUIStyle> style);
    static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue);
    static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue, Ref<GUIStyle> slider, Ref<GUIStyle> thumb);
    // An id of 0 takes a new one. Null styles make the slider inert.
    static float Slider(Rect position, float value, float size, float start, float end, Ref<GUIStyle> slider, Ref<GUIStyle> thumb,
                        bool horizontal, int32_t id);
    // The thumb and step-button styles are the skin's styles named after the bar's style with the
    // suffixes "thumb", "leftbutton"/"rightbutton" or "upbutton"/"downbutton".
    static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue, Ref<GUIStyle> style);
    static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue, Ref<GUIStyle> style);

    // What follows is drawn and hit-tested relative to the group's rect and clipped to it.
    static void BeginGroup(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style);
    static void BeginGroup(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style, Vector2 scrollOffset);
    static void EndGroup();
    // A bar shows when forced or when the content is larger than the area; an emptyStyle bar is
    // never drawn but the position is still kept within the content. Returns the position to use
    // in this pass.
    static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect);
    static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                   Ref<GUIStyle> horizontalScrollbar, Ref<GUIStyle> verticalScrollbar, Ref<GUIStyle> background);
    // The wheel over the area scrolls 20 pixels a unit, from the next pass on. Without an open area
    // raises the runtime's empty-stack error.
    static void EndScrollView();
    static void EndScrollView(bool handleScrollWheel);

    static Matrix4x4 get_matrix() { return GUIClip::GetMatrix(); }
    static void set_matrix(Matrix4x4 matrix) { GUIClip::SetMatrix(matrix); }
    static bool get_changed();
    static void set_changed(bool changed);
    static bool get_enabled();
    static void set_enabled(bool enabled);
    static void GrabMouseControl(int32_t id);
    static bool HasMouseControl(int32_t id);
    static void ReleaseMouseControl();
    static void SetNextControlName(Ref<System::String> name);
    static bool get_usePageScrollbars();
    static void InternalRepaintEditorWindow();
    static int32_t get_scrollTroughSide();
    static void set_scrollTroughSide(int32_t side);
    static System::DateTime get_nextScrollStepTime();
    static void set_nextScrollStepTime(System::DateTime time);
    // One window body with the window's own layout tree and skin; the caller's skin is current
    // again afterwards. The engine resolves it by name; this system opens no windows yet.
    static void CallWindowDelegate(Ref<WindowFunction> function, int32_t id, int32_t instanceID, Ref<GUISkin> skin, int32_t forceRect, float width,
                                   float height, Ref<GUIStyle> style);

private:
    // The press and release of buttons and toggles; true once for the event that clicks.
    static bool ClickControl(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style, int32_t id, bool on);
    static Ref<GUISkin> CurrentSkinField();
    static float ScrollbarOfStyle(Rect position, float value, float size, float leftValue, float rightValue, Ref<GUIStyle> style,
                                  const char* firstSuffix, const char* secondSuffix, bool horizontal);
    static float ScrollbarControl(Rect position, float value, float size, float leftValue, float rightValue, Ref<GUIStyle> style,
                                  Ref<GUIStyle> thumb, Ref<GUIStyle> first, Ref<GUIStyle> second, bool horizontal);
    // True when the step fires: at the press, then once the repeat delay has passed.
    static bool ScrollStepButton(int32_t scrollerID, Rect position, Ref<GUIStyle> style);
    static void TouchTextField(Rect position, int32_t id, Ref<GUIContent> content, bool multiline, int32_t maxLength, Ref<GUIStyle> style,
                               Ref<TextEditor> editor);
    static void DesktopTextField(Rect position, int32_t id, Ref<GUIContent> content, bool multiline, int32_t maxLength, Ref<GUIStyle> style,
                                 Ref<TextEditor> editor);
    // The identifiers a hidden scrollbar would have taken, so later controls keep theirs.
    static void SkipScrollbarIDs();
};
} // namespace RederEngine

REDER_ENUM(RederEngine::ToolbarSizing);
