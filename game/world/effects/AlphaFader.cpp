#include "game/world/effects/AlphaFader.h"

#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void AlphaFader::ctor()
{
    fadeTime = 0.25f;
    holdTime = -1.0f;
}

void AlphaFader::Start()
{
    fullAlpha = target->get_Alpha();
}

void AlphaFader::Begin()
{
    phase = kFadingIn;
    startTime = RederEngine::Time::get_time();
    Step();
}

bool AlphaFader::End(float alpha)
{
    target->SetAlpha(alpha);
    phase = kDone;
    set_enabled(false);
    return false;
}

bool AlphaFader::Step()
{
    const float t = RederEngine::Time::get_time() - startTime;
    switch (phase)
    {
    case kFadingIn:
        // Without a fade time t / fadeTime has no value: the alpha jumps to its end.
        if (t > fadeTime || !(fadeTime > 0.0f))
        {
            phase = kHolding;
            target->SetAlpha(fullAlpha);
            if (holdTime < 0.0f)
            {
                set_enabled(false);
                return false;
            }
            return true;
        }
        target->SetAlpha(t * fullAlpha / fadeTime);
        return true;
    case kHolding:
        // The hold counts from the start of the fade in.
        if (t > holdTime)
        {
            phase = kFadingOut;
            startTime = RederEngine::Time::get_time();
        }
        return true;
    case kFadingOut:
        if (t > fadeTime || !(fadeTime > 0.0f))
            return End(0.0f);
        target->SetAlpha((1.0f - t / fadeTime) * fullAlpha);
        return true;
    default:
        set_enabled(false);
        return false;
    }
}

REDER_CLASS_BEGIN(AlphaFader, "", "AlphaFader")
    REDER_FIELD(fadeTime);
    REDER_FIELD(startTime);
    REDER_FIELD(holdTime);
    REDER_FIELD(target);
    REDER_FIELD(phase);
    REDER_FIELD(fullAlpha);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(Begin);
    REDER_METHOD(Stop);
    REDER_METHOD(Update);
    REDER_METHOD(Step);
REDER_CLASS_END()
