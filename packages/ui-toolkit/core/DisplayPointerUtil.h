// RederEngine.UI.DisplayPointerUtil: pointer positions across displays: a drag's position on the
// display its press began on, and the mouse position in the main window's rendered pixels.
#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine::UI
{
class PointerEventRecord;

class DisplayPointerUtil final : public System::Object
{
    REDER_CLASS(DisplayPointerUtil, System::Object);

    // False once the pointer has left the press's display; the caller skips that drag step.
    static bool DragPositionOnPressDisplay(Ref<PointerEventRecord> record, Vector2& position);
    // Raised by the gap between system and rendering height when the window renders smaller
    // than the display and the mouse lies outside the rendered area.
    static Vector2 MousePositionInMainWindow();
};
} // namespace RederEngine::UI
