#include "api/core/Cursor.h"

#include "engine/scripting/bindings/ScreenABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
void Cursor::set_visible(bool value) { InternalCall<icall::Cursor_set_visible>()(value); }
CursorLockMode Cursor::get_lockState() { return static_cast<CursorLockMode>(InternalCall<icall::Cursor_get_lockState>()()); }
void Cursor::set_lockState(CursorLockMode value) { InternalCall<icall::Cursor_set_lockState>()(static_cast<int32_t>(value)); }

REDER_CLASS_BEGIN(Cursor, "RederEngine", "Cursor")
    REDER_METHOD(set_visible);
    REDER_METHOD(get_lockState);
    REDER_METHOD(set_lockState);
    REDER_INTERNAL_CALL_SITE(icall::Cursor_set_visible);
    REDER_INTERNAL_CALL_SITE(icall::Cursor_get_lockState);
    REDER_INTERNAL_CALL_SITE(icall::Cursor_set_lockState);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::CursorLockMode, "RederEngine", "CursorLockMode")
    REDER_ENUM_VALUE(None);
    REDER_ENUM_VALUE(Locked);
    REDER_ENUM_VALUE(Confined);
REDER_VALUE_TYPE_END()
