// RederEngine.GUI: the state flags of the current pass (changed, enabled) and the mouse-capture
// helpers. The controls themselves come with the immediate-mode controls.
#pragma once
#include <cstdint>
#include "api/imgui/GUISkin.h"
#include "api/imgui/GUIStyle.h"
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine
{
class GUI final : public System::Object
{
    REDER_CLASS(GUI, System::Object);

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
};
} // namespace RederEngine
