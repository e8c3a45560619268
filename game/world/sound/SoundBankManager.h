// SoundBankManager: loads the scene's file packages and banks at start and unloads them at
// teardown. While the configuration's folder copy is enabled, the U key copies fresh bank files
// in, unloads everything and loads it again on the fourth frame, then tells its listeners.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedList.h"

class SoundBankName final : public System::Object
{
    REDER_CLASS(SoundBankName, System::Object);
    Ref<System::String> name;
};

class SoundBankManager final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SoundBankManager, RederEngine::MonoBehaviour);
    static constexpr int32_t kReloadKey = 117; // U
    static constexpr int32_t kReloadFrames = 4;

    struct Statics
    {
        Ref<SoundBankManager> Instance;
    };

    // The configuration's folder copy switches the manager, and with it the reload key, on.
    void Start();
    void OnDestroy() { UnloadAll(); }
    void Update();
    // One frame of the debug reload, given whether the key went down.
    void Step(bool keyDown);
    void LoadAll();
    void UnloadAll();
    void AddReloadListener(Ref<System::Action> handler);
    void RemoveReloadListener(Ref<System::Action> handler);
    static Ref<SoundBankManager> get_Instance();

    Ref<System::Collections::Generic::List<SoundBankName>> packageNames;
    Ref<System::Collections::Generic::List<SoundBankName>> bankNames;
    Ref<System::Action> reloadListeners;
    int32_t reloadCountdown;
};
