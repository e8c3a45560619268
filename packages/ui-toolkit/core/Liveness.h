// The toolkit's null test of engine objects: a reference whose native object was destroyed counts
// as null.
#pragma once
#include "api/core/Object.h"

namespace RederEngine::UI
{
// The engine object's own null test, inline: layout asks it of every element and part it visits.
inline bool IsAlive(const Ref<RederEngine::Object>& object) { return object.Get() != nullptr && RederEngine::Object::HasNativeObject(object); }
} // namespace RederEngine::UI
