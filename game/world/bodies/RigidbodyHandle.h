// RigidbodyHandle: a plain object around a 3D body, forwarding its state and forces.
#pragma once
#include "api/physics3d/Rigidbody.h"

class RigidbodyHandle final : public System::Object
{
    REDER_CLASS(RigidbodyHandle, System::Object);
    void ctor(Ref<RederEngine::Rigidbody> wrapped) { body = wrapped; }
    static Ref<RigidbodyHandle> Create(Ref<RederEngine::Rigidbody> wrapped);
    void AddForce(float x, float y, float z, RederEngine::ForceMode mode) { body->AddForce({x, y, z}, mode); }
    RederEngine::Vector3 get_Velocity() { return body->get_velocity(); }
    void set_Velocity(RederEngine::Vector3 value) { body->set_velocity(value); }
    RederEngine::Vector3 get_AngularVelocity() { return body->get_angularVelocity(); }
    void set_AngularVelocity(RederEngine::Vector3 value) { body->set_angularVelocity(value); }
    float get_Mass() { return body->get_mass(); }
    void set_Mass(float value) { body->set_mass(value); }
    bool get_IsKinematic() { return body->get_isKinematic(); }
    void set_IsKinematic(bool value) { body->set_isKinematic(value); }
    RederEngine::RigidbodyConstraints get_Constraints() { return body->get_constraints(); }
    void set_Constraints(RederEngine::RigidbodyConstraints value) { body->set_constraints(value); }
    Ref<RederEngine::Rigidbody> get_Body() { return body; }
    Ref<RederEngine::Rigidbody> get_Rigidbody() { return body; }
    void set_Body(Ref<RederEngine::Rigidbody> value) { body = value; }

    Ref<RederEngine::Rigidbody> body;
};
