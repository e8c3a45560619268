#include "api/core/math/FloatLimits.h"

#include <bit>
#include <cstdint>
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngineInternal
{
void FloatLimits::Statics::cctor(Statics& statics)
{
    statics.smallestNormal = std::bit_cast<float>(uint32_t{0x800000});
    statics.smallestDenormal = std::bit_cast<float>(uint32_t{1});
    statics.flushesDenormals = true;
}

REDER_CLASS_BEGIN(FloatLimits, "RederEngineInternal", "FloatLimits")
    REDER_STATICS();
    REDER_STATIC_FIELD(smallestNormal);
    REDER_STATIC_FIELD(smallestDenormal);
    REDER_STATIC_FIELD(flushesDenormals);
REDER_CLASS_END()
} // namespace RederEngineInternal
