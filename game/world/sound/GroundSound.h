// GroundSound: a character's landing sound and the surface switch. Each frame it checks whether
// the character's body (its ground sensor) stands on the ground; a new ground collider sets the
// switch to the surface's name (a default without one), and landing posts the landing event after
// the switch is set.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/characters/body/CharacterBody.h"

// A ground's surface: a component on ground colliders whose descriptor asset's name is the switch
// state. The characters' own surface components implement it.
class ISurfaceProvider
{
    REDER_INTERFACE(ISurfaceProvider);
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

    Ref<CharacterBody> sensor;
    Ref<System::String> switchGroup; // empty: no switch
    bool postOnLanding;
    uint32_t landingEventId;
    Ref<RederEngine::Collider2D> lastGround;
    bool wasGrounded;
    Ref<RederEngine::Object> surface;
};
