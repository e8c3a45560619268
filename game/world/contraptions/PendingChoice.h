// Placeholders of contraptions: a choice not made yet, a point not set yet, a pool release.
#pragma once
#include "api/core/RederEvent.h"
#include "api/core/math/Vector3.h"

// A choice not made yet: no items, open, no indexes and no time.
class PendingChoice final : public System::Object
{
    REDER_CLASS(PendingChoice, System::Object);
    void ctor();
    Ref<System::Array<System::Object>> items;
    bool open;
    int32_t first;
    int32_t second;
    float time;
};

// A point not set yet: every component is not-a-number.
class UnsetPoint final : public System::Object
{
    REDER_CLASS(UnsetPoint, System::Object);
    void ctor();
    bool get_IsSet() { return point.x == point.x; }
    RederEngine::Vector3 point;
};

class PoolRelease final : public System::Object
{
    REDER_CLASS(PoolRelease, System::Object);
    static constexpr int32_t kPoolLimit = 500;
    // Back to the game's pool of its prefab.
    static void Release(Ref<RederEngine::Object> prefab, Ref<RederEngine::Object> instance);
};
