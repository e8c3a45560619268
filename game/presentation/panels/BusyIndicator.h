// BusyIndicator: the single busy overlay, shown while the game works on something the player
// waits for (a deferred call, say). It is made on first use, hidden, on an object of its own that
// lives across scene loads, with a dim full-screen cover over every canvas but the screen
// transition's; shown, the cover takes the pointer.
#pragma once
#include "api/core/MonoBehaviour.h"

class TransitionCover;

class BusyIndicator final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(BusyIndicator, RederEngine::MonoBehaviour);
    static constexpr const char* kObjectName = "BusyIndicator";
    // Under the screen transition's cover.
    static constexpr int32_t kSortingOrder = 31000;
    static constexpr float kDimAlpha = 0.5f;

    struct Statics
    {
        Ref<BusyIndicator> instance;
    };

    static Ref<BusyIndicator> get_Instance();
    void SetVisible(bool visible);
    bool get_IsVisible();

    Ref<TransitionCover> cover;
};
