// RederEngine.GUI: the current skin, the state flags of the pass (changed, enabled), mouse capture,
// and the plain controls that need no layout: labels, boxes, buttons and toggles.
#pragma once
#include <cstdint>
#include "api/core/math/Rect.h"
#include "api/imgui/Event.h"
#include "api/imgui/GUIContent.h"
#include "api/imgui/GUISkin.h"
#include "api/imgui/GUIStyle.h"
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine
{
class GUI final : public System::Object
{
    REDER_CLASS(GUI, System::Object);

    struct Statics
    {
        int32_t boxHint;
        int32_t buttonHint;
        int32_t toggleHint;
        int32_t repeatButtonHint;
        int32_t buttonGridHint;
        Ref<GUISkin> skin;
        static void cctor(Statics& statics);
    };

    // Both raise the argument error outside OnGUI. A null or destroyed skin sets the default one.
    static Ref<GUISkin> get_skin();
    static void set_skin(Ref<GUISkin> skin);
    static void DoSetSkin(Ref<GUISkin> skin);

    static void Label(Rect position, Ref<System::String> text);
    static void Label(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style);
    static void Box(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style);
    static bool Button(Rect position, Ref<System::String> text);
    static bool Button(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style);
    // True in every Repaint while held with the pointer on it, and on the release inside.
    static bool RepeatButtonControl(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style, FocusType focus);
    // Sizing 0 gives every button the cell width, 1 each its content's width.
    static int32_t Toolbar(Rect position, int32_t selected, Ref<System::Array<GUIContent>> contents, Ref<System::Array<System::String>> names,
                           Ref<GUIStyle> style, int32_t sizing);
    // A grid of buttons of which one is selected; columns of 0 or less warn and change nothing.
    static int32_t ButtonGrid(Rect position, int32_t selected, Ref<System::Array<GUIContent>> contents, Ref<System::Array<System::String>> names,
                              int32_t columns, Ref<GUIStyle> style, Ref<GUIStyle> first, Ref<GUIStyle> middle, Ref<GUIStyle> last, int32_t sizing);
    static bool Toggle(Rect position, bool value, Ref<System::String> text);
    static bool Toggle(Rect position, bool value, Ref<GUIContent> content, Ref<GUIStyle> style);

    static bool get_changed();
    static void set_changed(bool changed);
    static bool get_enabled();
    static void set_enabled(bool enabled);
    static void GrabMouseControl(int32_t id);
    static bool HasMouseControl(int32_t id);
    static void ReleaseMouseControl();
    static void SetNextControlName(Ref<System::String> name);
    // Resolved by the engine but never called: this system creates no windows.
    static void CallWindowDelegate(Ref<System::Object>, int32_t, int32_t, Ref<GUISkin>, int32_t, float, float, Ref<GUIStyle>) {}

private:
    // The press and release of buttons and toggles; true once for the event that clicks.
    static bool ClickControl(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style, int32_t id, bool on);
    static Ref<GUISkin> CurrentSkinField();
};
} // namespace RederEngine
