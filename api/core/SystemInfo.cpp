#include "api/core/SystemInfo.h"

#include <cstring>
#include "engine/scripting/bindings/SystemInfoABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace RederEngine
{
Ref<System::String> SystemInfo::get_operatingSystem()
{
    return InternalCall<icall::SystemInfo_GetOperatingSystem>()();
}

int32_t SystemInfo::get_operatingSystemFamily()
{
    return InternalCall<icall::SystemInfo_GetOperatingSystemFamily>()();
}

Ref<System::String> SystemInfo::get_deviceUniqueIdentifier()
{
    return InternalCall<icall::SystemInfo_GetDeviceUniqueIdentifier>()();
}

Ref<System::String> SystemInfo::get_deviceName()
{
    return InternalCall<icall::SystemInfo_GetDeviceName>()();
}

Ref<System::String> SystemInfo::get_deviceModel()
{
    return InternalCall<icall::SystemInfo_GetDeviceModel>()();
}

int32_t SystemInfo::get_deviceType()
{
    return InternalCall<icall::SystemInfo_GetDeviceType>()();
}

bool SystemInfo::IsDefinedEnumValue(Ref<System::Object> value)
{
    const ManagedClass* klass = value->GetManagedClass();
    const void* boxed = UnboxManagedValue(value.Get());
    // Read at the enumeration's own width: members are kept as 64-bit numbers.
    int64_t number = 0;
    switch (klass->elementClass != nullptr ? klass->elementClass->typeCode : kManagedTypeI4)
    {
        case kManagedTypeI1: number = *static_cast<const int8_t*>(boxed); break;
        case kManagedTypeU1: number = *static_cast<const uint8_t*>(boxed); break;
        case kManagedTypeI2: number = *static_cast<const int16_t*>(boxed); break;
        case kManagedTypeU2: number = *static_cast<const uint16_t*>(boxed); break;
        case kManagedTypeU4: number = *static_cast<const uint32_t*>(boxed); break;
        case kManagedTypeI8:
        case kManagedTypeU8: std::memcpy(&number, boxed, sizeof(number)); break;
        default: number = *static_cast<const int32_t*>(boxed); break;
    }
    for (const auto& member : klass->enumValues)
        if (member.second == number)
            return true;
    return false;
}

bool SystemInfo::HasRenderTextureFormat(RenderTextureFormat format)
{
    if (!IsDefinedEnumValue(Box(format)))
        ThrowNew<System::ArgumentException>(Str("Failed SystemInfo.HasRenderTextureFormat; format is not a valid RenderTextureFormat"), Str("format"));
    return InternalCall<icall::SystemInfo_HasRenderTextureNative>()(static_cast<int32_t>(format));
}

bool SystemInfo::SupportsTextureFormat(TextureFormat format)
{
    if (!IsDefinedEnumValue(Box(format)))
        ThrowNew<System::ArgumentException>(Str("Failed SystemInfo.SupportsTextureFormat; format is not a valid TextureFormat"), Str("format"));
    return InternalCall<icall::SystemInfo_SupportsTextureFormatNative>()(static_cast<int32_t>(format));
}

bool SystemInfo::IsFormatSupported(Experimental::Rendering::GraphicsFormat format, Experimental::Rendering::FormatUsage usage)
{
    return InternalCall<icall::SystemInfo_IsFormatSupported>()(static_cast<int32_t>(format), static_cast<int32_t>(usage));
}

REDER_CLASS_BEGIN(SystemInfo, "RederEngine", "SystemInfo")
    REDER_METHOD(get_operatingSystem);
    REDER_METHOD(get_operatingSystemFamily);
    REDER_METHOD(get_deviceUniqueIdentifier);
    REDER_METHOD(get_deviceName);
    REDER_METHOD(get_deviceModel);
    REDER_METHOD(get_deviceType);
    REDER_METHOD(IsDefinedEnumValue);
    REDER_METHOD(HasRenderTextureFormat);
    REDER_METHOD(SupportsTextureFormat);
    REDER_METHOD(IsFormatSupported);
    REDER_INTERNAL_CALL_SITE(icall::SystemInfo_GetOperatingSystem);
    REDER_INTERNAL_CALL_SITE(icall::SystemInfo_GetOperatingSystemFamily);
    REDER_INTERNAL_CALL_SITE(icall::SystemInfo_GetDeviceUniqueIdentifier);
    REDER_INTERNAL_CALL_SITE(icall::SystemInfo_GetDeviceName);
    REDER_INTERNAL_CALL_SITE(icall::SystemInfo_GetDeviceModel);
    REDER_INTERNAL_CALL_SITE(icall::SystemInfo_GetDeviceType);
    REDER_INTERNAL_CALL_SITE(icall::SystemInfo_HasRenderTextureNative);
    REDER_INTERNAL_CALL_SITE(icall::SystemInfo_SupportsTextureFormatNative);
    REDER_INTERNAL_CALL_SITE(icall::SystemInfo_IsFormatSupported);
REDER_CLASS_END()
} // namespace RederEngine
