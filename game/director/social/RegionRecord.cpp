#include "game/director/social/RegionRecord.h"

#include <string>
#include "api/core/Debug.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"

void RegionRecord::ctor(float x_, float y_, float width_, float height_, int32_t id_)
{
    x = x_;
    y = y_;
    width = width_;
    height = height_;
    id = id_;
}

Ref<System::String> RegionRecord::ToString()
{
    return Str(("Region " + std::to_string(id) + " from " + get_Min().ToString()->ToUtf8() + " to " + get_Max().ToString()->ToUtf8()).c_str());
}

REDER_CLASS_BEGIN(RegionRecord, "", "RegionRecord")
    REDER_FIELD(x);
    REDER_FIELD(y);
    REDER_FIELD(width);
    REDER_FIELD(height);
    REDER_FIELD(id);
    REDER_CONSTRUCTOR(void(float, float, float, float, int32_t));
    REDER_METHOD(get_Min);
    REDER_METHOD(get_Max);
    REDER_METHOD(ToString);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RegionGridEntry, "", "RegionGridEntry")
    REDER_FIELD(owner);
    REDER_FIELD(x);
    REDER_FIELD(y);
    REDER_FIELD(width);
    REDER_FIELD(height);
    REDER_FIELD(inside);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RegionOccupancy, "", "RegionOccupancy")
    REDER_FIELD(region);
    REDER_FIELD(occupant);
REDER_CLASS_END()
