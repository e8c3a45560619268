// What scripts ask before they create a texture: whether the device can sample a legacy texture
// format, render to a legacy render-texture format, or use a graphics format for a usage. The
// legacy formats map to graphics formats through fixed tables (their linear column); values
// outside the tables are unsupported.
#pragma once
#include <cstdint>

// The linear graphics format of a texture format (0 to 65) or render-texture format (0 to 28), or
// 0 for a value outside the table.
int32_t TextureFormatToLinearGraphicsFormat(int32_t textureFormat);
int32_t RenderTextureFormatToLinearGraphicsFormat(int32_t renderTextureFormat);

// Rendering (usage 3), supported directly.
bool SupportsRenderTextureFormat(int32_t renderTextureFormat);
// Sampling (usage 0). Compressed and floating-point formats count only when supported directly;
// any other also when a format of its fallback chain is.
bool SupportsTextureFormat(int32_t textureFormat);
// The device's support for the usage, where sampling also needs an equivalent texture format and
// rendering or blending an equivalent render-texture format. Format 0 never.
bool IsGraphicsFormatSupported(int32_t format, int32_t usage);
