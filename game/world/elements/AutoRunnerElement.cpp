#include "game/world/elements/AutoRunnerElement.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/hero/Hero.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/world/touch/HeroTouchControl.h"
#include "game/world/touch/MushroomGrowTarget.h"
#include "engine/scripting/runtime/ManagedStreams.h"
#include "game/world/level/LevelRuntime.h"

using RederEngine::Object;

Ref<System::Object> AutoRunnerElement::OnInput(int32_t inputId, Ref<System::Object>)
{
    switch (inputId)
    {
    case 0:
    case 1:
    case 2:
        mode = inputId;
        break;
    case 3:
        set_enabled(true);
        break;
    case 4:
        set_enabled(false);
        break;
    default:
        break;
    }
    return nullptr;
}

void AutoRunnerElement::Update()
{
    Ref<MushroomGrowTarget> control = MushroomGrowTarget::get_Current();
    if (control.Get() == nullptr)
        return;
    if (!control->GestureListenerPresent())
        control->gestureListener = Ref<System::Object>(this);
    if (control->gestureListener.Get() != static_cast<System::Object*>(this))
        return;
    if (!Object::OperatorBool(level) || !Object::OperatorBool(level->get_Hero()))
        return;
    Ref<Hero> hero = level->get_Hero();
    if (mode == kStop)
    {
        hero->ClearWalkTarget();
        return;
    }
    const RederEngine::Vector3 front = hero->get_FrontPoint();
    WalkArgs run{};
    run.point = {front.x + (mode == kRunLeft ? -kRunReach : kRunReach), front.y};
    run.flag = true;
    run.kind = 2;
    hero->HandleCommand(run);
}

Ref<System::String> AutoRunnerElement::get_ClassText()
{
    return Str("auto runner");
}

REDER_CLASS_BEGIN(AutoRunnerElement, "", "AutoRunnerElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(mode);
    REDER_FIELD(level);
    REDER_METHOD(OnInput);
    REDER_METHOD(StartInLevel);
    REDER_METHOD(Update);
    REDER_METHOD(get_ClassText);
    REDER_METHOD(AllowWalk);
    REDER_METHOD(ConfirmGrow);
    REDER_METHOD(PreviewGrow);
    REDER_METHOD(BeginTouch);
    REDER_METHOD(EndTouch);
    REDER_METHOD(UpdateSwipe);
    REDER_IMPLEMENTS(GestureListener);
REDER_CLASS_END()
