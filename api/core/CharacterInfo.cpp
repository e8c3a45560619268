#include "api/core/CharacterInfo.h"

#include <cmath>
#include <cstdint>
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
int32_t CharacterInfo::get_advance() const
{
    // Written out so that a NaN or huge width cannot overflow the conversion.
    const float rounded = std::round(width);
    if (!(rounded == rounded))
        return 0;
    if (rounded >= 2147483648.0f)
        return INT32_MAX;
    if (rounded <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(rounded);
}
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::CharacterInfo, "RederEngine", "CharacterInfo")
    d.PointerFree();
    REDER_FIELD(index);
    REDER_FIELD(uv);
    REDER_FIELD(vert);
    REDER_FIELD(width);
    REDER_FIELD(size);
    REDER_FIELD(style);
    REDER_FIELD(flipped);
    REDER_METHOD(get_advance);
REDER_VALUE_TYPE_END()
