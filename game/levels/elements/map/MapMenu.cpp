#include "game/levels/elements/map/MapMenu.h"

#include "api/core/Cursor.h"
#include "api/core/GameObject.h"
#include "api/core/Input.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/StandInCalls.h"
#include "game/assets/ContentLoader.h"
#include "game/framework/director/GameDirector.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "game/levels/LevelDatabase.h"
#include "game/levels/ScreenTransition.h"
#include "game/levels/elements/map/ChoiceDialog.h"
#include "game/levels/elements/map/IntroVideo.h"
#include "game/levels/elements/map/ScreenBehaviour.h"

namespace RE = RederEngine;

namespace
{
bool HasContentTag(const Ref<MapEntry>& map)
{
    return map && map->bundleName && map->bundleName->get_Length() > 0;
}
} // namespace

bool LevelEntryRequest::IsReady(int32_t frames)
{
    if (frames == 0)
    {
        owner->ShowNone();
        return false;
    }
    if (frames == 1)
    {
        if (prepareContent && map)
            RequestContent();
        else
            contentReady = true;
        return false;
    }
    if (!contentReady)
        return false;
    if (firstReadyFrame < 0)
        firstReadyFrame = frames;
    if (frames == firstReadyFrame + 2)
    {
        owner->flowFlag = true;
        Ref<MapMenu> menu = owner;
        Ref<System::ActionOf<LevelRuntime>> done = onDone;
        GameDirector::get_Instance()->GoToAddress(address, loadFlags, System::ActionOf<LevelRuntime>::FromLambda([menu, done](Ref<LevelRuntime> level) {
                                                      menu->flowFlag = false;
                                                      if (done)
                                                          done->Invoke(level);
                                                  }));
        return false;
    }
    return frames > firstReadyFrame + 2 && !owner->flowFlag;
}

void LevelEntryRequest::RequestContent()
{
    if (!HasContentTag(map))
    {
        contentReady = true;
        return;
    }
    Ref<LevelEntryRequest> self = this;
    ContentLoader::get_Instance()->LoadBundle(map->bundleName, ContentLoader::BundleCallback::FromLambda([self](Ref<RE::AssetBundle>) { self->contentReady = true; }), 1.0f);
}

void MapMenu::SetUp()
{
    for (const Ref<ScreenBehaviour>& screen : {sessionScreen, mapScreen, uiManager, listScreen, overlayScreen})
        if (screen)
            screen->get_transform()->SetParent(get_transform(), false);
    pointerIdleTime = kPointerIdleTime;
}

void MapMenu::Update()
{
    UpdatePointer();
}

void MapMenu::ShowScreen(const Ref<ScreenBehaviour>& screen)
{
    if (current)
    {
        current->SetShown(false);
        current->set_enabled(false);
    }
    current = screen;
    if (screen)
    {
        screen->SetShown(true);
        screen->set_enabled(true);
        if (screen != overlayScreen)
            TellMode(screen->IsBlocking());
    }
    else if (overlayScreen)
        TellMode(false);
}

bool MapMenu::IsCurrent(const Ref<ScreenBehaviour>& screen)
{
    return current && current == screen;
}

int32_t MapMenu::EntryStyle(bool prepareContent, const Ref<MapEntry>& map, int32_t style)
{
    if (prepareContent && HasContentTag(map))
        return style != kPlainStyle ? kStyledContentStyle : kContentStyle;
    return style;
}

bool MapMenu::StartLevel(const Ref<LevelAddress>& address, bool prepareContent, int32_t flags, int32_t startOption, const Ref<System::ActionOf<LevelRuntime>>& onDone,
                         int32_t style)
{
    Ref<LevelEntryRequest> request = New<LevelEntryRequest>();
    request->owner = this;
    request->prepareContent = prepareContent;
    request->map = LevelDatabase::get_Instance()->GetMap(address->level, address->map);
    request->address = address;
    request->loadFlags = flags;
    request->onDone = onDone;
    request->startOption = startOption;
    Ref<ScreenTransitionRequest> readiness =
        ScreenTransitionRequest::Make(System::FuncOf<int32_t, bool>::FromLambda([request](int32_t frames) { return request->IsReady(frames); }));
    return ScreenTransition::get_Instance()->Begin(nullptr, readiness, EntryStyle(prepareContent, request->map, style));
}

Ref<ChoiceRequest> MapMenu::Confirm(bool restart, const Ref<System::ActionOf<bool>>& answer)
{
    Ref<System::Array<System::String>> buttons = System::Array<System::String>::New(2);
    (*buttons)[0] = Str(kYesKey);
    (*buttons)[1] = Str(kNoKey);
    return ChoiceDialog::Show(Str(restart ? kConfirmRestartKey : kConfirmLeaveKey), buttons, System::ActionOf<int32_t>::FromLambda([answer](int32_t index) {
                                  if (answer)
                                      answer->Invoke(index == 0);
                              }),
                              true);
}

Ref<ChoiceRequest> MapMenu::Inform(const Ref<System::String>& messageKey, const Ref<System::String>& buttonKey)
{
    Ref<System::Array<System::String>> buttons = System::Array<System::String>::New(1);
    (*buttons)[0] = buttonKey;
    return ChoiceDialog::Show(messageKey, buttons, nullptr, true);
}

void MapMenu::Pause(bool paused)
{
    TimeScaleControl::Request(kPauseSlot, 0, paused ? 0.0f : TimeScaleControl::kNeutralScale);
    TellMode(paused);
}

void MapMenu::UpdatePointer()
{
    if (RE::Time::get_time() < kPointerGrace)
        return;
    const float now = RE::Time::get_unscaledTime();
    const RE::Vector3 mouse = RE::Input::get_mousePosition();
    if (mouse.x != pointerIdle.lastMouse.x || mouse.y != pointerIdle.lastMouse.y)
    {
        pointerIdle.lastMouse = mouse;
        pointerIdle.lastActivity = now;
    }
    if (RE::Input::get_anyKeyDown())
        pointerIdle.lastActivity = now;
    const bool video = IntroVideo::IsPlaying();
    if (current)
    {
        const int32_t mode = current->GetCursorMode();
        if (mode == ScreenBehaviour::kHiddenPointer)
        {
            RE::Cursor::set_visible(false);
            RE::Cursor::set_lockState(RE::Input::GetMouseButton(0) ? RE::CursorLockMode::None : RE::CursorLockMode::Locked);
        }
        else
        {
            if (mode == ScreenBehaviour::kFreePointer && !video)
                RE::Cursor::set_visible(true);
            RE::Cursor::set_lockState(RE::CursorLockMode::None);
        }
    }
    // While a full-screen video plays the pointer shows only while it is in use.
    if (video)
        RE::Cursor::set_visible(now - pointerIdle.lastActivity <= pointerIdleTime);
}

void MapMenu::TellMode(bool blocking)
{
    // The mode component learns of blocking screens with the session screens.
    StandInCalls::Note(std::string("ModeComponent.SetBlocked ") + (blocking ? "on" : "off"));
}

REDER_VALUE_TYPE_BEGIN(PointerIdleTracker, "", "PointerIdleTracker")
    REDER_FIELD(lastActivity);
    REDER_FIELD(lastMouse);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(LevelEntryRequest, "", "LevelEntryRequest")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(owner);
    REDER_FIELD(prepareContent);
    REDER_FIELD(map);
    REDER_FIELD(contentReady);
    REDER_FIELD(address);
    REDER_FIELD(firstReadyFrame);
    REDER_FIELD(loadFlags);
    REDER_FIELD(onDone);
    REDER_FIELD(startOption);
    REDER_METHOD(IsReady);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MapMenu, "", "MapMenu")
    REDER_FIELD(mapScreen);
    REDER_FIELD(uiManager);
    REDER_FIELD(listScreen);
    REDER_FIELD(overlayScreen);
    REDER_FIELD_ACCESS(pointerIdle, kFieldPrivate);
    REDER_FIELD(pointerIdleTime);
    REDER_FIELD(sessionScreen);
    REDER_FIELD_ACCESS(current, kFieldPrivate);
    REDER_FIELD_ACCESS(pendingAction, kFieldPrivate);
    REDER_FIELD_ACCESS(flowFlag, kFieldPrivate);
    REDER_FIELD(allowDirectStart);
    REDER_METHOD(SetUp);
    REDER_METHOD(Update);
    REDER_METHOD(ShowScreen);
    REDER_METHOD(ShowNone);
    REDER_METHOD(IsCurrent);
    REDER_METHOD(get_Current);
    REDER_METHOD(get_AllowDirectStart);
    REDER_METHOD(set_AllowDirectStart);
    REDER_METHOD(set_PendingAction);
    REDER_METHOD(EntryStyle);
    REDER_METHOD(StartLevel);
    REDER_METHOD(Confirm);
    REDER_METHOD(Inform);
    REDER_METHOD(Pause);
REDER_CLASS_END()
