#include "api/core/math/IntegerRange.h"

#include "engine/scripting/runtime/ClassRegistration.h"

using RederEngine::IntegerRange;
REDER_VALUE_TYPE_BEGIN(IntegerRange, "RederEngine", "IntegerRange")
    d.PointerFree();
    REDER_FIELD(start);
    REDER_FIELD(length);
    REDER_CONSTRUCTOR(void(int32_t, int32_t));
    REDER_METHOD(get_end);
REDER_VALUE_TYPE_END()
