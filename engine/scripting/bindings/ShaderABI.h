// Internal calls of RederEngine.Shader (static).
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System { class Object; }

namespace icall
{
// The loaded shader of that name, or null.
REDER_INTERNAL_CALL_ABI(Shader_Find, "RederEngine.Shader::Find", "(System.String)", System::Object*(ManagedStringRef name));
// One ID per name for the whole run.
REDER_INTERNAL_CALL_ABI(Shader_PropertyToID, "RederEngine.Shader::PropertyToID", "(System.String)", int32_t(ManagedStringRef name));
} // namespace icall
