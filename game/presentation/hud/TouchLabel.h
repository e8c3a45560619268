// A text bubble that the heads-up display shows beside an object's collider and that hides when
// touched, when shown again for the same collider, or when asked. A message wider than the bubble
// allows is shrunk uniformly unless it is word-wrapped.
#pragma once
#include "api/core/math/Vector3.h"
#include "game/services/input/TouchTarget.h"

namespace RederEngine
{
class Animation;
class Collider2D;
class TextMesh;
}

class TouchLabel final : public TouchTarget
{
    REDER_CLASS(TouchLabel, TouchTarget);

    void ctor();
    void Start();
    void Show(Ref<RederEngine::Collider2D> collider, Ref<System::String> message, bool wrap);
    // The hide clip ends the bubble's visibility; without an animation it closes at once.
    void Hide();
    bool OnTouchBegan(Ref<TouchEventArgs> args) override;
    bool IsShown();
    void Close();
    // Only once the bubble has registered.
    void CloseIfRegistered();

    Ref<RederEngine::TextMesh> text;
    Ref<RederEngine::Collider2D> shownFor;
    Ref<RederEngine::Animation> animation;
    Ref<System::String> showClip;
    Ref<System::String> hideClip;
    uint32_t showSound;
    uint32_t hideSound;
    Ref<RederEngine::Component> soundSource;
    float maxWidth;
    RederEngine::Vector3 baseScale;

private:
    void Present(Ref<System::String> clip, uint32_t sound);
};
