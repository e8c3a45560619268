#include "game/presentation/panels/TutorialTrigger.h"

#include "api/animation/Animation.h"
#include "api/core/Camera.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/core/Time.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/session/config/GameConfig.h"
#include "game/world/level/LevelRuntime.h"
#include "game/framework/timing/WaitAction.h"
#include "packages/ui-toolkit/core/Button.h"
#include "game/presentation/panels/TutorialPanel.h"

namespace
{
bool PanelAlive(const Ref<RederEngine::Object>& object)
{
    return RederEngine::Object::OperatorBool(object);
}
} // namespace
Ref<System::Object> TutorialTrigger::OnInput(int32_t inputId, Ref<System::Object>)
{
    Ref<GameConfig> config = GameConfig::get_Instance();
    if (config->controlScheme != 1)
        return nullptr;
    if (inputId == kStart && state == kIdle)
    {
        state = kRunning;
        if (!config->hintsDisabled)
        {
            Ref<TutorialTrigger> self = this;
            level->AskPlayerChoice(System::ActionOf<bool>::FromLambda([self](bool show) { self->OnAnswer(show); }));
        }
        else
            Skip();
    }
    else if ((inputId == kDone || inputId == kCancel) && state == kRunning)
    {
        state = inputId == kCancel ? kIdle : kFinished;
        if (shown)
        {
            shown = false;
            TutorialPanel::get_Instance()->Hide();
        }
    }
    return nullptr;
}

void TutorialTrigger::OnAnswer(bool show)
{
    if (!show)
    {
        Skip();
        return;
    }
    shown = true;
    Ref<TutorialTrigger> self = this;
    TutorialPanel::get_Instance()->Show(this, step, System::Action::FromLambda([self] { self->FireOutput(0, nullptr); }),
                                        System::Action::FromLambda([self] {
                                            self->AskAgain();
                                            self->FireOutput(1, nullptr);
                                        }));
}

void TutorialTrigger::Skip()
{
    Ref<TutorialTrigger> self = this;
    WaitAction::CallAfter(System::Action::FromLambda([self] {
                              self->FireOutput(1, nullptr);
                              self->FireOutput(0, nullptr);
                          }),
                          kSkipSeconds);
}

void TutorialTrigger::AskAgain()
{
    level->AskPlayerChoice(System::ActionOf<bool>::FromLambda([](bool) {}));
}

void TutorialTrigger::StartInLevel(Ref<LevelRuntime> runtime)
{
    level = runtime;
    if (!PanelAlive(TutorialPanel::get_Instance()))
        return;
    Ref<TutorialTrigger> self = this;
    level->AddFixedTimer(nullptr, System::Action::FromLambda([self] { self->AskAgain(); }), 1.0f);
}

void TutorialTrigger::OnDestroy()
{
    TutorialPanel::Dismiss(this);
}

REDER_CLASS_BEGIN(TutorialTrigger, "", "TutorialTrigger")
    REDER_FIELD(step);
    REDER_FIELD(extra);
    REDER_FIELD_ACCESS(state, kFieldPrivate);
    REDER_FIELD_ACCESS(shown, kFieldPrivate);
    REDER_FIELD_ACCESS(level, kFieldPrivate);
    REDER_METHOD(OnInput);
    REDER_METHOD(StartInLevel);
    REDER_METHOD(OnDestroy);
    REDER_METHOD(get_Extra);
    REDER_METHOD(set_Extra);
    REDER_METHOD(get_IsIdle);
    REDER_METHOD(get_IsRunning);
    REDER_METHOD(get_IsDone);
    REDER_METHOD(set_State);
REDER_CLASS_END()
