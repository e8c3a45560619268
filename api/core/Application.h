// RederEngine.Application's engine entry points: the engine delivers application events (low
// memory, log messages, focus, the quit question, quitting, the moment before rendering) to the
// managed handlers kept in the class's statics.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"

namespace RederEngine
{
enum class LogType : int32_t
{
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4,
};

class Application : public System::Object
{
    REDER_CLASS(Application, System::Object);

    class LowMemoryCallback final : public DelegateOf<LowMemoryCallback, void()>
    {
        REDER_CLASS(LowMemoryCallback, System::MulticastDelegate);
    };
    class LogCallback final : public DelegateOf<LogCallback, void(Ref<System::String>, Ref<System::String>, LogType)>
    {
        REDER_CLASS(LogCallback, System::MulticastDelegate);
    };
    class FocusCallback final : public DelegateOf<FocusCallback, void(bool)>
    {
        REDER_CLASS(FocusCallback, System::MulticastDelegate);
    };
    class WantsToQuitCallback final : public DelegateOf<WantsToQuitCallback, bool()>
    {
        REDER_CLASS(WantsToQuitCallback, System::MulticastDelegate);
    };

    struct Statics
    {
        Ref<LowMemoryCallback> lowMemory;
        Ref<LogCallback> logMessageReceived;         // main thread only
        Ref<LogCallback> logMessageReceivedThreaded; // any thread
        Ref<FocusCallback> focusChanged;
        Ref<WantsToQuitCallback> wantsToQuit;
        Ref<System::Action> quitting;
        Ref<System::Action> onBeforeRender;
    };

    static void CallLowMemory();
    // The main-thread handler only when the engine logged on the main thread, then the any-thread one.
    static void CallLogCallback(Ref<System::String> message, Ref<System::String> stackTrace, LogType type, bool invokedOnMainThread);
    // Asks each quit handler in turn; the first false answers. System.InvalidCastException for a
    // handler of another delegate type.
    static bool Internal_ApplicationWantsToQuit();
    static void Internal_ApplicationQuit();
    static void InvokeFocusChanged(bool focus);
    static void InvokeOnBeforeRender();
};
} // namespace RederEngine

REDER_ENUM(RederEngine::LogType);
