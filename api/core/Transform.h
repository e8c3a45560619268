// RederEngine.Transform: the managed class of the engine's transform component. Its members come
// with the rest of the object API; the engine needs the class by name and as RectTransform's base.
#pragma once
#include "api/core/MonoBehaviour.h"

namespace RederEngine
{
class Transform : public Component
{
    REDER_CLASS(Transform, Component);
};
} // namespace RederEngine
