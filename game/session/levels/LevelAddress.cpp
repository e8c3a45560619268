#include "game/session/levels/LevelAddress.h"

#include <string>
#include "engine/scripting/runtime/ManagedText.h"

#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"

void LevelAddress::ctor(int32_t worldIndex, int32_t levelIndex, int32_t mapIndex)
{
    world = worldIndex;
    level = levelIndex;
    map = mapIndex;
    subMap = -1;
}

void LevelAddress::ctor(Ref<LevelAddress> other)
{
    world = other->world;
    level = other->level;
    map = other->map;
    subMap = other->subMap;
}

Ref<LevelAddress> LevelAddress::FromCode(int32_t code)
{
    Ref<LevelAddress> address = New<LevelAddress>();
    // Every index shifted by one so that -1 survives the round trip.
    const int32_t shifted = static_cast<int32_t>(static_cast<uint32_t>(code) + 1010101u);
    address->subMap = shifted / 1000000 - 1;
    const int32_t rest = shifted % 1000000;
    address->map = rest / 10000 - 1;
    address->level = rest % 10000 / 100 - 1;
    address->world = rest % 100 - 1;
    return address;
}

bool LevelAddress::Equals(System::Object* other)
{
    if (other == nullptr || other->GetManagedClass() != ClassOf())
        return false;
    auto* that = static_cast<LevelAddress*>(other);
    return map == that->map && level == that->level && world == that->world && subMap == that->subMap;
}

int32_t LevelAddress::GetHashCode()
{
    const uint32_t code = static_cast<uint32_t>(world) + 100u * static_cast<uint32_t>(level) + 10000u * static_cast<uint32_t>(map) +
                          1000000u * static_cast<uint32_t>(subMap);
    return static_cast<int32_t>(code);
}

int32_t LevelAddress::CompareTo(Ref<LevelAddress> other)
{
    if (world != other->world)
        return world - other->world;
    if (level != other->level)
        return level - other->level;
    if (map != other->map)
        return map - other->map;
    return subMap - other->subMap;
}

bool LevelAddress::OperatorEquals(Ref<LevelAddress> a, Ref<LevelAddress> b)
{
    if (a.Get() == nullptr || b.Get() == nullptr)
        return a.Get() == b.Get();
    return a->Equals(b.Get());
}

Ref<System::String> LevelAddress::ToKey()
{
    return Str((std::to_string(world) + "." + std::to_string(level) + "." + std::to_string(map) + "." + std::to_string(subMap)).c_str());
}

Ref<System::String> LevelAddress::ToString()
{
    std::string text = "world " + std::to_string(world) + ", level " + std::to_string(level) + ", map " + std::to_string(map);
    if (subMap >= 0)
        text += ", sub-map " + std::to_string(subMap);
    return Str(text.c_str());
}

REDER_CLASS_BEGIN(LevelAddress, "", "LevelAddress")
    REDER_FIELD(world);
    REDER_FIELD(level);
    REDER_FIELD(map);
    REDER_FIELD(subMap);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(int32_t, int32_t, int32_t));
    REDER_CONSTRUCTOR(void(Ref<LevelAddress>));
    REDER_METHOD(FromCode);
    REDER_METHOD(CompareTo);
    REDER_METHOD(ToKey);
    REDER_METHOD(ToString);
    REDER_METHOD(OperatorEquals);
    REDER_METHOD(OperatorNotEquals);
    REDER_METHOD(OperatorGreaterThanOrEqual);
    REDER_METHOD(OperatorLessThanOrEqual);
    REDER_METHOD(OperatorLessThan);
    REDER_METHOD(OperatorGreaterThan);
REDER_CLASS_END()
