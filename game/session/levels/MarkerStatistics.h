// What a world-map marker shows of its map: the statistics it reads, each with its kind.
#pragma once
#include "engine/scripting/runtime/ManagedArray.h"

// One statistic of a marker's definition: the kind chooses the icon variant.
class MarkerStatistic final : public System::Object
{
    REDER_CLASS(MarkerStatistic, System::Object);
    int32_t kind;
    // The objective's target value.
    float target;
};

// The world-map object of a map: its statistics definition (entry 0 is not read).
class MarkerStatistics final : public System::Object
{
    REDER_CLASS(MarkerStatistics, System::Object);
    Ref<System::Array<MarkerStatistic>> entries;
};
