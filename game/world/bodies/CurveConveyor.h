// Carries 2D bodies around a closed curve path, each at its own phase along the loop, forward or
// backward on its inputs; bodies are driven by velocity so they push what they carry, and moved
// straight to the path when they fall too far behind.
#pragma once
#include "game/world/elements/CurvePathElement.h"

struct ConveyorRider
{
    Ref<RederEngine::Rigidbody2D> body;
    float phase;
};
REDER_VALUE_TYPE(ConveyorRider);

class CurveConveyor final : public CurvePathElement
{
    REDER_CLASS(CurveConveyor, CurvePathElement);
    static constexpr uint8_t kStopped = 0;
    static constexpr uint8_t kBackward = 1;
    static constexpr uint8_t kForward = 2;
    static constexpr int32_t kFirstRiderInput = 6;
    // Beyond 50 units a second a body is moved by its transform.
    static constexpr float kMaxDriveSpeedSquared = 2500.0f;
    static constexpr int32_t kGizmoSegments = 29;

    void ctor();
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    Ref<System::String> get_ClassText() override;
    int32_t get_ClassNumber() override { return 0; }
    // The loop as 29 magenta segments with a blue marker at its start; missing curves are made.
    void DrawGizmos() override;
    void SetDirection(uint8_t value);
    void Update() { Advance(); }
    // The rider's loop parameter, wrapped into [0, 1).
    float ParameterOf(const ConveyorRider& rider) const;
    RederEngine::Vector2 GetPosition(float t) { return EvaluatePosition(t); }
    float GetRotation(float t) { return EvaluateRotation(t); }
    void PlaceRider(const ConveyorRider& rider);
    void PlaceAll();
    void Advance();
    bool DriveAll();
    void DriveRider(const ConveyorRider& rider, float deltaTime);
    void Stop();

    float period;
    Ref<System::Array<ConveyorRider>> riders;
    int32_t unused;
    float cycle;
    uint8_t direction;
};
