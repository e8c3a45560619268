#include "api/core/Application.h"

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
    if (Ref<System::Action> handler = StaticsOf<Application>().onBeforeRender; handler.Get())
        handler->Invoke();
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
    REDER_STATIC_FIELD(onBeforeRender);
    REDER_METHOD(CallLowMemory);
    REDER_METHOD(CallLogCallback);
    REDER_METHOD(Internal_ApplicationWantsToQuit);
    REDER_METHOD(Internal_ApplicationQuit);
    REDER_METHOD(InvokeFocusChanged);
    REDER_METHOD(InvokeOnBeforeRender);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::LogType, "RederEngine", "LogType")
    REDER_ENUM_VALUE(Error);
    REDER_ENUM_VALUE(Assert);
    REDER_ENUM_VALUE(Warning);
    REDER_ENUM_VALUE(Log);
    REDER_ENUM_VALUE(Exception);
REDER_VALUE_TYPE_END()
