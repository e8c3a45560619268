// OptionSwitch: a switch of an in-game menu bound to one of the player's options: the subtitles
// (the shared option record of the option store, which the cut-scene reads) or the sound effects
// (the director's sound volume). It shows the stored choice whenever it is shown and stores every
// change at once, so the choice holds for the rest of the run and the next one. A menu that is only
// scaled away stays active, so a change shows at once on every active switch, and its owner's
// screen event calls ShowStored for changes made elsewhere.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/RederEvent.h"

namespace RederEngine::UI
{
class Toggle;
} // namespace RederEngine::UI

class OptionSwitch final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(OptionSwitch, RederEngine::MonoBehaviour);
    static constexpr int32_t kSubtitles = 0;
    static constexpr int32_t kSoundEffects = 1;
    using BoolListener = RederEngine::Events::RederAction1<bool>;

    void Awake();
    void OnEnable();
    void OnDestroy();
    // Shows the stored choice; the choice may have changed in another menu while this one was hidden.
    void ShowStored();
    // After a change by any menu: every active switch shows the stored choices.
    static void ShowStoredEverywhere();
    // The stored choice of the switch's option; on when nothing is stored yet.
    bool get_StoredOn();
    void Store(bool on);

    Ref<RederEngine::UI::Toggle> toggle;
    int32_t option;
    Ref<BoolListener> listener;
};
