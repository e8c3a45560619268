// Regions on a grid: a region's record, a grid occupant and what the grid tells it.
#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedList.h"

class RegionTracker;

class RegionRecord final : public System::Object
{
    REDER_CLASS(RegionRecord, System::Object);
    void ctor(float x, float y, float width, float height, int32_t id);
    RederEngine::Vector2 get_Min() { return {x, y}; }
    RederEngine::Vector2 get_Max() { return {x + width, y + height}; }
    Ref<System::String> ToString() override;

    float x;
    float y;
    float width;
    float height;
    int32_t id;
};

// One occupant of a grid: its rectangle (centred on its position) and the regions it overlaps.
class RegionGridEntry final : public System::Object
{
    REDER_CLASS(RegionGridEntry, System::Object);
    Ref<RegionTracker> owner;
    float x;
    float y;
    float width;
    float height;
    Ref<System::Collections::Generic::List<RegionRecord>> inside;
};

// What the grid tells an occupant: the region entered or left.
class RegionOccupancy final : public System::Object
{
    REDER_CLASS(RegionOccupancy, System::Object);
    Ref<System::Object> region;
    Ref<RegionGridEntry> occupant;
};
