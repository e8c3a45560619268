// LabelAttribute labels a serialised field in the inspector (for example "16x9 1920 1366 1334
// 1136"); ListAsset is a data asset holding a plain list.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedType.h"

class LabelAttribute final : public System::Attribute
{
    REDER_CLASS(LabelAttribute, System::Attribute);
    void ctor(Ref<System::String> text) { label = text; }
    Ref<System::String> label;
};

class ListAsset final : public RederEngine::ScriptableObject
{
    REDER_CLASS(ListAsset, RederEngine::ScriptableObject);
    static Ref<ListAsset> Create();
    Ref<System::Collections::Generic::List<System::Object>> items;
};
