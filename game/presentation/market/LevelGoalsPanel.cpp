#include "game/presentation/market/LevelGoalsPanel.h"

#include "api/core/Time.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/hero/Hero.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/localisation/Localisation.h"
#include "game/session/values/ValueStore.h"
#include "game/framework/timing/TimerService.h"
#include "game/world/level/LevelRuntime.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/Text.h"

using RederEngine::Object;
using RederEngine::Vector3;

namespace
{
Ref<LevelRuntime> RunningLevel()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    return director ? director->get_CurrentLevel() : nullptr;
}
} // namespace

void LevelGoalsPanel::ctor()
{
    dismissDistance = 7.5f;
    timers = New<TimerService>();
}

float LevelGoalsPanel::get_Alpha()
{
    return Object::OperatorBool(canvasGroup) ? canvasGroup->get_alpha() : 0.0f;
}

void LevelGoalsPanel::set_Alpha(float value)
{
    if (Object::OperatorBool(canvasGroup))
        canvasGroup->set_alpha(value);
}

void LevelGoalsPanel::Open(Ref<ValueStore> store)
{
    get_gameObject()->SetActive(true);
    timers->CompleteAll();
    set_Alpha(0.0f);
    anchored = false;
    Ref<LevelGoalsPanel> self = this;
    timers->Add(kFadeSeconds, System::ActionOf<float>::FromLambda([self](float t) { self->set_Alpha(t); }), nullptr);

    Ref<LevelRuntime> level = RunningLevel();
    Ref<System::Array<GoalDefinition>> goals = Object::OperatorBool(level) && level->statsTracker ? level->statsTracker->goals : nullptr;
    Ref<ValueDefinitions> definitions = store ? store->get_Definitions() : nullptr;
    Ref<Localisation> localisation = Localisation::get_Instance();
    for (int32_t i = 0; slots && i < slots->get_Length(); ++i)
    {
        // Entry 0 of the level's goals is not listed; a level with fewer goals than slots raises
        // the index error here.
        Ref<GoalDefinition> goal = (*goals)[i + 1];
        Ref<ValueDefinition> definition = definitions->Get(goal->valueId);
        Ref<GoalSlot> slot = (*slots)[i];
        if (Object::OperatorBool(slot->icon))
            slot->icon->SetSprite(As<RederEngine::Sprite>(definition->get_Label()));
        if (Object::OperatorBool(slot->label))
            slot->label->SetText(localisation ? definition->FormatLocalized(localisation, goal) : definition->Format(goal));
    }
}

void LevelGoalsPanel::Hide()
{
    set_Alpha(0.0f);
    get_gameObject()->SetActive(false);
}

void LevelGoalsPanel::Update()
{
    Ref<LevelRuntime> level = RunningLevel();
    Ref<Hero> hero = Object::OperatorBool(level) ? level->get_Hero() : nullptr;
    if (!Object::OperatorBool(hero))
    {
        Hide();
        return;
    }
    timers->Update(RederEngine::Time::get_deltaTime());
    if (!anchored)
    {
        anchor = hero->get_ModelPosition();
        anchored = true;
        return;
    }
    const Vector3 away = hero->get_ModelPosition() - anchor;
    if (Vector3::SquaredLengthOf(away) > dismissDistance * dismissDistance && timers->get_Count() == 0)
    {
        Ref<LevelGoalsPanel> self = this;
        timers->Add(kFadeSeconds, System::ActionOf<float>::FromLambda([self](float t) { self->set_Alpha(1.0f - t); }),
                    System::Action::FromLambda([self] { self->get_gameObject()->SetActive(false); }));
    }
}

REDER_CLASS_BEGIN(GoalSlot, "", "GoalSlot")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(icon);
    REDER_FIELD(label);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LevelGoalsPanel, "", "LevelGoalsPanel")
    REDER_FIELD(dismissDistance);
    REDER_FIELD(canvasGroup);
    REDER_FIELD(slots);
    REDER_FIELD_ACCESS(timers, kFieldPrivate);
    REDER_FIELD_ACCESS(anchored, kFieldPrivate);
    REDER_FIELD_ACCESS(anchor, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Open);
    REDER_METHOD(Hide);
    REDER_METHOD(Update);
    REDER_METHOD(get_Alpha);
    REDER_METHOD(set_Alpha);
REDER_CLASS_END()
