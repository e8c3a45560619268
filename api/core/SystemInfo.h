// RederEngine.SystemInfo: the device and its graphics capabilities as the engine reports them.
#pragma once
#include <cstdint>
#include "api/core/TextureFormats.h"
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine
{
class SystemInfo final : public System::Object
{
    REDER_CLASS(SystemInfo, System::Object);
    static Ref<System::String> get_operatingSystem();
    static int32_t get_operatingSystemFamily();
    static Ref<System::String> get_deviceUniqueIdentifier();
    static Ref<System::String> get_deviceName();
    static Ref<System::String> get_deviceModel();
    static int32_t get_deviceType();
    // Whether the boxed enumeration value is a named member of its own type.
    static bool IsDefinedEnumValue(Ref<System::Object> value);
    // ArgumentException for a value that is not a named format, without asking the engine.
    static bool HasRenderTextureFormat(RenderTextureFormat format);
    static bool SupportsTextureFormat(TextureFormat format);
    static bool IsFormatSupported(Experimental::Rendering::GraphicsFormat format, Experimental::Rendering::FormatUsage usage);
};
} // namespace RederEngine
