// RederEngine.Application: facts about the running program, quitting, and the engine's entry points
// that deliver application events (low memory, log messages, focus, the quit question, quitting,
// the moment before rendering) to the managed handlers kept in the class's statics.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedList.h"

namespace RederEngine::Events { class RederAction; }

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
    };

    // Ends the application after this frame with the code; Quit() passes 0.
    static void Quit(int32_t exitCode);
    static void Quit() { Quit(0); }
    static bool get_isPlaying();
    static bool get_isEditor() { return false; }
    // The runtime-platform code: 8 for the phone player.
    static int32_t get_platform();
    static Ref<System::String> get_dataPath();
    static Ref<System::String> get_streamingAssetsPath();
    static Ref<System::String> get_persistentDataPath();
    static Ref<System::String> get_rederVersion();
    static Ref<System::String> get_version();
    static Ref<System::String> get_identifier();
    static Ref<System::String> get_productName();
    static Ref<System::String> get_cloudProjectId();
    static void set_targetFrameRate(int32_t value);
    static int32_t get_systemLanguage();
    static int32_t get_internetReachability();

    // Subscriptions, safe from any thread.
    static void add_lowMemory(Ref<LowMemoryCallback> handler);
    static void remove_lowMemory(Ref<LowMemoryCallback> handler);
    static void add_logMessageReceived(Ref<LogCallback> handler);
    static void remove_logMessageReceived(Ref<LogCallback> handler);
    static void add_logMessageReceivedThreaded(Ref<LogCallback> handler);
    static void remove_logMessageReceivedThreaded(Ref<LogCallback> handler);
    static void add_focusChanged(Ref<FocusCallback> handler);
    static void remove_focusChanged(Ref<FocusCallback> handler);
    static void add_wantsToQuit(Ref<WantsToQuitCallback> handler);
    static void remove_wantsToQuit(Ref<WantsToQuitCallback> handler);
    static void add_quitting(Ref<System::Action> handler);
    static void remove_quitting(Ref<System::Action> handler);

    static void CallLowMemory();
    // The main-thread handler only when the engine logged on the main thread, then the any-thread one.
    static void CallLogCallback(Ref<System::String> message, Ref<System::String> stackTrace, LogType type, bool invokedOnMainThread);
    // Asks each quit handler in turn; the first false answers. System.InvalidCastException for a
    // handler of another delegate type.
    static bool Internal_ApplicationWantsToQuit();
    static void Internal_ApplicationQuit();
    static void InvokeFocusChanged(bool focus);
    // BeforeRenderHelper's callbacks, in order.
    static void InvokeOnBeforeRender();
};

// The callbacks run just before rendering, kept sorted by their order.
class BeforeRenderHelper : public System::Object
{
    REDER_CLASS(BeforeRenderHelper, System::Object);

    struct OrderBlock
    {
        int32_t order;
        Ref<Events::RederAction> callback;
    };
    struct Statics
    {
        Ref<System::Collections::Generic::List<OrderBlock>> s_OrderBlocks;
        static void cctor(Statics& statics);
    };

    // After the callbacks of the same or a lower order.
    static void RegisterCallback(int32_t order, Ref<Events::RederAction> callback);
    static void UnregisterCallback(Ref<Events::RederAction> callback);
    // Under the list's lock; the count is read again before each callback.
    static void Invoke();
};
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::BeforeRenderHelper::OrderBlock);

REDER_ENUM(RederEngine::LogType);
