// BounceReceiver: a character's answer to a trampoline. A receiver that accepts a bounce is
// placed on the trampoline's launch point before the launch; the base refuses every bounce, so
// characters that want them override Accept.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"

class BounceReceiver : public RederEngine::MonoBehaviour
{
    REDER_CLASS(BounceReceiver, RederEngine::MonoBehaviour);
    // bounced: a bounce starts; pad: the trampoline's collider; value: the trampoline's parameter.
    virtual bool Accept(bool bounced, Ref<RederEngine::Collider2D> pad, float value)
    {
        (void)bounced, (void)pad, (void)value;
        return false;
    }
    virtual RederEngine::Vector3 get_Position() { return get_transform()->get_position(); }
    virtual void set_Position(RederEngine::Vector3 value) { get_transform()->set_position(value); }
};
