// The game's one modal question: a title and a column of answer buttons over paused game time.
// Requests queue and show one after the other; the dialog's clips are stepped by hand on unscaled
// time, so they play while the game is paused. States: 0 hidden, 2 open for a choice, 3 closing,
// 4 chosen and waiting for the caller.
#pragma once
#include "game/framework/timing/TimeScaleControl.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/RederEvent.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedQueue.h"
#include "engine/scripting/runtime/ManagedStatics.h"

namespace RederEngine
{
class Animation;
class AnimationState;
class Canvas;
namespace UI
{
class Selectable;
}
} // namespace RederEngine
class ChoiceDialog;
class GameInput;
class MenuNavigator;
class UIManager;

class TextEvent final : public RederEngine::Events::RederEvent1<System::String>
{
    REDER_CLASS(TextEvent, RederEngine::Events::RederEvent1<System::String>);
};

class ChoiceRequest final : public System::Object
{
    REDER_CLASS(ChoiceRequest, System::Object);
    // Closes a request whose choice waits for the caller; false in any other state.
    bool Close();
    // Lets a waiting request be answered again.
    bool ChooseAgain();

    Ref<ChoiceDialog> dialog;
    Ref<System::String> title;
    Ref<System::Array<System::String>> options;
    Ref<System::ActionOf<int32_t>> onChoice;
    Ref<System::ActionOf<ChoiceDialog>> onOpen;
    Ref<System::ActionOf<ChoiceDialog>> onShown;
    bool closeOnChoice;
};

class ChoiceButton final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ChoiceButton, RederEngine::MonoBehaviour);
    // Wired to the UI button.
    void Click();
    void SetText(const Ref<System::String>& text);

    Ref<TextEvent> textEvent;
    Ref<System::ActionOf<ChoiceButton>> clicked;
    int32_t index;
    Ref<RederEngine::UI::Selectable> selectable;
};

class ChoiceDialog final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ChoiceDialog, RederEngine::MonoBehaviour);
    static constexpr int32_t kHidden = 0;
    static constexpr int32_t kOpen = 2;
    static constexpr int32_t kClosing = 3;
    static constexpr int32_t kWaiting = 4;
    static constexpr int32_t kTimeScaleSlot = TimeScaleSlots::kDialog;
    static constexpr int32_t kInputLevel = 10;
    struct Statics
    {
        Ref<ChoiceDialog> instance;
    };

    void ctor();
    static Ref<ChoiceDialog> get_Instance() { return StaticsOf<ChoiceDialog>().instance; }
    static void set_Instance(const Ref<ChoiceDialog>& value) { StaticsOf<ChoiceDialog>().instance = value; }
    // Makes the game's dialog, once the director has made it, the display of the queued messages
    // (MessageDialog); the game's assembly installs it.
    static void InstallMessageDisplay();
    // On the game's dialog; before the director made it, the null-reference error.
    static Ref<ChoiceRequest> Show(const Ref<System::String>& title, const Ref<System::Array<System::String>>& options, const Ref<System::ActionOf<int32_t>>& onChoice,
                                   bool closeOnChoice);
    Ref<ChoiceRequest> Show(const Ref<System::String>& title, const Ref<System::Array<System::String>>& options, const Ref<System::ActionOf<int32_t>>& onChoice,
                            const Ref<System::ActionOf<ChoiceDialog>>& onOpen, const Ref<System::ActionOf<ChoiceDialog>>& onShown, bool closeOnChoice);
    static bool IsOpen();
    void Enqueue(const Ref<ChoiceRequest>& request);
    bool CloseIfWaiting(const Ref<System::Action>& onClosed);
    Ref<ChoiceButton> GetButton(int32_t i);
    void FinishClipNow();
    int32_t get_State() { return state; }
    Ref<ChoiceRequest> get_CurrentRequest() { return current; }
    void Start();
    void Update();

    Ref<RederEngine::Animation> animation;
    Ref<RederEngine::AnimationState> clip;
    Ref<System::String> openClip;
    Ref<System::String> closeClip;
    Ref<RederEngine::Canvas> canvas;
    Ref<TextEvent> titleEvent;
    Ref<ChoiceButton> buttonPrototype;
    Ref<System::Array<ChoiceButton>> presetButtons;
    Ref<RederEngine::Transform> buttonParent;
    Ref<System::Collections::Generic::List<ChoiceButton>> buttons;
    Ref<MenuNavigator> navigator;
    int32_t usedButtons;
    Ref<System::Collections::Generic::Queue<ChoiceRequest>> queue;
    uint32_t openSoundId;
    uint32_t closeSoundId;
    uint32_t choiceSoundFirst;
    uint32_t choiceSoundOther;
    uint32_t moveSoundId;
    bool destroyWhenIdle;
    Ref<System::Action> pendingCompletion;
    Ref<GameInput> input;
    int32_t state;
    Ref<ChoiceRequest> current;
    // The UI manager that counts the showing dialog as a pause.
    Ref<UIManager> pausedManager;
    bool started;

private:
    friend class ChoiceRequest;
    void ShowNext();
    void LayOutButtons(int32_t count);
    void SetButtonsInteractable(bool interactable);
    void OnChoice(const Ref<ChoiceButton>& button);
    void Close(const Ref<System::Action>& onClosed);
    void PlayClip(const Ref<System::String>& name, const Ref<System::Action>& completion);
    void StepClip();
    void Hide();
    void Post(uint32_t sound);
};
