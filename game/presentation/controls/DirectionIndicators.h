// The on-screen direction display: four arrows whose alpha shows which way the input points, and
// a single pointer that turns toward the input and shrinks to half size in the middle of a turn.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedArray.h"

class ControlLayout;
namespace RederEngine::UI
{
class Graphic;
}

class ArrowEntry final : public System::Object
{
    REDER_CLASS(ArrowEntry, System::Object);
    float targetAlpha;
    Ref<RederEngine::UI::Graphic> graphic;
};

class DirectionArrows final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(DirectionArrows, RederEngine::MonoBehaviour);
    static constexpr int32_t kRight = 0;
    static constexpr int32_t kLeft = 1;
    static constexpr int32_t kUp = 2;
    static constexpr int32_t kDown = 3;
    static constexpr int32_t kHorizontalBit = 1;
    static constexpr int32_t kVerticalBit = 2;

    void ctor();
    bool get_Shown() { return shown; }
    void set_Shown(bool value);
    // A change of at most 0.05 squared is ignored while the layout's mode stays.
    void SetInput(float x, float y);
    void Refresh();
    void SetAll(float alpha);
    // Fades on unscaled time, so the arrows settle while the game is paused.
    void Update();

    float idleAlpha;
    float fadeSpeed;
    float threshold;
    Ref<ControlLayout> layout;
    int32_t cachedMode;
    Ref<System::Array<ArrowEntry>> arrows;
    RederEngine::Vector2 input;
    bool shown;

private:
    float TargetFor(bool axisOn, float value, float sign);
};

class DirectionPointer final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(DirectionPointer, RederEngine::MonoBehaviour);
    static constexpr float kChangeThreshold = 0.05f;

    void ctor();
    void Awake();
    void SetDirection(float x, float y);
    void Update();

    Ref<RederEngine::Transform> cachedTransform;
    Ref<ControlLayout> owner;
    RederEngine::Vector2 offset;
    float reach;
    float targetScale;
    float targetAngle;
    float angle;
    float scale;
    RederEngine::Vector2 input;
    float turnStart;
};
