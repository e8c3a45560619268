#include "api/core/NoAllocHelpers.h"

#include "engine/scripting/bindings/RectOffsetABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"

namespace RederEngine
{
Ref<System::ArrayBase> NoAllocHelpers::ExtractArrayFromList(Ref<System::Object> list)
{
    return static_cast<System::ArrayBase*>(InternalCall<icall::NoAllocHelpers_ExtractArrayFromList>()(list.Get()));
}

int32_t NoAllocHelpers::SafeLength(Ref<System::ArrayBase> values)
{
    return values ? values->get_Length() : 0;
}

REDER_CLASS_BEGIN(NoAllocHelpers, "RederEngine", "NoAllocHelpers")
    REDER_METHOD(ExtractArrayFromList);
    REDER_METHOD(SafeLength);
    REDER_INTERNAL_CALL_SITE(icall::NoAllocHelpers_ExtractArrayFromList);
REDER_CLASS_END()
} // namespace RederEngine
