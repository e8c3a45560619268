// ShrinkAwayPart: remembers an object's uniform scale, puts it back, or shrinks the object to
// nothing over 0.3 s.
#pragma once
#include "api/core/MonoBehaviour.h"

class ShrinkAwayPart final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ShrinkAwayPart, RederEngine::MonoBehaviour);
    static constexpr float kShrinkSeconds = 0.3f;
    void Remember();
    void Restore();
    void Shrink();
    float rememberedScale;
};
