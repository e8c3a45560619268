// Lookups between the engine's texture, render-texture, depth and vertex formats and Metal's pixel
// and vertex formats. Pure functions; any thread.
#pragma once
#include <cstdint>
#include "engine/gfx/metal/MetalApi.h"

// The pixel format of an engine texture format and the format its data must be converted to
// before upload (the input itself unless the table says otherwise); Invalid for formats outside
// the table.
MTLPixelFormat MetalPixelFormatForTextureFormat(int32_t format, bool sRGB, int32_t* uploadFormat);
// Render-texture formats 0 to 28; Invalid for any other.
MTLPixelFormat MetalPixelFormatForRenderTextureFormat(int32_t format, bool sRGB);
MTLPixelFormat MetalDepthPixelFormat(int32_t depthFormat);
MTLPixelFormat MetalStencilPixelFormat(int32_t depthFormat);
int32_t TextureFormatForReadback(MTLPixelFormat format);
uint32_t MetalPixelFormatBytesPerPixel(MTLPixelFormat format);
uint32_t MetalPixelFormatMinimumSize(MTLPixelFormat format);
bool IsCopyCompatiblePixelFormat(MTLPixelFormat format);
bool IsBlendablePixelFormat(MTLPixelFormat format);

// Vertex formats: an engine vertex format (0-12) with 1-4 components, a shader data type, and a
// data type's byte size (written vertex format optional).
MTLVertexFormat MetalVertexFormatForChannel(int32_t vertexFormat, int32_t components);
MTLVertexFormat MetalVertexFormatForDataType(uint32_t dataType);
uint32_t MetalDataTypeLayout(uint32_t dataType, MTLVertexFormat* vertexFormat);
