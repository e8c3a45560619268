// One key and its text in a localisation table.
#pragma once
#include "api/core/MonoBehaviour.h"

class LocalisationEntry final : public System::Object
{
    REDER_CLASS(LocalisationEntry, System::Object);
    Ref<System::String> key;
    Ref<System::String> text;
};
