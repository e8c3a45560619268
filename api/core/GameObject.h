// RederEngine.GameObject: the managed counterpart of a native GameObject. Its members come with
// the rest of the object API; the engine needs the class by name and returns it from its calls.
#pragma once
#include "api/core/Object.h"

namespace RederEngine
{
class GameObject final : public Object
{
    REDER_CLASS(GameObject, Object);
};
} // namespace RederEngine
