// RederEngine.LightProbes, the light-probe set that loads with a scene, and
// RederEngine.LightmapSettings, through which scripts reach the active scene's set.
#pragma once
#include "api/core/Object.h"

namespace RederEngine
{
class LightProbes final : public Object
{
    REDER_CLASS(LightProbes, Object);
    int32_t get_count();
};

class LightmapSettings final : public System::Object
{
    REDER_CLASS(LightmapSettings, System::Object);
    // Null when the active scene has no light probes.
    static Ref<LightProbes> get_lightProbes();
};
} // namespace RederEngine
