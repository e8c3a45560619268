// Small value holders: a default entry, an object with a number and a slot of one engine object.
#pragma once
#include "api/core/GameObject.h"
#include "api/core/math/Rect.h"

class DefaultEntry final : public System::Object
{
    REDER_CLASS(DefaultEntry, System::Object);
    bool IsEditable() { return false; }
    bool IsVisible() { return false; }
    int32_t GetCount() { return 0; }
    float GetWeight() { return 0.0f; }
    RederEngine::Rect GetRect() { return {0.0f, 0.0f, 200.0f, 50.0f}; }
    Ref<System::Object> Pass(const Ref<System::Object>& value) { return value; }
    int32_t Zero() { return 0; }
};

class ObjectIntPair final : public System::Object
{
    REDER_CLASS(ObjectIntPair, System::Object);
    void ctor(const Ref<System::Object>& first, int32_t second)
    {
        item = first;
        number = second;
    }
    Ref<System::Object> get_Item() { return item; }
    void set_Item(const Ref<System::Object>& value) { item = value; }
    int32_t get_Number() { return number; }
    void set_Number(int32_t value) { number = value; }
    Ref<System::Object> item;
    int32_t number;
};

// Holds one engine object, handed out as a GameObject (InvalidCastException for another kind).
class ObjectSlot final : public System::Object
{
    REDER_CLASS(ObjectSlot, System::Object);
    Ref<RederEngine::GameObject> get_Value() { return Cast<RederEngine::GameObject>(value); }
    void set_Value(const Ref<RederEngine::Object>& engineObject) { value = engineObject; }
    Ref<RederEngine::Object> value;
};
