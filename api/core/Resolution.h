// RederEngine.Resolution: one display mode, as the engine copies its list of modes element by
// element in this layout.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedTypes.h"

namespace RederEngine
{
struct Resolution
{
    int32_t m_Width;
    int32_t m_Height;
    int32_t m_RefreshRate;
};
static_assert(sizeof(Resolution) == 12, "the engine's display mode has the same layout");
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::Resolution);
