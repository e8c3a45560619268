#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedInterfaces.h"
#include "engine/scripting/runtime/ManagedList.h"

class Localisation;

class LocalisationEntry final : public System::Object
{
    REDER_CLASS(LocalisationEntry, System::Object);
    Ref<System::String> key;
    Ref<System::String> text;
};
