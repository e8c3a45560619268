// What a hit object is handed: the kind that was hit and its body.
#pragma once
#include "api/core/MonoBehaviour.h"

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
