// GroundSound: a character's landing sound and the surface switch. Each frame it checks whether
// the sensor stands on the ground; a new ground collider sets the switch to the surface's name (a
// default without one), and landing posts the landing event after the switch is set.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Rigidbody2D.h"

// What GroundSound reads of a character's ground sensor.
class IGroundSensor
{
    REDER_INTERFACE(IGroundSensor);
    virtual Ref<RederEngine::Rigidbody2D> get_SensorBody() = 0;
    virtual bool get_SensorGrounded() = 0;
    virtual Ref<RederEngine::Collider2D> get_GroundCollider() = 0;
};

// A ground's surface: a descriptor asset whose name is the switch state.
class ISurfaceSource
{
    REDER_INTERFACE(ISurfaceSource);
    virtual Ref<RederEngine::Object> GetSurface() = 0;
};

class GroundSound final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(GroundSound, RederEngine::MonoBehaviour);
    void ctor() { wasGrounded = true; }
    void Update() { Check(); }
    void Check();
    bool IsGrounded();
    // Logged only for sensors whose object name holds the marker.
    void LogDiagnostic(Ref<System::String> message);

    Ref<RederEngine::MonoBehaviour> sensor; // an IGroundSensor
    Ref<System::String> switchGroup;       // empty: no switch
    bool postOnLanding;
    uint32_t landingEventId;
    Ref<RederEngine::Collider2D> lastGround;
    bool wasGrounded;
    Ref<RederEngine::Object> surface;
};
