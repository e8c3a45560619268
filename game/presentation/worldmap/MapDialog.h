// The world map's two modal windows: its confirmation dialog, which asks through the game's
// choice dialog with the answers yes (0) and no (1), and its popup menu with an input layer of
// its own.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

class ChoiceRequest;
class GameInput;

class MapDialog final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MapDialog, RederEngine::MonoBehaviour);
    static constexpr const char* kYesKey = "menu_yes";
    static constexpr const char* kNoKey = "menu_no";

    // The localised question (a text key) with its two answers; the answer's index goes to
    // onAnswer. Before the director made the choice dialog, the null-reference error.
    Ref<ChoiceRequest> Show(const Ref<System::ActionOf<int32_t>>& onAnswer, const Ref<System::String>& text);

    Ref<System::ActionOf<int32_t>> callback;
    Ref<System::String> value;
};

class MapPopup final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MapPopup, RederEngine::MonoBehaviour);
    void Awake();

    Ref<GameInput> input;
};
