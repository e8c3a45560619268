// SpriteNameRecorder: keeps the name of the sprite its object shows when it starts, for code that
// finds the object later and asks which picture it was given.
#pragma once
#include "api/core/MonoBehaviour.h"

class SpriteNameRecorder final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SpriteNameRecorder, RederEngine::MonoBehaviour);

    // Without a sprite renderer, or one without a sprite, the name stays as it was.
    void Start();

    Ref<System::String> spriteName;
};
