#include "game/world/logic/RandomGeneratorElement.h"

#include <unordered_map>
#include "api/core/Random.h"
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/session/wiring/ElementMenuAttribute.h"

namespace
{
// Truncated toward zero as a count: nothing for negative values and NaN.
int32_t CountOf(float value)
{
    return value > 0.0f ? RederEngine::Mathf::FloorToInteger(value) : 0;
}
} // namespace

void RandomGeneratorElement::Start()
{
    if (options & kGenerateOnStart)
        Generate();
}

void RandomGeneratorElement::IntegerBounds(float min, float max, int32_t& low, int32_t& high)
{
    low = RederEngine::Mathf::RoundHalfEvenToInteger(min);
    high = RederEngine::Mathf::RoundHalfEvenToInteger(max);
}

void RandomGeneratorElement::Generate()
{
    float r;
    if (options & kIntegerMode)
    {
        int32_t low, high;
        IntegerBounds(min, max, low, high);
        r = static_cast<float>(RederEngine::Random::Range(low, high));
    }
    else
    {
        r = RederEngine::Random::Range(min, max);
    }
    FireOutput(0, Box(r));
}

void RandomGeneratorElement::DrawDistinct(float count)
{
    // A shuffle of 0 .. k-1 drawn from the back: only the moved cells are kept, so a wide range
    // costs no more than the values drawn from it.
    int32_t remaining = CountOf(max - min + 0.1f);
    std::unordered_map<int32_t, int32_t> moved;
    const auto cell = [&moved](int32_t i) {
        const auto found = moved.find(i);
        return found == moved.end() ? i : found->second;
    };
    for (int32_t n = CountOf(count); n > 0 && remaining > 0; --n)
    {
        const int32_t d = RederEngine::Random::Range(0, remaining);
        const int32_t picked = cell(d);
        moved[d] = cell(--remaining);
        FireOutput(0, Box(min + static_cast<float>(picked)));
    }
}

Ref<System::Object> RandomGeneratorElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 0:
        Generate();
        break;
    case 1:
        min = Unbox<float>(value);
        break;
    case 2:
        max = Unbox<float>(value);
        break;
    case 3:
        DrawDistinct(Unbox<float>(value));
        break;
    default:
        break;
    }
    return nullptr;
}

REDER_CLASS_BEGIN(RandomGeneratorElement, "", "RandomGeneratorElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(min);
    REDER_FIELD(max);
    REDER_FIELD(options);
    REDER_METHOD(Start);
    REDER_METHOD(Generate);
    REDER_METHOD(DrawDistinct);
    REDER_METHOD(OnInput);
REDER_CLASS_END()
