// RederEngine.QualitySettings: the vertical-sync count and the texture streaming budget of the
// current quality level, and the active colour space. Static and stateless; the engine keeps the values.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedObject.h"
#include "engine/scripting/runtime/ManagedTypes.h"

namespace RederEngine
{
enum class ColorSpace : int32_t
{
    Uninitialized = -1,
    Gamma = 0,
    Linear = 1,
};

class QualitySettings final : public System::Object
{
    REDER_CLASS(QualitySettings, System::Object);

    // The engine applies a new count only when it differs from the level's.
    static void set_vSyncCount(int32_t value);
    static ColorSpace get_activeColorSpace();
    // The texture streaming's switch and budget (megabytes) of the current level.
    static bool get_streamingMipmapsActive();
    static void set_streamingMipmapsActive(bool value);
    static float get_streamingMipmapsMemoryBudget();
    static void set_streamingMipmapsMemoryBudget(float value);
};
} // namespace RederEngine

REDER_ENUM(RederEngine::ColorSpace);
