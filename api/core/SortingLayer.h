// RederEngine.SortingLayer: maps a sorting layer's unique ID to its order value, counted from the
// default layer (layers listed before it are negative).
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedTypes.h"

namespace RederEngine
{
struct SortingLayer
{
    int32_t m_Id;

    static ManagedClass* ClassOf() { return Boxed<SortingLayer>::ClassOf(); }

    // 0 for ID 0 and for an ID no layer has.
    static int32_t GetLayerValueFromID(int32_t id);
};
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::SortingLayer);
