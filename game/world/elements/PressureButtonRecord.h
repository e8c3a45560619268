#pragma once
#include "api/core/Object.h"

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
