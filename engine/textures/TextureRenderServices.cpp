#include "engine/textures/TextureRenderServices.h"

TextureRenderServices& GetTextureRenderServices()
{
    static TextureRenderServices services;
    return services;
}
