#include "game/presentation/menus/MapSlotsElement.h"

#include <cmath>
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/presentation/menus/LevelSupport.h"
#include "game/world/camera/CameraService.h"
#include "game/characters/hero/Hero.h"
#include "game/session/config/GameConfig.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "game/world/elements/GestureTutorial.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/touch/MushroomGrowTarget.h"
#include "game/presentation/hud/UIManager.h"
#include "game/characters/core/Character.h"

void MapSlotsElement::ctor()
{
    supportKey = 22;
    flags = 7;
}

Ref<System::String> MapSlotsElement::get_ClassText()
{
    return Str("map slots");
}

int32_t MapSlotsElement::Round(float value)
{
    // The default rounding mode sends halves to the even neighbour.
    return static_cast<int32_t>(std::nearbyint(value));
}

Ref<System::Object> MapSlotsElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 0:
    case 1:
        LevelHero()->get_gameObject()->SetActive(inputId == 1);
        break;
    case 2:
        GameDirector::get_Instance()->get_ModeComponent()->SetInputEnabled(false);
        LevelHero()->StopWalking();
        break;
    case 3:
        GameDirector::get_Instance()->get_ModeComponent()->SetInputEnabled(true);
        break;
    case 4:
    case 5:
        SetModeFlag(kSwipeGrowFlag, inputId == 5);
        break;
    case 6:
        level->FailWithCode1();
        break;
    case 7:
        TimeScaleControl::Request(kTimeScaleSlot, 0, GameConfig::get_Instance()->gameSpeed * Unbox<float>(value));
        break;
    case 8:
        GestureTutorial::HoldHero(LevelHero(), Unbox<float>(value));
        break;
    case 9:
        if (Ref<Hero> hero = HeroOfBody(value))
            hero->RunFirstAction(1.0f);
        break;
    case 10:
        if (Ref<Hero> hero = HeroOfBody(value))
            hero->Bounce();
        break;
    case 11:
    case 12:
        LevelHero()->airJumpEnabled = inputId == 11;
        break;
    case 13:
        SetModeFlag(kSecondModeFlag, Round(Unbox<float>(value)) != 0);
        break;
    case 14:
        GameDirector::get_Instance()->get_ModeComponent()->SetInputEnabled(Round(Unbox<float>(value)) != 0);
        break;
    case 15:
        EndWithExtraResult();
        break;
    case 16:
        if (value && !As<RederEngine::Component>(value))
            ThrowNew<System::InvalidCastException>();
        if (Ref<RederEngine::Component> target = As<RederEngine::Component>(value); level && RederEngine::Object::OperatorBool(target))
            LevelSupport::Of(level)->Send(target, supportKey);
        break;
    case 17:
        MoveCamera(Unbox<RederEngine::Vector3>(value));
        break;
    case 18:
        return LevelHero()->get_BodyRigidbody();
    case 19:
    {
        const int32_t priority = Round(Unbox<float>(value));
        Ref<Hero> hero = LevelHero();
        hero->StopWalking();
        hero->ResetSteeringLock();
        hero->get_Character()->Interrupt(priority);
        break;
    }
    case 20:
        level->ReachCheckpoint(nullptr);
        break;
    case 22:
        level->EndLevel(Round(Unbox<float>(value)) & kResultMask);
        break;
    case 23:
    {
        const RederEngine::Vector3 v = Unbox<RederEngine::Vector3>(value);
        WalkArgs walk{};
        walk.point = {v.x, v.y};
        walk.kind = kWalkKind;
        LevelHero()->HandleCommand(walk);
        break;
    }
    case 24:
    case 25:
        SwitchUi(inputId == 24);
        break;
    case 26:
        level->EndLevel(3);
        break;
    case 27:
        return Box(LevelHero()->get_CurrentHealth() == 0 ? 1.0f : 0.0f);
    default:
        break;
    }
    return nullptr;
}

Ref<Hero> MapSlotsElement::LevelHero()
{
    if (!level)
        ThrowNew<System::NullReferenceException>();
    Ref<Hero> hero = level->get_Hero();
    if (!hero)
        ThrowNew<System::NullReferenceException>();
    return hero;
}

Ref<Hero> MapSlotsElement::HeroOfBody(const Ref<System::Object>& value)
{
    Ref<RederEngine::Rigidbody2D> body = As<RederEngine::Rigidbody2D>(value);
    if (!RederEngine::Object::OperatorBool(body))
        return nullptr;
    Ref<Hero> hero = body->GetComponent<Hero>();
    return RederEngine::Object::OperatorBool(hero) ? hero : nullptr;
}

void MapSlotsElement::SetModeFlag(int32_t bits, bool on)
{
    // The director's mode component is always a grow target; anything else is a cast error.
    Cast<MushroomGrowTarget>(GameDirector::get_Instance()->get_ModeComponent())->SetModeFlag(bits, on);
}

void MapSlotsElement::SwitchUi(bool show)
{
    // The screen root's UI manager; a level played without one has no panel to switch.
    Ref<UIManager> manager = StaticsOf<UIManager>().instance;
    if (RederEngine::Object::OperatorBool(manager))
        manager->SetSidePanel(show);
}

void MapSlotsElement::MoveCamera(RederEngine::Vector3 delta)
{
    CameraService::get_Instance()->Shift(delta);
    Ref<RederEngine::Transform> model = LevelHero()->get_Model();
    model->set_localPosition(model->get_localPosition() + RederEngine::Vector3{delta.x, delta.y, 0.0f});
}

void MapSlotsElement::EndWithExtraResult()
{
    Ref<LevelAddress> address = GameDirector::get_Instance()->get_CurrentAddress();
    level->EndLevel(address && address->subMap >= 0 ? 1 : 0);
}

REDER_CLASS_BEGIN(MapSlotsElement, "", "MapSlotsElement")
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_ClassText);
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(level);
    REDER_FIELD(supportKey);
    REDER_FIELD(flags);
    REDER_METHOD(StartInLevel);
    REDER_METHOD(OnInput);
    REDER_METHOD(HasFlag);
    REDER_METHOD(Round);
REDER_CLASS_END()
