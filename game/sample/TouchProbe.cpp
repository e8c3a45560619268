#include "game/sample/TouchProbe.h"

#include <cstdio>
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/interfaces/GameInput.h"

namespace
{
void Say(const Ref<System::Object>& sender, const char* what)
{
    std::printf("input %d touch %s %s\n", RederEngine::Time::get_frameCount(),
                static_cast<RederEngine::Object*>(sender.Get())->get_name()->ToUtf8().c_str(), what);
}
} // namespace

void TouchProbe::Register()
{
    TouchTarget::Register();
    add_Pressed(TouchEventHandler::FromLambda([](Ref<System::Object> sender, Ref<TouchEventArgs>) { Say(sender, "began"); }));
    add_Released(TouchEventHandler::FromLambda([](Ref<System::Object> sender, Ref<TouchEventArgs>) { Say(sender, "released"); }));
    add_Tapped(TouchEventHandler::FromLambda([](Ref<System::Object> sender, Ref<TouchEventArgs>) { Say(sender, "tapped"); }));
}

void InputModeProbe::Update()
{
    const int32_t mode = GameInput::get_Mode();
    if (mode == m_Mode)
        return;
    m_Mode = mode;
    std::printf("input %d mode %d\n", RederEngine::Time::get_frameCount(), mode);
}

REDER_CLASS_BEGIN(TouchProbe, "", "TouchProbe")
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(InputModeProbe, "", "InputModeProbe")
    REDER_FIELD_ACCESS(m_Mode, kFieldPrivate);
    REDER_METHOD(Update);
REDER_CLASS_END()
