#include "engine/gfx/TextureDecompressionTarget.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/TextureFormat.h"

bool IsUnsupportedCompressedFormat(int32_t textureFormat, bool sRGB)
{
    if (!IsCompressedTextureFormat(textureFormat))
        return false;
    return !GetGraphicsCaps().IsFormatSupported(int(GetGraphicsFormat(textureFormat, sRGB)), kUsageSample, 0);
}
