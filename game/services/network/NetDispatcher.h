// NetDispatcher: the component on a persistent object that runs, once a frame on the main thread,
// the actions that other threads posted (the network client's results). Posting works from any
// thread and never blocks on a running action: each frame swaps the queue out and runs it outside
// the lock, so an action may post again (it runs next frame).
#pragma once
#include <functional>
#include <string>
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

class NetDispatcher final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(NetDispatcher, RederEngine::MonoBehaviour);

    static constexpr const char* kObjectName = "NetDispatcher";

    struct Statics
    {
        Ref<NetDispatcher> instance;
        Ref<System::Action> Quitting;
    };

    static Ref<NetDispatcher> GetInstance();
    static void Ensure() { GetInstance(); }
    static void Post(const Ref<System::Action>& action);
    // The same from native code on any thread (the client's worker).
    static void Post(std::function<void()> action);
    // Downloads the text at `url` in a coroutine; `done` gets null when the download failed.
    static void StartDownload(const Ref<System::String>& url, const Ref<System::ActionOf<System::String>>& done);
    static void Shutdown();
    static void add_Quitting(const Ref<System::Action>& handler);
    static void remove_Quitting(const Ref<System::Action>& handler);
    // Runs what is queued now (each frame; tests call it to stand for a frame).
    static void RunQueued();
    // Waits until something is queued; false after the time-out (tests).
    static bool WaitForPosted(int32_t timeoutMs);

    void Awake();
    void Update() { RunQueued(); }
    void OnApplicationQuit();
    void OnDestroy();
};
