#include "api/core/BootConfigData.h"

#include "engine/core/bootconfig/BootConfigData.h"
#include "engine/scripting/bindings/BootConfigDataABI.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace RederEngine
{
namespace
{
const ::BootConfigData& Store(void* handle)
{
    return *static_cast<const ::BootConfigData*>(handle);
}
} // namespace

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

Ref<BootConfigData> BootConfigData::get_Current()
{
    return static_cast<BootConfigData*>(InternalCall<icall::BootConfigData_get_Current>()());
}

bool BootConfigData::Contains(Ref<System::String> key)
{
    return key && Store(m_Ptr).Contains(key->ToUtf8().c_str());
}

Ref<System::String> BootConfigData::Get(Ref<System::String> key, int32_t index)
{
    if (!key)
        return nullptr;
    const char* value = Store(m_Ptr).ValueAt(key->ToUtf8().c_str(), index);
    return value != nullptr ? Str(value) : nullptr;
}

REDER_CLASS_BEGIN(BootConfigData, "RederEngine", "BootConfigData")
    REDER_FIELD_ACCESS(m_Ptr, kFieldPrivate);
    REDER_CONSTRUCTOR(void(void*));
    REDER_METHOD(WrapBootConfigData);
    REDER_METHOD(get_Current);
    REDER_METHOD(Contains);
    REDER_METHOD(Get);
    REDER_INTERNAL_CALL_SITE(icall::BootConfigData_get_Current);
REDER_CLASS_END()
} // namespace RederEngine
