// RederEngine.Camera: the managed class of the engine's camera component, so cameras handed to
// scripts (Camera.main, Camera.allCameras) are Camera objects.
#pragma once
#include "api/core/MonoBehaviour.h"

namespace RederEngine
{
class Camera final : public Behaviour
{
    REDER_CLASS(Camera, Behaviour);
};
} // namespace RederEngine
