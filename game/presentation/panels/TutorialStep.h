// The tutorial's steps and their ids.
#pragma once
#include "api/core/RederEvent.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedArray.h"


// The steps, by their index into the panel's step table.
enum class TutorialStepId : int32_t
{
    Move = 0,
    Jump = 1,
    Attack = 2,
    Aim = 3,
    Rope = 4,
    HoldBoth = 5,
    Pause = 6,
};

class TutorialStep final : public System::Object
{
    REDER_CLASS(TutorialStep, System::Object);
    static constexpr int32_t kNone = -1;
    void ctor();

    bool shownForController;
    bool useNotchOffset;
    Ref<System::String> textKey;
    RederEngine::Vector2 anchoredPosition;
    RederEngine::Vector2 anchor;
    Ref<System::String> clipName;
    Ref<System::Array<int32_t>> highlights;
    Ref<System::String> name;
    int32_t sortingOrder;
    int32_t spareA;
    int32_t spareB;
    int32_t controllerVariant;
    int32_t notchVariant;
    bool pausesGame;
    bool blocking;
};
