#include "api/core/BootConfigData.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace RederEngine
{
void BootConfigData::ctor(void* nativeHandle)
{
    if (nativeHandle == nullptr)
        ThrowNew<System::ArgumentException>(Str("BootConfigData needs a native handle, not zero."), Str("nativeHandle"));
    m_Ptr = nativeHandle;
}

Ref<BootConfigData> BootConfigData::WrapBootConfigData(void* nativeHandle)
{
    return New<BootConfigData>(nativeHandle);
}

REDER_CLASS_BEGIN(BootConfigData, "RederEngine", "BootConfigData")
    REDER_FIELD_ACCESS(m_Ptr, kFieldPrivate);
    REDER_CONSTRUCTOR(void(void*));
    REDER_METHOD(WrapBootConfigData);
REDER_CLASS_END()
} // namespace RederEngine
