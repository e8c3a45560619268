// Components carrying one value, with the text formats and labels that show it.
#pragma once
#include "api/core/MonoBehaviour.h"

// The base of components that carry one int (and a factor of 1 unless a kind says otherwise).
class IntValueBase : public RederEngine::MonoBehaviour
{
    REDER_CLASS(IntValueBase, RederEngine::MonoBehaviour);
    virtual int32_t get_Value() { return value; }
    virtual void set_Value(int32_t v) { value = v; }
    virtual float get_Factor() { return 1.0f; }
    virtual void OnValueHook() {}
    virtual Ref<System::Object> Pass(Ref<System::Object> argument) { return argument; }

    int32_t value;
};

// Shows the wrapped object's own text while it is alive, else its own.
class ReferenceLabel final : public System::Object
{
    REDER_CLASS(ReferenceLabel, System::Object);
    Ref<System::String> ToString() override;

    Ref<System::Object> wrapped;
};

class TextFormats final : public System::Object
{
    REDER_CLASS(TextFormats, System::Object);
    static constexpr const char* kPrefix = "[";
    static constexpr const char* kMiddle = "] #";
    static constexpr const char* kFirstSuffix = "";
    static constexpr const char* kSecondSuffix = " (last)";

    // prefix, value, middle, index + 1, then one of the two suffixes.
    static Ref<System::String> Join(Ref<System::Object> value, int32_t index, bool second);
    static Ref<System::String> Join(float value, int32_t index, bool second);
};

class FloatValueComponent final : public IntValueBase
{
    REDER_CLASS(FloatValueComponent, IntValueBase);
    float get_FloatValue() { return floatValue; }
    void set_FloatValue(float v) { floatValue = v; }

    float floatValue;
};
