#pragma once
#include "game/framework/containers/SlotList.h"
#include "game/world/level/LevelSpace.h"
#include "game/world/level/LevelElement.h"
#include "game/world/level/ObjectOperationsElement.h"
#include "game/world/mechanics/DiagnosticsProbe.h"

class HolderRecord final : public System::Object
{
    REDER_CLASS(HolderRecord, System::Object);
    void ctor() {}
};

// Kept with the pressure button's data.
class PressureButtonRecord final : public System::Object
{
    REDER_CLASS(PressureButtonRecord, System::Object);
    void ctor() {}
};

// Kept with the detach element's data.
class DetachRecord final : public System::Object
{
    REDER_CLASS(DetachRecord, System::Object);
    void ctor() {}
};
