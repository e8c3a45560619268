// ValueDefinition: how a level value meets its goal and how two results of it merge. One code
// table serves both the comparison and the merge; kind 0 compares whole numbers, kind 3 whole
// seconds, other kinds plain floats.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "game/framework/containers/SlotList.h"

class GoalDefinition;
class Localisation;

class ValueDefinition final : public System::Object
{
    REDER_CLASS(ValueDefinition, System::Object);

    static constexpr int32_t kWholeNumber = 0;
    static constexpr int32_t kTime = 3;
    static constexpr int32_t kNever = 7;
    static constexpr int32_t kBitUnion = 8;
    static constexpr const char* kDefaultGoalFormat = "{0} / {1}";
    static constexpr const char* kDefaultValueFormat = "{0}";
    static constexpr const char* kNoTime = "--:--";

    void ctor() { compareMode = kNever; }

    bool Compare(int32_t code, float a, float b);
    bool CompareByMerge(float a, float b) { return Compare(mergeMode, a, b); }
    bool CompareByCompare(float a, float b) { return Compare(compareMode, a, b); }
    bool get_NeverCompares() { return compareMode == kNever; }
    float Merge(bool passed, int32_t code, bool& changed, float a, float b);
    float Merge(int32_t passedFlag, bool& changed, float a, float b) { return Merge(passedFlag > 0, mergeMode, changed, a, b); }
    bool Evaluate(int32_t code, float current, float target, float& stored, bool& changed);
    bool Evaluate(float current, float target, float& stored, bool& changed) { return Evaluate(mergeMode, current, target, stored, changed); }
    static float get_Empty();

    Ref<System::String> Format(const Ref<GoalDefinition>& goal);
    Ref<System::String> FormatLocalized(const Ref<Localisation>& localisation, const Ref<GoalDefinition>& goal);
    // A time in seconds as minutes and seconds ("m:ss"), rounded down; a fixed text for not a number.
    static Ref<System::String> FormatTime(float seconds);
    Ref<System::String> FormatValue(const Ref<Localisation>& localisation, float x);

    // Bits of the value rounded to an integer, into bitsA (second false) or bitsB; the count set.
    int32_t DecodeBits(float value, bool second);
    void DecodeBits(float a, float b)
    {
        DecodeBits(a, false);
        DecodeBits(b, true);
    }
    float EncodeUnion();
    Ref<System::Object> get_Label() { return label; }

    int32_t kind;
    int32_t mergeMode;
    int32_t compareMode;
    int32_t counterKey;
    Ref<System::Object> label;
    Ref<System::String> format;
    Ref<System::String> goalTextKey;
    bool useFixedOperand;
    float fixedOperand;
    int32_t bitCount;
    Ref<System::Array<bool>> bitsA;
    Ref<System::Array<bool>> bitsB;
    Ref<System::String> valueTextKey;

private:
    void PrepareBits();
};

// A value's id is its slot index.
class ValueDefinitionList final : public SlotList<ValueDefinition>
{
    REDER_CLASS(ValueDefinitionList, SlotList<ValueDefinition>);
};

// The definitions asset that the value store reads.
class ValueDefinitions final : public RederEngine::ScriptableObject
{
    REDER_CLASS(ValueDefinitions, RederEngine::ScriptableObject);
    static constexpr const char* kAssetName = "ValueDefinitions";
    // The slot list's index error for an id without a definition.
    Ref<ValueDefinition> Get(int32_t valueId) { return list->get_Item(valueId); }
    Ref<ValueDefinitionList> list;
};
