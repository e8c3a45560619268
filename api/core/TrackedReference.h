// RederEngine.TrackedReference: the base of managed references to native objects that are not
// engine objects. A reference whose native object is gone (handle 0) equals null.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine
{
class TrackedReference : public System::Object
{
    REDER_CLASS(TrackedReference, System::Object);
    // Compared by handle, not by identity.
    static bool OperatorEquals(Ref<TrackedReference> x, Ref<TrackedReference> y);
    static bool OperatorNotEquals(Ref<TrackedReference> x, Ref<TrackedReference> y) { return !OperatorEquals(x, y); }
    static bool OperatorBool(Ref<TrackedReference> x) { return !OperatorEquals(x, nullptr); }
    bool Equals(System::Object* other) override;
    int32_t GetHashCode() override { return static_cast<int32_t>(reinterpret_cast<intptr_t>(nativeReference)); }

    void* nativeReference;
};
} // namespace RederEngine
