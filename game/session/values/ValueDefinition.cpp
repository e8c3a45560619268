#include "game/session/values/ValueDefinition.h"

#include <cmath>
#include <limits>
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/framework/localisation/Localisation.h"
#include "game/session/values/GoalTracker.h"

namespace
{
template<class N>
bool CompareValuesByCode(int32_t code, N a, N b)
{
    switch (code)
    {
    case 0: return a == b;
    case 1: return a != b;
    case 2: return a > b;
    case 3: return a < b;
    case 4: return a >= b;
    case 5: return a <= b;
    case 6: return true;
    default: return false;
    }
}
} // namespace

bool ValueDefinition::Compare(int32_t code, float a, float b)
{
    if (useFixedOperand)
        b = fixedOperand;
    if (kind == kWholeNumber || kind == kTime)
    {
        if (code == kBitUnion)
            code = 0;
        const bool whole = kind == kWholeNumber;
        const int32_t x = whole ? RederEngine::Mathf::RoundHalfEvenToInteger(a) : RederEngine::Mathf::FloorToInteger(a);
        const int32_t y = whole ? RederEngine::Mathf::RoundHalfEvenToInteger(b) : RederEngine::Mathf::FloorToInteger(b);
        return CompareValuesByCode(code, x, y);
    }
    if (code == 6)
        return true;
    // A comparison with a value that is not a number is false, "not equal" included.
    if (std::isnan(a) || std::isnan(b))
        return false;
    return CompareValuesByCode(code, a, b);
}

float ValueDefinition::Merge(bool passed, int32_t code, bool& changed, float a, float b)
{
    switch (code)
    {
    case 0:
    case 1:
        changed = passed;
        return passed ? a : b;
    case 2:
    case 4:
        changed = a > b || std::isnan(b);
        return changed ? a : b;
    case 3:
    case 5:
        changed = a < b || std::isnan(b);
        return changed ? a : b;
    case 6:
        changed = true;
        return a;
    case kBitUnion:
        DecodeBits(a, b);
        changed = true;
        return EncodeUnion();
    default:
        changed = false;
        return b;
    }
}

bool ValueDefinition::Evaluate(int32_t code, float current, float target, float& stored, bool& changed)
{
    const bool passed = Compare(code, current, target);
    stored = Merge(passed, code, changed, current, stored);
    return passed;
}

float ValueDefinition::get_Empty()
{
    return std::numeric_limits<float>::quiet_NaN();
}

Ref<System::String> ValueDefinition::Format(const Ref<GoalDefinition>& goal)
{
    return System::String::Format(format, Box(goal->get_Current()), Box(goal->target), Box(goal->get_Remaining()));
}

Ref<System::String> ValueDefinition::FormatLocalized(const Ref<Localisation>& localisation, const Ref<GoalDefinition>& goal)
{
    const Ref<System::String> text = localisation->LookupOr(goalTextKey, Str(kDefaultGoalFormat));
    return System::String::Format(text, Box(goal->get_Current()), Box(goal->target), Box(goal->get_Remaining()));
}

Ref<System::String> ValueDefinition::FormatTime(float seconds)
{
    if (std::isnan(seconds))
        return Str(kNoTime);
    // Saturating, so an infinite or huge value cannot overflow the conversion.
    const double whole = std::floor(static_cast<double>(seconds));
    const int64_t total = whole >= 9.0e15 ? int64_t(9e15) : (whole <= -9.0e15 ? int64_t(-9e15) : static_cast<int64_t>(whole));
    return System::String::Format(Str("{0}:{1:00}"), Box<int64_t>(total / 60), Box<int64_t>(total % 60));
}

Ref<System::String> ValueDefinition::FormatValue(const Ref<Localisation>& localisation, float x)
{
    const Ref<System::String> text = localisation->LookupOr(valueTextKey, Str(kDefaultValueFormat));
    if (kind == kTime)
        return System::String::Format(text, FormatTime(x));
    return System::String::Format(text, Box(x));
}

void ValueDefinition::PrepareBits()
{
    const int32_t count = bitCount > 0 ? bitCount : 0;
    if (!bitsA || bitsA->get_Length() != count)
        bitsA = System::Array<bool>::New(count);
    if (!bitsB || bitsB->get_Length() != count)
        bitsB = System::Array<bool>::New(count);
}

int32_t ValueDefinition::DecodeBits(float value, bool second)
{
    PrepareBits();
    const Ref<System::Array<bool>>& bits = second ? bitsB : bitsA;
    // NaN (nothing stored yet) reads as no bits.
    const uint32_t word = static_cast<uint32_t>(RederEngine::Mathf::RoundHalfEvenToInteger(value));
    int32_t set = 0;
    for (int32_t i = 0; i < bits->get_Length(); ++i)
    {
        (*bits)[i] = i < 32 && (word >> i & 1u) != 0;
        set += (*bits)[i] ? 1 : 0;
    }
    return set;
}

float ValueDefinition::EncodeUnion()
{
    PrepareBits();
    uint32_t word = 0;
    for (int32_t i = 0; i < bitsA->get_Length() && i < 32; ++i)
        if ((*bitsA)[i] || (*bitsB)[i])
            word |= 1u << i;
    return static_cast<float>(static_cast<int32_t>(word));
}

REDER_CLASS_BEGIN(ValueDefinition, "", "ValueDefinition")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(kind);
    REDER_FIELD(mergeMode);
    REDER_FIELD(compareMode);
    REDER_FIELD(counterKey);
    REDER_FIELD(label);
    REDER_FIELD(format);
    REDER_FIELD(goalTextKey);
    REDER_FIELD(useFixedOperand);
    REDER_FIELD(fixedOperand);
    REDER_FIELD(bitCount);
    REDER_FIELD_ACCESS(bitsA, kFieldPrivate);
    REDER_FIELD_ACCESS(bitsB, kFieldPrivate);
    REDER_FIELD(valueTextKey);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Compare);
    REDER_METHOD(CompareByMerge);
    REDER_METHOD(CompareByCompare);
    REDER_METHOD(get_NeverCompares);
    REDER_METHOD_SIGNATURE(Merge, float(bool, int32_t, bool&, float, float)).Out(2);
    REDER_METHOD_SIGNATURE(Merge, float(int32_t, bool&, float, float)).Out(1);
    REDER_METHOD_SIGNATURE(Evaluate, bool(int32_t, float, float, float&, bool&)).Out(4);
    REDER_METHOD_SIGNATURE(Evaluate, bool(float, float, float&, bool&)).Out(3);
    REDER_METHOD(get_Empty);
    REDER_METHOD(Format);
    REDER_METHOD(FormatLocalized);
    REDER_METHOD(FormatValue);
    REDER_METHOD_SIGNATURE(DecodeBits, int32_t(float, bool));
    REDER_METHOD_SIGNATURE(DecodeBits, void(float, float));
    REDER_METHOD(EncodeUnion);
    REDER_METHOD(get_Label);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ValueDefinitionList, "", "ValueDefinitionList")
    d.Flags(kTypeAttributeSerializable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ValueDefinitions, "", "ValueDefinitions")
    REDER_FIELD(list);
    REDER_METHOD(Get);
REDER_CLASS_END()
