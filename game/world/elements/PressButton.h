// A button over a pose-animated sprite: at start it builds a solid block and a pressure sensor
// reaching above it, so a body standing on it presses it; presses and releases squash the sprite
// and play the pressed and released animations.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"

class GameAction;
class PlateSensor;
class SheetSpriteBase;

class PressButton final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PressButton, RederEngine::MonoBehaviour);
    static constexpr int32_t kBlockLayer = 7;
    static constexpr int32_t kIgnoredLayers = 64; // layer 6, mushroom pieces
    static constexpr float kSquash = 0.7f;
    static constexpr float kSquashSeconds = 0.1f;

    void Start();
    bool IsFresh() { return !started; }
    void BuildSensor();
    void OnChanged(Ref<PlateSensor> sensor);
    // The squash tween's step: the scale from its start toward its target.
    void ApplySquash(float progress);

    // Each must offer the pose animation interface.
    Ref<System::Array<RederEngine::MonoBehaviour>> animated;
    Ref<RederEngine::Component> releasedObject;
    Ref<SheetSpriteBase> visual;
    bool started;
    Ref<System::Array<GameAction>> tweens;
    RederEngine::Vector3 restScale;
    RederEngine::Vector3 squashFrom;
    RederEngine::Vector3 squashTo;

private:
    void PlayAll(int32_t first, int32_t then);
};
