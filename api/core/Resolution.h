// RederEngine.Resolution: one display mode, as the engine copies its list of modes element by
// element in this layout.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedTypes.h"

namespace System { class String; }

namespace RederEngine
{
struct Resolution
{
    int32_t m_Width;
    int32_t m_Height;
    int32_t m_RefreshRate;

    int32_t get_width() const { return m_Width; }
    int32_t get_height() const { return m_Height; }
    int32_t get_refreshRate() const { return m_RefreshRate; }
    // "1280 x 720 @ 60Hz"
    Ref<System::String> ToString() const;
};
static_assert(sizeof(Resolution) == 12, "the engine's display mode has the same layout");
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::Resolution);
