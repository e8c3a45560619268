// The camera component that switches lens flares on for its camera: while it is enabled on an
// active GameObject the camera has a brightness per flare in the flare manager.
#pragma once
#include "engine/objects/Behaviour.h"

class FlareLayer : public Behaviour
{
    REDER_DECLARE_CLASS(FlareLayer, Behaviour)
    REDER_DECLARE_TRANSFER()
public:
    explicit FlareLayer(MemLabelId label) : Behaviour(label) {}

    void AddToManager() override;
    void RemoveFromManager() override;
};
