#include "api/core/ISerializationCallbackReceiver.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
REDER_CLASS_BEGIN(ISerializationCallbackReceiver, "RederEngine", "ISerializationCallbackReceiver")
    REDER_METHOD(OnBeforeSerialize);
    REDER_METHOD(OnAfterDeserialize);
REDER_CLASS_END()
} // namespace RederEngine
