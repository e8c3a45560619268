// One objective of the settings' objective list.
#pragma once
#include "api/core/MonoBehaviour.h"

// One objective of a list: its definition's key, its value, its target and a third number that
// its text may show.
class ListedObjective final : public System::Object
{
    REDER_CLASS(ListedObjective, System::Object);
    int32_t key;
    float value;
    float target;
    float extra;
};
