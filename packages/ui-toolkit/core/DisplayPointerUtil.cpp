#include "packages/ui-toolkit/core/DisplayPointerUtil.h"

#include "api/core/Display.h"
#include "api/core/Input.h"
#include "api/core/Screen.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/events/PointerEventRecord.h"

namespace RederEngine::UI
{
bool DisplayPointerUtil::DragPositionOnPressDisplay(Ref<PointerEventRecord> record, Vector2& position)
{
    const int32_t pressDisplay = record->pointerPressRaycast.displayIndex;
    const Vector3 relative = Display::RelativeMouseAt(Vector3{record->position.x, record->position.y, 0});
    if (int32_t(relative.z) != pressDisplay)
        return false;
    position = pressDisplay != 0 ? Vector2{relative.x, relative.y} : record->position;
    return true;
}

Vector2 DisplayPointerUtil::MousePositionInMainWindow()
{
    const Vector3 mouse = Input::get_mousePosition();
    Vector2 p{mouse.x, mouse.y};
    Ref<Display> main = Display::get_main();
    if (main.Get() == nullptr)
        return p;
    int32_t renderWidth = 0, renderHeight = 0, systemWidth = 0, systemHeight = 0;
    Display::GetRenderingExtImpl(main->m_NativeDisplay, renderWidth, renderHeight);
    Display::GetSystemExtImpl(main->m_NativeDisplay, systemWidth, systemHeight);
    const bool outside = p.y < 0 || p.y > float(renderHeight) || p.x < 0 || p.x > float(renderWidth);
    if (renderHeight != systemHeight && outside && Screen::get_fullScreenMode() != FullScreenMode::Windowed)
        p.y += float(systemHeight - renderHeight);
    return p;
}

REDER_CLASS_BEGIN(DisplayPointerUtil, "RederEngine.UI", "DisplayPointerUtil")
    REDER_METHOD(DragPositionOnPressDisplay);
    REDER_METHOD(MousePositionInMainWindow);
REDER_CLASS_END()
} // namespace RederEngine::UI
