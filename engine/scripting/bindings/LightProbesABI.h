// Internal calls of RederEngine.LightmapSettings and RederEngine.LightProbes: the active scene's
// light-probe set and its size.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/InternalCallABI.h"

namespace System { class Object; }

namespace icall
{
// Null when the active scene's lightmap settings refer to no set.
REDER_INTERNAL_CALL_ABI(LightmapSettings_get_lightProbes, "RederEngine.LightmapSettings::get_lightProbes", "()", System::Object*());
// System.NullReferenceException for a null or destroyed set.
REDER_INTERNAL_CALL_ABI(LightProbes_get_count, "RederEngine.LightProbes::get_count", "()", int32_t(System::Object* self));
} // namespace icall
