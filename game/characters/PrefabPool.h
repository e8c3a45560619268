// PrefabPool: the characters' pool of effect prefabs, held by the configuration. The characters
// grow it; the configuration only keeps the reference.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"

class PrefabPool final : public System::Object
{
    REDER_CLASS(PrefabPool, System::Object);
};
