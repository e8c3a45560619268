// Pushes a component's 3D body along x and z, scaled by the frame time.
#pragma once
#include "api/core/MonoBehaviour.h"

class RigidbodyPusher final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RigidbodyPusher, RederEngine::MonoBehaviour);
    static void Push(Ref<RederEngine::Component> component, float x, float z);
};
