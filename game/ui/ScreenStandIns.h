// The level elements' window base, menu navigator and unlock panel, standing in until those
// arrive: they keep what the UI manager hands them, and their calls are noted in StandInCalls.
#pragma once
#include "api/core/GameObject.h"
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

namespace RederEngine::UI
{
class Selectable;
}
class GameInput;
class UIManager;

// The window base of the screen root's windows.
class ScreenBehaviour : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ScreenBehaviour, RederEngine::MonoBehaviour);
    virtual void SetShown(bool shown) { get_gameObject()->SetActive(shown); }
    virtual bool get_ModeFlag() { return false; }
};

// Controller and keyboard navigation over a menu's selectables.
class MenuNavigator final : public System::Object
{
    REDER_CLASS(MenuNavigator, System::Object);
    void Activate(Ref<RederEngine::UI::Selectable> selection, Ref<GameInput> layer, int32_t order);
    void Deactivate();
    // True when it handled this frame's input; a test sets the answer.
    bool Update() { return handlesInput; }
    void Select(Ref<RederEngine::UI::Selectable> selectable);
    static void HideHighlight();

    Ref<System::ActionOf<RederEngine::GameObject>> selectionChanged;
    Ref<RederEngine::UI::Selectable> selected;
    Ref<GameInput> input;
    bool handlesInput;
};

// The unlock panel opened at a map position; its closing animation reports through closed.
class UnlockPanel final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(UnlockPanel, RederEngine::MonoBehaviour);
    void Attach(Ref<UIManager> owner);
    void Fill(Ref<System::Object> data, float x, float y, float z);
    void Open();
    void Close();
    // The end of the closing animation.
    void OnClosed();

    Ref<UIManager> manager;
    Ref<System::Action> closed;
    bool open;
};
