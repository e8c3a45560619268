#include "game/presentation/screens/LoadingIndicator.h"

#include <algorithm>
#include <utility>
#include "api/animation/Animation.h"
#include "api/core/Application.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedBinaryIO.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedGuid.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/timing/TimeScaleControl.h"

bool LoadingIndicator::ShowScreen(Ref<System::Action> handler, Ref<System::Object> continuation)
{
    Ref<LoadingIndicator> indicator = StaticsOf<LoadingIndicator>().instance;
    if (!RederEngine::Object::OperatorBool(indicator))
    {
        RederEngine::Debug::LogWarning(Str("There is no loading indicator to show a screen on."));
        return false;
    }
    if (indicator->showing)
        return false;
    indicator->continuation = continuation;
    indicator->endTime = RederEngine::Time::get_unscaledTime() + indicator->displayDuration;
    indicator->set_enabled(true);
    TimeScaleControl::Request(kTimeScaleSlot, 1, 1.0f);
    indicator->get_gameObject()->SetActive(true);
    if (indicator->screens && indicator->screens->get_Length() > 0 && RederEngine::Object::OperatorBool((*indicator->screens)[0]))
        (*indicator->screens)[0]->SetActive(true);
    indicator->endHandler = handler;
    indicator->showing = true;
    return true;
}

void LoadingIndicator::Update()
{
    if (!showing || RederEngine::Time::get_unscaledTime() < endTime)
        return;
    showing = false;
    continuation = nullptr;
    TimeScaleControl::Request(kTimeScaleSlot, 0, TimeScaleControl::kNeutralScale);
    get_gameObject()->SetActive(false);
    Ref<System::Action> handler = std::exchange(endHandler, nullptr);
    if (handler)
        handler->Invoke();
}

void Notice::Show(Ref<System::String> title, Ref<System::Array<System::String>>, Ref<System::ActionOf<int32_t>> handler, bool)
{
    Ref<Notice> shared = StaticsOf<Notice>().instance;
    if (!RederEngine::Object::OperatorBool(shared))
    {
        RederEngine::Debug::LogError(Str(("There is no notice controller to show \"" + (title ? title->ToUtf8() : std::string()) + "\" on.").c_str()));
        return;
    }
    shared->lastTitle = title;
    shared->lastHandler = handler;
    ++shared->shownCount;
}

void ElementSingleton::Ensure()
{
    if (RederEngine::Object::OperatorBool(get_Instance()))
        return;
    Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str(kObjectName));
    RederEngine::Object::DontDestroyOnLoad(object);
    StaticsOf<ElementSingleton>().instance = object->AddComponent<ElementSingleton>();
}

REDER_CLASS_BEGIN(LoadingIndicator, "", "LoadingIndicator")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD(displayDuration);
    REDER_FIELD(screens);
    REDER_FIELD_ACCESS(endHandler, kFieldPrivate);
    REDER_FIELD_ACCESS(continuation, kFieldPrivate);
    REDER_FIELD_ACCESS(endTime, kFieldPrivate);
    REDER_FIELD_ACCESS(showing, kFieldPrivate);
    REDER_METHOD(Awake);
    REDER_METHOD(Update);
    REDER_METHOD(SetProgress);
    REDER_METHOD(ShowScreen);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Notice, "", "Notice")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD_ACCESS(lastTitle, kFieldPrivate);
    REDER_FIELD_ACCESS(lastHandler, kFieldPrivate);
    REDER_FIELD_ACCESS(shownCount, kFieldPrivate);
    REDER_METHOD(Show);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ElementSingleton, "", "ElementSingleton")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_METHOD(Ensure);
REDER_CLASS_END()
