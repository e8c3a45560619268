#include "api/imgui/GUI.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/ui/imgui/bindings/IMGUIABI.h"

namespace RederEngine
{
bool GUI::get_changed() { return InternalCall<icall::GUI_get_changed>()(); }
void GUI::set_changed(bool changed) { InternalCall<icall::GUI_set_changed>()(changed); }
bool GUI::get_enabled() { return InternalCall<icall::GUI_get_enabled>()(); }
void GUI::set_enabled(bool enabled) { InternalCall<icall::GUI_set_enabled>()(enabled); }
void GUI::GrabMouseControl(int32_t id) { InternalCall<icall::GUI_GrabMouseControl>()(id); }
bool GUI::HasMouseControl(int32_t id) { return InternalCall<icall::GUI_HasMouseControl>()(id); }
void GUI::ReleaseMouseControl() { InternalCall<icall::GUI_ReleaseMouseControl>()(); }
void GUI::SetNextControlName(Ref<System::String> name) { InternalCall<icall::GUI_SetNextControlName>()(ManagedStringRef{name.Get()}); }

REDER_CLASS_BEGIN(GUI, "RederEngine", "GUI")
    REDER_METHOD(get_changed);
    REDER_METHOD(set_changed);
    REDER_METHOD(get_enabled);
    REDER_METHOD(set_enabled);
    REDER_METHOD(GrabMouseControl);
    REDER_METHOD(HasMouseControl);
    REDER_METHOD(ReleaseMouseControl);
    REDER_METHOD(SetNextControlName);
    REDER_METHOD(CallWindowDelegate);
    REDER_INTERNAL_CALL_SITE(icall::GUI_get_changed);
    REDER_INTERNAL_CALL_SITE(icall::GUI_set_changed);
    REDER_INTERNAL_CALL_SITE(icall::GUI_get_enabled);
    REDER_INTERNAL_CALL_SITE(icall::GUI_set_enabled);
    REDER_INTERNAL_CALL_SITE(icall::GUI_GrabMouseControl);
    REDER_INTERNAL_CALL_SITE(icall::GUI_HasMouseControl);
    REDER_INTERNAL_CALL_SITE(icall::GUI_ReleaseMouseControl);
    REDER_INTERNAL_CALL_SITE(icall::GUI_SetNextControlName);
REDER_CLASS_END()
} // namespace RederEngine
