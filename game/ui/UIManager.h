// The UI manager's notices, standing in until the game's UI arrives. Calls are noted in
// StandInCalls.
#pragma once
#include "engine/scripting/runtime/ManagedObject.h"
#include "game/levels/LevelAddress.h"

class LevelRuntime;

class UIManager final : public System::Object
{
    REDER_CLASS(UIManager, System::Object);
    static void ShowLevelTitle(Ref<LevelAddress> address, int32_t value);
    static void ShowCheckpointNotice();
    static void ShowItemNotice(Ref<LevelRuntime> runtime, int32_t a, int32_t b);
};
