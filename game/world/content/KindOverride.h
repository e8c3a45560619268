// A content kind for one platform.
#pragma once
#include "api/core/MonoBehaviour.h"

class KindOverride final : public System::Object
{
    REDER_CLASS(KindOverride, System::Object);
    int32_t kind;
    int32_t platform;
};
