#include "packages/ui-toolkit/events/InputSource.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/DisplayPointerUtil.h"

namespace RederEngine::UI
{
Vector2 InputSource::MousePosition() { return DisplayPointerUtil::MousePositionInMainWindow(); }

REDER_CLASS_BEGIN(InputSource, "RederEngine.UI", "InputSource")
    REDER_METHOD(CompositionString);
    REDER_METHOD(ImeCompositionMode);
    REDER_METHOD(SetImeCompositionMode);
    REDER_METHOD(CompositionCursorPos);
    REDER_METHOD(SetCompositionCursorPos);
    REDER_METHOD(MousePresent);
    REDER_METHOD(MouseButtonDown);
    REDER_METHOD(MouseButtonUp);
    REDER_METHOD(MouseButtonHeld);
    REDER_METHOD(MousePosition);
    REDER_METHOD(MouseScrollDelta);
    REDER_METHOD(TouchSupported);
    REDER_METHOD(TouchCount);
    REDER_METHOD(GetTouch);
    REDER_METHOD(AxisRaw);
    REDER_METHOD(ButtonDown);
REDER_CLASS_END()
} // namespace RederEngine::UI
