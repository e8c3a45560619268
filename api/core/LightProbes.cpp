#include "api/core/LightProbes.h"
#include "engine/scripting/bindings/LightProbesABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"

namespace RederEngine
{
int32_t LightProbes::get_count() { return InternalCall<icall::LightProbes_get_count>()(this); }

Ref<LightProbes> LightmapSettings::get_lightProbes()
{
    return static_cast<LightProbes*>(InternalCall<icall::LightmapSettings_get_lightProbes>()());
}

REDER_CLASS_BEGIN(LightProbes, "RederEngine", "LightProbes")
    REDER_METHOD(get_count);
    REDER_INTERNAL_CALL_SITE(icall::LightProbes_get_count);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LightmapSettings, "RederEngine", "LightmapSettings")
    REDER_METHOD(get_lightProbes);
    REDER_INTERNAL_CALL_SITE(icall::LightmapSettings_get_lightProbes);
REDER_CLASS_END()
} // namespace RederEngine
