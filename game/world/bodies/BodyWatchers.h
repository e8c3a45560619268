// Elements that watch a 2D body and report through their outputs: a speed (or spin) that leaves
// rest, rises, falls and settles; a hinge's speed while it turns and once when it stops; and the
// rolling, impact and loss sounds of a body.
#pragma once
#include "api/physics2d/Collision2D.h"
#include "api/physics2d/Joint2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/session/wiring/LevelElement.h"
#include "game/session/wiring/ObjectOperationsElement.h"
#include "game/world/elements/JointElements.h"

class VelocityEventsElement final : public PointElement
{
    REDER_CLASS(VelocityEventsElement, PointElement);
    static constexpr uint8_t kFalling = 0;
    static constexpr uint8_t kRising = 1;
    static constexpr uint8_t kAtRest = 2;
    static constexpr int32_t kModeSpin = 1;
    static constexpr int32_t kModeHorizontal = 2;
    static constexpr int32_t kModeVertical = 3;

    void ctor();
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    // The watched value of the mode: speed, |spin|, |vx| or |vy|.
    float Measure();
    void Step();
    void Update() { Step(); }

    float restThreshold;
    float riseMargin;
    float fallMargin;
    float extreme;
    uint8_t state;
    int32_t mode;
    Ref<RederEngine::Rigidbody2D> body;

private:
    void CheckRest(float v);
};

class HingeWithOutputsElement final : public HingeElement
{
    REDER_CLASS(HingeWithOutputsElement, HingeElement);
    void Step();
    void Update() { Step(); }

    bool stopReported;
};

// Rolling and impact sounds of a body while active; the loss sound when the body's object goes.
class BodySoundElement final : public LevelElement
{
    REDER_CLASS(BodySoundElement, LevelElement);
    static constexpr float kContactMemory = 0.15f;

    void ctor();
    void Setup();
    void Start() { Setup(); }
    void Activate();
    void DeactivateSoon();
    void Step();
    void Update() { Step(); }
    bool IsTouching();
    void UpdateRolling();
    void SetRolling(bool on);
    bool AcceptsContact(Ref<RederEngine::Collision2D> collision);
    void OnContactBegin(Ref<RederEngine::Collision2D> collision);
    void OnContactEnd(Ref<RederEngine::Collision2D> collision);
    void PostImpact();
    bool OnBodyGone();
    void ReleaseSounds();

    float activeUntil;
    Ref<RederEngine::Rigidbody2D> body;
    RederEngine::Vector2 lastVelocity;
    int32_t contactCount;
    float contactTime;
    uint32_t rollStartEvent;
    uint32_t rollStopEvent;
    uint32_t impactEvent;
    uint32_t lossEvent;
    int32_t layerMask;
    float rollingThreshold;
    float impactThreshold;
    bool rolling;
};

// Sits on the watched body's object: forwards its collisions and its destruction to the element.
class BodySoundRelay final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(BodySoundRelay, RederEngine::MonoBehaviour);
    void OnCollisionEnter2D(Ref<RederEngine::Collision2D> collision);
    void OnCollisionExit2D(Ref<RederEngine::Collision2D> collision);
    void OnDestroy();

    Ref<BodySoundElement> element;
};
