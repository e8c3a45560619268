// ResultsHost: the screen root's window for the level results. It owns the results window and
// reports the player's choice of its two buttons.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/presentation/menus/ScreenBehaviour.h"

class GoalResult;
class ResultsHost;
class ResultsWindow;

class ResultsChoiceHandler final : public DelegateOf<ResultsChoiceHandler, void(Ref<ResultsHost>)>
{
    REDER_CLASS(ResultsChoiceHandler, System::MulticastDelegate);
};

class ResultsHost final : public ScreenBehaviour
{
    REDER_CLASS(ResultsHost, ScreenBehaviour);
    static constexpr const char* kObjectName = "ResultsHost";
    static constexpr int32_t kWindowSlot = 37;
    static constexpr const char* kWindowName = "ResultsWindow";

    static Ref<ResultsHost> Create();
    // The window from the registry's results prefab, hidden; a missing prefab is logged and a
    // bare window stands in.
    void Init();
    // Takes a window made elsewhere (a scene's own, or a test's).
    void Attach(const Ref<ResultsWindow>& made);
    void SetShown(bool shown) override;
    bool get_ModeFlag() { return false; }
    void SetResults(const Ref<System::Collections::Generic::List<GoalResult>>& results);
    void RaisePrimary();
    void RaiseSecondary();
    int32_t get_Choice() { return choice; }
    void set_Choice(int32_t value) { choice = value; }
    // The window is on screen.
    bool get_IsShowing();

    Ref<ResultsChoiceHandler> primaryChosen;
    Ref<ResultsChoiceHandler> secondaryChosen;
    Ref<ResultsWindow> window;
    int32_t choice;
};
