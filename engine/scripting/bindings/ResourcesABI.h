// Internal calls of RederEngine.Resources (static) and RederEngine.TextAsset (System.
// NullReferenceException, empty message, for a null or destroyed text asset).
#pragma once
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System { class Object; class String; }

namespace icall
{
// System.ArgumentNullException for "systemTypeInstance" without a type; a null path is "".
REDER_INTERNAL_CALL_ABI(Resources_Load, "RederEngine.Resources::Load", "(System.String,System.Type)",
                        System::Object*(ManagedStringRef path, System::Object* systemTypeInstance));
// System.ArgumentNullException for "type" without a type.
REDER_INTERNAL_CALL_ABI(Resources_GetBuiltinResource, "RederEngine.Resources::GetBuiltinResource", "(System.Type,System.String)",
                        System::Object*(System::Object* type, ManagedStringRef path));
// Queues the collection of every asset nothing references; the new RederEngine.AsyncOperation
// that tracks it.
REDER_INTERNAL_CALL_ABI(Resources_UnloadUnusedAssets, "RederEngine.Resources::UnloadUnusedAssets", "()", System::Object*());
// The content decoded as UTF-8.
REDER_INTERNAL_CALL_ABI(TextAsset_get_text, "RederEngine.TextAsset::get_text", "()", System::String*(System::Object* self));
// The content byte for byte, also where it is not UTF-8.
REDER_INTERNAL_CALL_ABI(TextAsset_get_bytes, "RederEngine.TextAsset::get_bytes", "()", System::Object*(System::Object* self));
} // namespace icall
