#include "game/dev/GuiBlocker.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include "api/core/Application.h"
#include "api/core/Input.h"
#include "api/core/Screen.h"
#include "api/core/Transform.h"
#include "api/imgui/GUI.h"
#include "engine/scripting/runtime/ManagedText.h"

void GroundedRendererToggle::Update()
{
    if (RederEngine::Object::OperatorBool(sensor) && RederEngine::Object::OperatorBool(renderer))
        renderer->set_enabled(sensor->get_IsGrounded());
}

void GuiBlocker::Start()
{
    if (RederEngine::Application::get_isPlaying())
        RederEngine::Object::Destroy(this);
}

RederEngine::Rect GuiBlocker::ScreenArea(RederEngine::Rect fractions, float width, float height)
{
    return {fractions.m_XMin * width, (1.0f - fractions.m_YMin - fractions.m_Height) * height, fractions.m_Width * width,
            fractions.m_Height * height};
}

void GuiBlocker::OnGUI()
{
    RederEngine::GUI::set_enabled(false);
    const float width = static_cast<float>(RederEngine::Screen::get_width());
    const float height = static_cast<float>(RederEngine::Screen::get_height());
    RederEngine::GUI::TextArea(ScreenArea(area, width, height), Str(""));
}

REDER_CLASS_BEGIN(GroundedRendererToggle, "", "GroundedRendererToggle")
    REDER_FIELD(sensor);
    REDER_FIELD(renderer);
    REDER_METHOD(Update);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GuiBlocker, "", "GuiBlocker")
    REDER_FIELD(area);
    REDER_METHOD(Start);
    REDER_METHOD(OnGUI);
    REDER_METHOD(ScreenArea);
REDER_CLASS_END()
