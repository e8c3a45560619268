#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedInterfaces.h"
#include "engine/scripting/runtime/ManagedList.h"

class KindTag;
class ObjectKindTable;

// Handed to a hit object: the kind of what was hit and its body (null when none).
class HitInfo final : public System::Object
{
    REDER_CLASS(HitInfo, System::Object);
    void ctor(int32_t hitKind, Ref<System::Object> hitBody)
    {
        kind = hitKind;
        body = hitBody;
    }
    int32_t kind;
    Ref<System::Object> body;
};
