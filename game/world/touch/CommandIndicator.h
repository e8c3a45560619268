// CommandIndicator: shows where the hero's current movement command points. One of three hints
// (a point, a stop, a followed body) sits at the command's target and follows it while the
// command lasts; the level runtime passes every input step through it before the hero sees it.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/characters/states/WalkArgs.h"

class Hero;

class CommandIndicator final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CommandIndicator, RederEngine::MonoBehaviour);

    static constexpr int32_t kNoHint = 255;
    static constexpr int32_t kPointHint = 0;
    static constexpr int32_t kStopHint = 1;
    static constexpr int32_t kBodyHint = 2;

    void Awake();
    void Update();
    // False until the indicator has woken; else picks the hint by the command's kind.
    bool ShowCommand(WalkArgs command);
    void Hide(WalkArgs command);
    void Hide() { Hide(WalkArgs{}); }
    // Instantiates the prefab (an empty object when none is set) as hint i, inactive.
    void AddHint(int32_t index, Ref<RederEngine::GameObject> prefab);
    void ShowCurrent();
    WalkArgs get_LastCommand();
    static int32_t HintFor(int32_t kind);

    Ref<Hero> hero;
    Ref<RederEngine::Transform> cachedTransform;
    Ref<System::Array<RederEngine::GameObject>> hints;
    int32_t hintIndex;
};
