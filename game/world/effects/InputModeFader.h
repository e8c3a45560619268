// Hides canvas groups in the input modes it names (touch, controller, ...) and shows them in the
// others, fading over real time so a paused game still fades.
#pragma once
#include "api/core/MonoBehaviour.h"

namespace RederEngine
{
class CanvasGroup;
}

class InputModeFader final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(InputModeFader, RederEngine::MonoBehaviour);
    void ctor() { fadeTime = 0.25f; }
    bool IsHidden();
    void Start();
    void Update();

    int32_t hideInModes;
    float fadeTime;
    Ref<System::Array<RederEngine::CanvasGroup>> groups;

private:
    void SetAlpha(float alpha);
};
