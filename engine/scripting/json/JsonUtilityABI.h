// Internal calls of RederEngine.JsonUtility (image "RederEngine.JSONSerializeModule").
#pragma once
#include "engine/scripting/bindings/InternalCallABI.h"

namespace System { class Object; }

namespace icall
{
// A null object raises System.ArgumentNullException for "obj".
REDER_INTERNAL_CALL_ABI(JsonUtility_ToJsonInternal, "RederEngine.JsonUtility::ToJsonInternal", "(System.Object,System.Boolean)",
                        System::String*(System::Object* obj, bool prettyPrint));
// Text that does not parse, or whose root is no object, raises System.ArgumentException.
REDER_INTERNAL_CALL_ABI(JsonUtility_FromJsonInternal, "RederEngine.JsonUtility::FromJsonInternal", "(System.String,System.Object,System.Type)",
                        System::Object*(ManagedStringRef json, System::Object* objectToOverwrite, System::Object* type));
} // namespace icall
