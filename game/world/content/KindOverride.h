#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"

class KindOverride final : public System::Object
{
    REDER_CLASS(KindOverride, System::Object);
    int32_t kind;
    int32_t platform;
};
