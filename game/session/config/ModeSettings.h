// The mode settings that the director starts with: the current mode's start-up behaviour.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/session/levels/LevelAddress.h"

// A start position (x NaN when unset) and the level it belongs to.
class IntroEntry final : public System::Object
{
    REDER_CLASS(IntroEntry, System::Object);
    RederEngine::Vector3 position;
    Ref<LevelAddress> address;
};

class ModeSettings final : public System::Object
{
    REDER_CLASS(ModeSettings, System::Object);
    void ctor();

    bool modeFlag;
    bool offline;
    Ref<System::Array<IntroEntry>> introEntries;
    bool showIntroVideo;
    int32_t slot0Value;
    int32_t slot1Value;
    bool holdAtLevelEnd;
    float quitAfterSeconds;
};
