// The loading screen, the notices and the shared element object of the game's screens.
#pragma once
#include "api/core/GameObject.h"
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

// A screen that stays up for its display duration of unscaled time while game time runs at 1.
class LoadingIndicator final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LoadingIndicator, RederEngine::MonoBehaviour);
    static constexpr int32_t kTimeScaleSlot = 5;
    struct Statics
    {
        Ref<LoadingIndicator> instance;
    };
    void ctor() { displayDuration = 1.0f; }
    void Awake() { StaticsOf<LoadingIndicator>().instance = this; }
    void Update();
    static void SetProgress(float) {}
    // Refused while a screen shows, or when no indicator exists; the handler runs when it ends.
    static bool ShowScreen(Ref<System::Action> handler, Ref<System::Object> continuation);
    bool get_Showing() { return showing; }

    float displayDuration;
    Ref<System::Array<RederEngine::GameObject>> screens;
    Ref<System::Action> endHandler;
    Ref<System::Object> continuation;
    float endTime;
    bool showing;
};

class Notice final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(Notice, RederEngine::MonoBehaviour);
    struct Statics
    {
        Ref<Notice> instance;
    };
    // Queues a notice on the shared copy; the test answers through lastHandler. Without a shared
    // copy the notice is logged as lost.
    static void Show(Ref<System::String> title, Ref<System::Array<System::String>> buttons, Ref<System::ActionOf<int32_t>> handler, bool flag);
    Ref<System::String> lastTitle;
    Ref<System::ActionOf<int32_t>> lastHandler;
    int32_t shownCount;
};

// The one object that level elements share across scene loads.
class ElementSingleton final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ElementSingleton, RederEngine::MonoBehaviour);
    static constexpr const char* kObjectName = "ElementSingleton";
    struct Statics
    {
        Ref<ElementSingleton> instance;
    };
    // Makes it on first use, kept across scene loads.
    static void Ensure();
    static Ref<ElementSingleton> get_Instance() { return StaticsOf<ElementSingleton>().instance; }
};
