#include "api/core/Application.h"
#include "api/core/SystemLanguage.h"

#include <mutex>
#include "api/core/RederEvent.h"
#include "api/core/DelegateField.h"
#include "engine/scripting/bindings/TimeApplicationABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
// Each dispatch reads its handler once: a handler that removes itself still completes the call.

void Application::CallLowMemory()
{
    if (Ref<LowMemoryCallback> handler = StaticsOf<Application>().lowMemory; handler.Get())
        handler->Invoke();
}

void Application::CallLogCallback(Ref<System::String> message, Ref<System::String> stackTrace, LogType type, bool invokedOnMainThread)
{
    if (Ref<LogCallback> handler = StaticsOf<Application>().logMessageReceived; invokedOnMainThread && handler.Get())
        handler->Invoke(message, stackTrace, type);
    if (Ref<LogCallback> handler = StaticsOf<Application>().logMessageReceivedThreaded; handler.Get())
        handler->Invoke(message, stackTrace, type);
}

bool Application::Internal_ApplicationWantsToQuit()
{
    Ref<WantsToQuitCallback> handlers = StaticsOf<Application>().wantsToQuit;
    if (handlers.Get() == nullptr)
        return true;
    for (Ref<System::Delegate> handler : *handlers->GetInvocationList())
    {
        if (handler->GetManagedClass() != WantsToQuitCallback::ClassOf())
            ThrowInvalidCastException(handler->GetManagedClass(), WantsToQuitCallback::ClassOf());
        if (!static_cast<WantsToQuitCallback*>(handler.Get())->Invoke())
            return false;
    }
    return true;
}

void Application::Internal_ApplicationQuit()
{
    if (Ref<System::Action> handler = StaticsOf<Application>().quitting; handler.Get())
        handler->Invoke();
}

void Application::InvokeFocusChanged(bool focus)
{
    if (Ref<FocusCallback> handler = StaticsOf<Application>().focusChanged; handler.Get())
        handler->Invoke(focus);
}

void Application::InvokeOnBeforeRender()
{
    BeforeRenderHelper::Invoke();
}

void Application::Quit(int32_t exitCode)
{
    InternalCall<icall::Application_Quit>()(exitCode);
}

bool Application::get_isPlaying() { return InternalCall<icall::Application_get_isPlaying>()(); }
int32_t Application::get_platform() { return InternalCall<icall::Application_get_platform>()(); }
Ref<System::String> Application::get_dataPath() { return InternalCall<icall::Application_get_dataPath>()(); }
Ref<System::String> Application::get_streamingAssetsPath() { return InternalCall<icall::Application_get_streamingAssetsPath>()(); }
Ref<System::String> Application::get_persistentDataPath() { return InternalCall<icall::Application_get_persistentDataPath>()(); }
Ref<System::String> Application::get_rederVersion() { return InternalCall<icall::Application_get_rederVersion>()(); }
Ref<System::String> Application::get_version() { return InternalCall<icall::Application_get_version>()(); }
Ref<System::String> Application::get_identifier() { return InternalCall<icall::Application_get_identifier>()(); }
Ref<System::String> Application::get_productName() { return InternalCall<icall::Application_get_productName>()(); }
Ref<System::String> Application::get_cloudProjectId() { return InternalCall<icall::Application_get_cloudProjectId>()(); }
void Application::set_targetFrameRate(int32_t value) { InternalCall<icall::Application_set_targetFrameRate>()(value); }
int32_t Application::get_systemLanguage() { return InternalCall<icall::Application_get_systemLanguage>()(); }
int32_t Application::get_internetReachability() { return InternalCall<icall::Application_get_internetReachability>()(); }

void Application::add_lowMemory(Ref<LowMemoryCallback> handler) { ExchangeDelegateField(StaticsOf<Application>().lowMemory, handler, true); }
void Application::remove_lowMemory(Ref<LowMemoryCallback> handler) { ExchangeDelegateField(StaticsOf<Application>().lowMemory, handler, false); }
void Application::add_logMessageReceived(Ref<LogCallback> handler) { ExchangeDelegateField(StaticsOf<Application>().logMessageReceived, handler, true); }
void Application::remove_logMessageReceived(Ref<LogCallback> handler) { ExchangeDelegateField(StaticsOf<Application>().logMessageReceived, handler, false); }
void Application::add_logMessageReceivedThreaded(Ref<LogCallback> handler)
{
    ExchangeDelegateField(StaticsOf<Application>().logMessageReceivedThreaded, handler, true);
}
void Application::remove_logMessageReceivedThreaded(Ref<LogCallback> handler)
{
    ExchangeDelegateField(StaticsOf<Application>().logMessageReceivedThreaded, handler, false);
}
void Application::add_focusChanged(Ref<FocusCallback> handler) { ExchangeDelegateField(StaticsOf<Application>().focusChanged, handler, true); }
void Application::remove_focusChanged(Ref<FocusCallback> handler) { ExchangeDelegateField(StaticsOf<Application>().focusChanged, handler, false); }
void Application::add_wantsToQuit(Ref<WantsToQuitCallback> handler) { ExchangeDelegateField(StaticsOf<Application>().wantsToQuit, handler, true); }
void Application::remove_wantsToQuit(Ref<WantsToQuitCallback> handler) { ExchangeDelegateField(StaticsOf<Application>().wantsToQuit, handler, false); }
void Application::add_quitting(Ref<System::Action> handler) { ExchangeDelegateField(StaticsOf<Application>().quitting, handler, true); }
void Application::remove_quitting(Ref<System::Action> handler) { ExchangeDelegateField(StaticsOf<Application>().quitting, handler, false); }

namespace
{
// The monitor of the order-block list.
std::recursive_mutex s_BeforeRenderMutex;
} // namespace

void BeforeRenderHelper::Statics::cctor(Statics& statics)
{
    statics.s_OrderBlocks = New<System::Collections::Generic::List<OrderBlock>>();
}

void BeforeRenderHelper::RegisterCallback(int32_t order, Ref<Events::RederAction> callback)
{
    std::lock_guard<std::recursive_mutex> lock(s_BeforeRenderMutex);
    Ref<System::Collections::Generic::List<OrderBlock>> blocks = StaticsOf<BeforeRenderHelper>().s_OrderBlocks;
    int32_t at = 0;
    while (at < blocks->get_Count() && (*blocks)[at].order <= order)
        ++at;
    blocks->Insert(at, OrderBlock{order, callback});
}

void BeforeRenderHelper::UnregisterCallback(Ref<Events::RederAction> callback)
{
    std::lock_guard<std::recursive_mutex> lock(s_BeforeRenderMutex);
    Ref<System::Collections::Generic::List<OrderBlock>> blocks = StaticsOf<BeforeRenderHelper>().s_OrderBlocks;
    for (int32_t i = blocks->get_Count() - 1; i >= 0; --i)
        if ((*blocks)[i].callback.Get() != nullptr && (*blocks)[i].callback->Equals(callback.Get()))
            blocks->RemoveAt(i);
}

void BeforeRenderHelper::Invoke()
{
    std::lock_guard<std::recursive_mutex> lock(s_BeforeRenderMutex);
    Ref<System::Collections::Generic::List<OrderBlock>> blocks = StaticsOf<BeforeRenderHelper>().s_OrderBlocks;
    for (int32_t i = 0; i < blocks->get_Count(); ++i)
        if (Ref<Events::RederAction> callback = (*blocks)[i].callback; callback.Get())
            callback->Invoke();
}

REDER_CLASS_BEGIN(Application::LowMemoryCallback, "RederEngine", "LowMemoryCallback")
REDER_CLASS_END()
REDER_CLASS_BEGIN(Application::LogCallback, "RederEngine", "LogCallback")
REDER_CLASS_END()
REDER_CLASS_BEGIN(Application::FocusCallback, "RederEngine", "FocusCallback")
REDER_CLASS_END()
REDER_CLASS_BEGIN(Application::WantsToQuitCallback, "RederEngine", "WantsToQuitCallback")
REDER_CLASS_END()

REDER_CLASS_BEGIN(Application, "RederEngine", "Application")
    REDER_NESTED(LowMemoryCallback);
    REDER_NESTED(LogCallback);
    REDER_NESTED(FocusCallback);
    REDER_NESTED(WantsToQuitCallback);
    REDER_STATICS();
    REDER_STATIC_FIELD(lowMemory);
    REDER_STATIC_FIELD(logMessageReceived);
    REDER_STATIC_FIELD(logMessageReceivedThreaded);
    REDER_STATIC_FIELD(focusChanged);
    REDER_STATIC_FIELD(wantsToQuit);
    REDER_STATIC_FIELD(quitting);
    REDER_STATIC_METHOD_SIGNATURE(Quit, void(int32_t));
    REDER_STATIC_METHOD_SIGNATURE(Quit, void());
    REDER_METHOD(get_isPlaying);
    REDER_METHOD(get_isEditor);
    REDER_METHOD(get_platform);
    REDER_METHOD(get_dataPath);
    REDER_METHOD(get_streamingAssetsPath);
    REDER_METHOD(get_persistentDataPath);
    REDER_METHOD(get_rederVersion);
    REDER_METHOD(get_version);
    REDER_METHOD(get_identifier);
    REDER_METHOD(get_productName);
    REDER_METHOD(get_cloudProjectId);
    REDER_METHOD(set_targetFrameRate);
    REDER_METHOD(get_systemLanguage);
    REDER_METHOD(get_internetReachability);
    REDER_METHOD(add_lowMemory);
    REDER_METHOD(remove_lowMemory);
    REDER_METHOD(add_logMessageReceived);
    REDER_METHOD(remove_logMessageReceived);
    REDER_METHOD(add_logMessageReceivedThreaded);
    REDER_METHOD(remove_logMessageReceivedThreaded);
    REDER_METHOD(add_focusChanged);
    REDER_METHOD(remove_focusChanged);
    REDER_METHOD(add_wantsToQuit);
    REDER_METHOD(remove_wantsToQuit);
    REDER_METHOD(add_quitting);
    REDER_METHOD(remove_quitting);
    REDER_INTERNAL_CALL_SITE(icall::Application_Quit);
    REDER_INTERNAL_CALL_SITE(icall::Application_get_isPlaying);
    REDER_INTERNAL_CALL_SITE(icall::Application_get_platform);
    REDER_INTERNAL_CALL_SITE(icall::Application_get_dataPath);
    REDER_INTERNAL_CALL_SITE(icall::Application_get_streamingAssetsPath);
    REDER_INTERNAL_CALL_SITE(icall::Application_get_persistentDataPath);
    REDER_INTERNAL_CALL_SITE(icall::Application_get_rederVersion);
    REDER_INTERNAL_CALL_SITE(icall::Application_get_version);
    REDER_INTERNAL_CALL_SITE(icall::Application_get_identifier);
    REDER_INTERNAL_CALL_SITE(icall::Application_get_productName);
    REDER_INTERNAL_CALL_SITE(icall::Application_get_cloudProjectId);
    REDER_INTERNAL_CALL_SITE(icall::Application_set_targetFrameRate);
    REDER_INTERNAL_CALL_SITE(icall::Application_get_systemLanguage);
    REDER_INTERNAL_CALL_SITE(icall::Application_get_internetReachability);
    REDER_METHOD(CallLowMemory);
    REDER_METHOD(CallLogCallback);
    REDER_METHOD(Internal_ApplicationWantsToQuit);
    REDER_METHOD(Internal_ApplicationQuit);
    REDER_METHOD(InvokeFocusChanged);
    REDER_METHOD(InvokeOnBeforeRender);
REDER_CLASS_END()
} // namespace RederEngine

namespace RederEngine
{
REDER_CLASS_BEGIN(BeforeRenderHelper, "RederEngine", "BeforeRenderHelper")
    REDER_NESTED(OrderBlock);
    REDER_STATICS();
    REDER_STATIC_FIELD(s_OrderBlocks);
    REDER_METHOD(RegisterCallback);
    REDER_METHOD(UnregisterCallback);
    REDER_METHOD(Invoke);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::BeforeRenderHelper::OrderBlock, "RederEngine", "OrderBlock")
    REDER_FIELD(order);
    REDER_FIELD(callback);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::LogType, "RederEngine", "LogType")
    REDER_ENUM_VALUE(Error);
    REDER_ENUM_VALUE(Assert);
    REDER_ENUM_VALUE(Warning);
    REDER_ENUM_VALUE(Log);
    REDER_ENUM_VALUE(Exception);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::SystemLanguage, "RederEngine", "SystemLanguage")
    REDER_ENUM_VALUE(Afrikaans);
    REDER_ENUM_VALUE(Arabic);
    REDER_ENUM_VALUE(Basque);
    REDER_ENUM_VALUE(Belarusian);
    REDER_ENUM_VALUE(Bulgarian);
    REDER_ENUM_VALUE(Catalan);
    REDER_ENUM_VALUE(Chinese);
    REDER_ENUM_VALUE(Czech);
    REDER_ENUM_VALUE(Danish);
    REDER_ENUM_VALUE(Dutch);
    REDER_ENUM_VALUE(English);
    REDER_ENUM_VALUE(Estonian);
    REDER_ENUM_VALUE(Faroese);
    REDER_ENUM_VALUE(Finnish);
    REDER_ENUM_VALUE(French);
    REDER_ENUM_VALUE(German);
    REDER_ENUM_VALUE(Greek);
    REDER_ENUM_VALUE(Hebrew);
    REDER_ENUM_VALUE(Hungarian);
    REDER_ENUM_VALUE(Icelandic);
    REDER_ENUM_VALUE(Indonesian);
    REDER_ENUM_VALUE(Italian);
    REDER_ENUM_VALUE(Japanese);
    REDER_ENUM_VALUE(Korean);
    REDER_ENUM_VALUE(Latvian);
    REDER_ENUM_VALUE(Lithuanian);
    REDER_ENUM_VALUE(Norwegian);
    REDER_ENUM_VALUE(Polish);
    REDER_ENUM_VALUE(Portuguese);
    REDER_ENUM_VALUE(Romanian);
    REDER_ENUM_VALUE(Russian);
    REDER_ENUM_VALUE(SerboCroatian);
    REDER_ENUM_VALUE(Slovak);
    REDER_ENUM_VALUE(Slovenian);
    REDER_ENUM_VALUE(Spanish);
    REDER_ENUM_VALUE(Swedish);
    REDER_ENUM_VALUE(Thai);
    REDER_ENUM_VALUE(Turkish);
    REDER_ENUM_VALUE(Ukrainian);
    REDER_ENUM_VALUE(Vietnamese);
    REDER_ENUM_VALUE(ChineseSimplified);
    REDER_ENUM_VALUE(ChineseTraditional);
    REDER_ENUM_VALUE(Unknown);
REDER_VALUE_TYPE_END()
