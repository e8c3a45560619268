#include "game/presentation/worldmap/DeferredCallScreen.h"

#include <string>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/YieldInstructions.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/context/AssetRegistry.h"
#include "game/services/network/NetDispatcher.h"
#include "game/presentation/panels/BusyIndicator.h"
#include "game/framework/timing/WaitAction.h"

void ScreenCompanion::Report(const Ref<System::Object>& data)
{
    if (reported)
        reported->Invoke(data);
}

bool DelayCoroutine::MoveNext()
{
    const std::string now = std::to_string(RederEngine::Time::get_time());
    if (state == 0)
    {
        state = -1;
        RederEngine::Debug::Log(Str(("Delay starts at " + now).c_str()));
        current = New<RederEngine::WaitForSeconds>(delay);
        state = 1;
        return true;
    }
    if (state == 1)
    {
        state = -1;
        RederEngine::Debug::Log(Str(("Delay ends at " + now).c_str()));
        if (callback)
            callback->Invoke();
    }
    return false;
}

void DelayCoroutine::Reset()
{
    ThrowNew<System::NotSupportedException>();
}

Ref<DeferredCallScreen> DeferredCallScreen::Create()
{
    return New<RederEngine::GameObject>(Str(kObjectName))->AddComponent<DeferredCallScreen>();
}

void DeferredCallScreen::Play(Ref<System::Object> data)
{
    if (busy)
        return;
    busy = true;
    BusyIndicator::get_Instance()->SetVisible(true);
    Ref<DeferredCallScreen> self = this;
    // The dispatcher's object may not exist yet when the game runs without its network client.
    NetDispatcher::Ensure();
    NetDispatcher::Post(System::Action::FromLambda([self, data] {
        BusyIndicator::get_Instance()->SetVisible(false);
        Ref<DeferredCallData> values = As<DeferredCallData>(data);
        const float delay = values ? values->get_Value() : 0.0f;
        WaitAction::CallAfter(System::Action::FromLambda([self] {
                                  if (self->onDone)
                                      self->onDone->Invoke(self);
                              }),
                              delay);
    }));
}

void DeferredCallScreen::SetCompanionActive(bool on)
{
    if (on && !companion)
    {
        // The content's companion; without one the registry has logged the missing asset.
        companion = AssetRegistry::SpawnNamedAs<ScreenCompanion>(kCompanionAsset);
        if (!RederEngine::Object::OperatorBool(companion))
            return;
        companion->Begin();
        Ref<DeferredCallScreen> self = this;
        companion->Subscribe(System::ActionOf<System::Object>::FromLambda([self](Ref<System::Object> data) { self->Play(data); }));
    }
    else if (!on && companion)
    {
        companion->Stop(true);
        companion = nullptr;
        busy = false;
    }
}

Ref<DelayCoroutine> DeferredCallScreen::DelayRoutine(const Ref<System::Action>& done, float seconds)
{
    Ref<DelayCoroutine> routine = New<DelayCoroutine>();
    routine->callback = done;
    routine->delay = seconds;
    return routine;
}

REDER_CLASS_BEGIN(DeferredCallData, "", "DeferredCallData")
    REDER_FIELD(delay);
    REDER_METHOD(get_Value);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ScreenCompanion, "", "ScreenCompanion")
    REDER_FIELD(reported);
    REDER_FIELD(running);
    REDER_METHOD(Begin);
    REDER_METHOD(Subscribe);
    REDER_METHOD(Stop);
    REDER_METHOD(Report);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DelayCoroutine, "", "DelayCoroutine")
    REDER_IMPLEMENTS(System::Collections::IEnumerator);
    REDER_FIELD(state);
    REDER_FIELD(current);
    REDER_FIELD(delay);
    REDER_FIELD(callback);
    REDER_METHOD(MoveNext);
    REDER_METHOD(get_Current);
    REDER_METHOD(Reset);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DeferredCallScreen, "", "DeferredCallScreen")
    REDER_FIELD(companion);
    REDER_FIELD(onDone);
    REDER_FIELD(busy);
    REDER_METHOD(Create);
    REDER_METHOD(get_KeepsScene);
    REDER_METHOD(get_Modal);
    REDER_METHOD(Play);
    REDER_METHOD(SetCompanionActive);
    REDER_METHOD(DelayRoutine);
REDER_CLASS_END()
