#include "game/presentation/results/ResultsWindow.h"

#include <string>
#include "api/animation/Animation.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/audio/SoundKit.h"
#include "game/world/camera/CameraService.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/localisation/Localisation.h"
#include "game/session/values/GoalTracker.h"
#include "game/session/interfaces/GameInput.h"
#include "game/presentation/menus/MenuNavigator.h"
#include "game/session/interfaces/SocialService.h"
#include "game/presentation/worldmap/Hud.h"
#include "game/presentation/results/CountResultEntry.h"
#include "game/world/level/LevelRuntime.h"
#include "packages/ui-toolkit/core/Selectable.h"
#include "packages/ui-toolkit/core/Text.h"
#include "game/presentation/results/ResultsHost.h"
#include "game/framework/utils/CollectionUtil.h"
#include "game/world/decoration/PopupLabel.h"

using RederEngine::Object;

void ResultsWindow::ctor()
{
    phase = kNotShown;
    timers = New<TimerService>();
    navigator = New<MenuNavigator>();
}

void ResultsWindow::Update()
{
    if (phase < kDone)
        Advance(RederEngine::Time::get_deltaTime());
    if (input)
        navigator->Update();
}

void ResultsWindow::OnDisable()
{
    if (Object::OperatorBool(bubble))
        bubble->Hide();
    AkSoundEngine::StopAll(get_gameObject());
}

bool ResultsWindow::get_IsShowing()
{
    return get_gameObject()->get_activeSelf() && phase != kNotShown;
}

void ResultsWindow::SetResults(const Ref<Results>& results)
{
    timers->CompleteAll();
    Ref<GameDirector> director = GameDirector::get_Instance();
    Ref<LevelAddress> at = director ? director->get_CurrentAddress() : nullptr;
    Ref<Localisation> localisation = Localisation::get_Instance();
    std::string title = titleKey ? (localisation ? localisation->Lookup(titleKey) : titleKey)->ToUtf8() : std::string();
    if (at)
        title += kLevelSeparator + std::to_string(at->level + 1) + kMapSeparator + std::to_string(at->map + 1);
    if (Object::OperatorBool(titleText))
        titleText->SetText(Str(title.c_str()));
    const int32_t count = CollectionUtil::LengthOrZero(entries);
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<ResultEntry> entry = (*entries)[i];
        Ref<GoalResult> result = FindResult(results, entry->get_Kind());
        if (result)
            entry->SetData(result);
        entry->get_gameObject()->SetActive(result.Get() != nullptr);
    }
    hasTime = FindResult(results, kTimeKind).Get() != nullptr;
    Ref<LevelRuntime> running = director ? director->get_CurrentLevel() : nullptr;
    if (Object::OperatorBool(counterText) && running && running->get_RunState())
        counterText->SetText(Str(std::to_string(running->get_RunState()->runValue).c_str()));
}

void ResultsWindow::Show()
{
    get_gameObject()->SetActive(true);
    if (Object::OperatorBool(canvas))
        if (Ref<CameraService> camera = CameraService::get_Instance())
            canvas->set_worldCamera(camera->get_Camera());
    phase = kPlaying;
    PlayClip(showClip);
    nextEntry = 0;
    if (!input)
        input = New<GameInput>();
    navigator->Init(defaultSelection, input, -1);
    const uint32_t select = soundSelect;
    Ref<ResultsWindow> self = this;
    navigator->onSelected = System::ActionOf<RederEngine::UI::Selectable>::FromLambda([self, select](Ref<RederEngine::UI::Selectable>) { PostSound(self, select); });
    PostSound(this, soundShow);
}

void ResultsWindow::Hide()
{
    get_gameObject()->SetActive(false);
    navigator->Release();
}

void ResultsWindow::Advance(float deltaTime)
{
    timers->Update(deltaTime);
    if (timers->get_Count() > 0 || (Object::OperatorBool(animation) && animation->get_isPlaying()))
        return;
    const int32_t count = CollectionUtil::LengthOrZero(entries);
    for (; nextEntry < count; ++nextEntry)
    {
        Ref<ResultEntry> entry = (*entries)[nextEntry];
        if (!entry->get_gameObject()->get_activeSelf())
            continue;
        ++nextEntry;
        entry->Play(this);
        return;
    }
    phase = kDone;
}

void ResultsWindow::OnPrimaryButton()
{
    PostSound(this, soundPrimary);
    if (host)
        host->RaisePrimary();
}

void ResultsWindow::OnSecondaryButton()
{
    if (host)
        host->RaiseSecondary();
    PostSound(this, soundSecondary);
}

Ref<LevelAddress> ResultsWindow::LeaderboardAddress()
{
    Ref<GameDirector> director = GameDirector::get_Instance();
    return hasTime && director ? director->get_CurrentAddress() : nullptr;
}

void ResultsWindow::OnLeaderboardButton()
{
    SocialService::get_Instance()->ShowLeaderboard(LeaderboardAddress());
}

void ResultsWindow::ShowBubble(const Ref<ResultEntry>& entry)
{
    if (!Object::OperatorBool(bubble))
        return;
    const RederEngine::Vector2 p = ResultEntry::GetAnchor(entry);
    const float value = entry->objective ? entry->objective->target : 0.0f;
    Ref<Localisation> localisation = Localisation::get_Instance();
    bubble->Show(entry, Hud::ObjectiveText(entry->get_Kind(), value), localisation && localisation->get_WrapsWords(), p.x, p.y);
}

Ref<TimerEntry> ResultsWindow::AddTimer(const Ref<System::ActionOf<float>>& progress, const Ref<System::Action>& completion, float duration)
{
    return timers->Add(duration, progress, completion);
}

void ResultsWindow::PlayClipThen(const Ref<RederEngine::Animation>& player, const Ref<System::String>& clip, const Ref<System::Action>& completion)
{
    float length = 0.0f;
    if (Object::OperatorBool(player) && clip)
    {
        player->Play(clip);
        if (Ref<RederEngine::AnimationState> state = player->get_Item(clip))
            length = state->get_length();
    }
    AddTimer(nullptr, completion, length);
}

void ResultsWindow::PlayClip(const Ref<System::String>& clip)
{
    if (!Object::OperatorBool(animation) || !clip)
        return;
    animation->Play(clip);
    clipState = animation->get_Item(clip);
}

void ResultsWindow::PostSound(const Ref<RederEngine::Component>& component, uint32_t eventId)
{
    AkSoundEngine::PostEvent(eventId, component->get_gameObject());
}

Ref<GoalResult> ResultsWindow::FindResult(const Ref<Results>& results, int32_t kind)
{
    if (!results)
        return nullptr;
    for (int32_t i = 0; i < results->get_Count(); ++i)
        if ((*results)[i]->valueId == kind)
            return (*results)[i];
    return nullptr;
}

REDER_CLASS_BEGIN(ResultsWindow, "", "ResultsWindow")
    REDER_FIELD(showClip);
    REDER_FIELD(animation);
    REDER_FIELD(text1);
    REDER_FIELD(text2);
    REDER_FIELD(titleKey);
    REDER_FIELD(text4);
    REDER_FIELD(soundShow);
    REDER_FIELD(soundSelect);
    REDER_FIELD(soundPrimary);
    REDER_FIELD(soundSecondary);
    REDER_FIELD(canvas);
    REDER_FIELD(titleText);
    REDER_FIELD(host);
    REDER_FIELD(entries);
    REDER_FIELD(phase);
    REDER_FIELD(timers);
    REDER_FIELD(clipState);
    REDER_FIELD(navigator);
    REDER_FIELD(counterText);
    REDER_FIELD(nextEntry);
    REDER_FIELD(defaultSelection);
    REDER_FIELD(input);
    REDER_FIELD(bubble);
    REDER_FIELD(hasTime);
    REDER_METHOD(Update);
    REDER_METHOD(OnDisable);
    REDER_METHOD(Show);
    REDER_METHOD(Hide);
    REDER_METHOD(SetResults);
    REDER_METHOD(Advance);
    REDER_METHOD(OnPrimaryButton);
    REDER_METHOD(OnSecondaryButton);
    REDER_METHOD(LeaderboardAddress);
    REDER_METHOD(OnLeaderboardButton);
    REDER_METHOD(ShowBubble);
    REDER_METHOD(AddTimer);
    REDER_METHOD(PlayClipThen);
    REDER_METHOD(PlayClip);
    REDER_METHOD(get_IsShowing);
    REDER_METHOD(PostSound);
    REDER_METHOD(FindResult);
REDER_CLASS_END()
