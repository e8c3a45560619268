#include "api/core/TrackedReference.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
bool TrackedReference::OperatorEquals(Ref<TrackedReference> x, Ref<TrackedReference> y)
{
    if (!x && !y)
        return true;
    if (!x)
        return y->nativeReference == nullptr;
    if (!y)
        return x->nativeReference == nullptr;
    return x->nativeReference == y->nativeReference;
}

bool TrackedReference::Equals(System::Object* other)
{
    return OperatorEquals(As<TrackedReference>(Ref<System::Object>(other)), this);
}

REDER_CLASS_BEGIN(TrackedReference, "RederEngine", "TrackedReference")
    REDER_FIELD_ACCESS(nativeReference, kFieldAssembly);
    REDER_METHOD(OperatorEquals);
    REDER_METHOD(OperatorNotEquals);
    REDER_METHOD(OperatorBool);
    REDER_METHOD(Equals);
    REDER_METHOD(GetHashCode);
REDER_CLASS_END()
} // namespace RederEngine
