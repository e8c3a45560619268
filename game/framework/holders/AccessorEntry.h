#pragma once
#include "api/core/GameObject.h"
#include "api/core/PropertyName.h"
#include "api/core/math/Rect.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

class TypedEntry final : public System::Object
{
    REDER_CLASS(TypedEntry, System::Object);
    void ctor(int32_t entryType, const Ref<System::String>& entryName);
    // The name, then the type number in brackets.
    Ref<System::String> ToString() override;
    int32_t type;
    Ref<System::String> name;
};

// Marks serialized fields of game classes for the inspector; it carries nothing of its own.
class InspectorHintAttribute final : public RederEngine::InspectorPropertyAttribute
{
    REDER_CLASS(InspectorHintAttribute, RederEngine::InspectorPropertyAttribute);
};

class AccessorGetter final : public DelegateOf<AccessorGetter, Ref<System::Object>()>
{
    REDER_CLASS(AccessorGetter, System::MulticastDelegate);
};

class AccessorEntry final : public System::Object
{
    REDER_CLASS(AccessorEntry, System::Object);
    void ctor(const Ref<System::Object>& entryLabel, int32_t entryId, const Ref<AccessorGetter>& get, const Ref<System::ActionOf<System::Object>>& set);
    Ref<System::Object> GetValue() { return getter->Invoke(); }
    void SetValue(const Ref<System::Object>& value) { setter->Invoke(value); }
    int32_t get_Number() { return number; }
    void set_Number(int32_t value) { number = value; }
    Ref<System::Object> get_Label() { return label; }
    void set_Label(const Ref<System::Object>& value) { label = value; }
    int32_t get_Id() { return id; }
    void set_Id(int32_t value) { id = value; }

    Ref<System::ActionOf<System::Object>> setter;
    Ref<AccessorGetter> getter;
    int32_t number;
    Ref<System::Object> label;
    int32_t id;
};
