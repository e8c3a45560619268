// What scripts ask before creating a texture or render texture: whether the device supports a
// format, answered from the capabilities and the graphics-format table. Values outside the
// format enumerations are unsupported.
#pragma once
#include <cstdint>

bool SupportsRenderTextureFormat(int32_t renderTextureFormat);
// A format the device lacks still counts when a format of its fallback chain is supported, except
// for compressed and floating-point formats.
bool SupportsTextureFormat(int32_t textureFormat);
bool IsGraphicsFormatSupported(int32_t graphicsFormat, int32_t usage);
