// A panel that takes the input from everything under it while it is shown: its own input layer
// rises to level 5 when shown and drops to 0 when hidden.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/ui/Canvas.h"
#include "game/session/interfaces/GameInput.h"

class InputBlockingPanel final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(InputBlockingPanel, RederEngine::MonoBehaviour);
    static constexpr int32_t kShownLevel = 5;

    // Starts hidden; the panel's canvas draws with the game camera.
    void Awake();
    bool IsShown();
    void Show(bool shown);
    Ref<GameInput> get_Layer() { return layer; }

    Ref<RederEngine::Canvas> canvas;
    Ref<GameInput> layer;
};
