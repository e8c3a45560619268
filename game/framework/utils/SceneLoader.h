// SceneLoader loads its scene (synchronous, single); FrameRateSetter sets the target frame rate at
// start and loads any scene by name for callers wired to it.
#pragma once
#include "api/core/MonoBehaviour.h"

class SceneLoader final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SceneLoader, RederEngine::MonoBehaviour);
    void Load();
    Ref<System::String> sceneName;
};

class FrameRateSetter final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(FrameRateSetter, RederEngine::MonoBehaviour);
    void ctor() { frameRate = 60; }
    void Start();
    static void LoadScene(Ref<System::String> name);
    int32_t frameRate;
};
