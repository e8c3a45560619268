#include "game/presentation/worldmap/MarkerStatistic.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Graphics.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/particles/ParticleSystem.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"

using RederEngine::Vector2;
using RederEngine::Vector3;

int32_t MarkerMath::RequiredCount(int32_t total)
{
    return static_cast<int32_t>(std::ceil((10.0f * static_cast<float>(total) + 1.0f) / 11.0f));
}

float MarkerMath::Fraction(int32_t total, int32_t count)
{
    if (total == 0)
        return 0.0f;
    // In 64 bits: 11 c cannot wrap for any stored count.
    const int64_t tenths = (11 * static_cast<int64_t>(count) - 1) / total;
    return static_cast<float>(tenths) * 0.1f;
}

void BitSetList::FromMask(const Ref<System::Collections::Generic::List<int32_t>>& list, float x)
{
    list->Clear();
    const float rounded = std::nearbyint(x);
    const int32_t mask = std::isfinite(rounded) ? static_cast<int32_t>(rounded) : 0; // NaN sets none
    for (int32_t bit = 0; bit < 5; ++bit)
        if ((mask >> bit) & 1)
            list->Add(bit);
}

REDER_CLASS_BEGIN(MarkerStatistic, "", "MarkerStatistic")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(kind);
    REDER_FIELD(target);
REDER_CLASS_END()
