// A panel that takes the input from everything under it while it is shown: its own input layer
// rises to level 5 when shown and drops to 0 when hidden.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "game/input/GameInput.h"

class InputBlockingPanel final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(InputBlockingPanel, RederEngine::MonoBehaviour);
    static constexpr int32_t kShownLevel = 5;

    // Starts hidden. The panel's canvas is not given the game camera here yet: the game does not
    // reach canvases.
    void Awake();
    bool IsShown();
    void Show(bool shown);
    Ref<GameInput> get_Layer() { return layer; }

    Ref<GameInput> layer;
};
