// Smooth value elements: a colour, a float and a 3D vector eased from where they are to a target,
// published on output 0 every frame until they arrive. The colour blends over `duration` seconds;
// the float and the vector move at `speed` units per second. The component's enabled flag is the
// moving state; each rests (disabled) from its wake until its input 0 arrives. Inputs: 0 the
// target (start moving), 1 the value now, 2 the rate.
#pragma once
#include "api/core/math/Color.h"
#include "api/core/math/Vector3.h"
#include "game/session/wiring/LevelElement.h"

class SmoothColorElement final : public LevelElement
{
    REDER_CLASS(SmoothColorElement, LevelElement);
    Ref<System::String> get_ClassText() override;
    void ctor() { duration = 0.3f; }
    void Awake() { set_enabled(false); }
    void Update();
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;

    float duration;
    RederEngine::Color from;
    RederEngine::Color to;
    RederEngine::Color current;
    float startTime;
};

class SmoothFloatElement final : public LevelElement
{
    REDER_CLASS(SmoothFloatElement, LevelElement);
    Ref<System::String> get_ClassText() override;
    void ctor() { speed = 10.0f; }
    void Awake() { set_enabled(false); }
    void Update();
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;

    float speed;
    float current;
    float target;
};

class SmoothVector3Element final : public LevelElement
{
    REDER_CLASS(SmoothVector3Element, LevelElement);
    Ref<System::String> get_ClassText() override;
    void ctor() { speed = 10.0f; }
    void Awake() { set_enabled(false); }
    void Update();
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;

    float speed;
    RederEngine::Vector3 current;
    RederEngine::Vector3 target;
};
