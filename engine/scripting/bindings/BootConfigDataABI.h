// Internal calls of RederEngine.BootConfigData that the scripting bridge serves.
#pragma once
#include "engine/scripting/bindings/InternalCallABI.h"

namespace System { class Object; }

namespace icall
{
// The engine's boot configuration, wrapped for scripts by the managed "WrapBootConfigData".
REDER_INTERNAL_CALL_ABI(BootConfigData_get_Current, "RederEngine.BootConfigData::get_Current", "()", System::Object*());
} // namespace icall
