#include "game/world/sound/SoundParameterElement.h"

#include "game/services/audio/SoundKit.h"

Ref<System::Object> SoundParameterElement::OnInput(int32_t inputId, Ref<System::Object> input)
{
    if (inputId == 1)
        value = rangeMin + (rangeMax - rangeMin) * Unbox<float>(input);
    else if (inputId == 0)
        value = Unbox<float>(input);
    else
        return nullptr;
    Apply();
    return nullptr;
}

void SoundParameterElement::Apply()
{
    AkSoundEngine::SetGameParameter(parameterName, value);
}

REDER_CLASS_BEGIN(SoundParameterElement, "", "SoundParameterElement")
    REDER_FIELD(rangeMin);
    REDER_FIELD(rangeMax);
    REDER_FIELD(value);
    REDER_FIELD(parameterName);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(OnInput);
    REDER_METHOD(Apply);
REDER_CLASS_END()
