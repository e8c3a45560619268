// The toolkit's null test of engine objects: a reference whose native object was destroyed counts
// as null.
#pragma once
#include "api/core/Object.h"

namespace RederEngine::UI
{
inline bool IsAlive(const Ref<RederEngine::Object>& object) { return RederEngine::Object::OperatorBool(object); }
} // namespace RederEngine::UI
