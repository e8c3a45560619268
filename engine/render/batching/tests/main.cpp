#include "engine/render/batching/ShaderVariantCollection.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/testing/ShaderTestMain.h"
#include "engine/textures/RenderTexture.h"

int main(int argc, char** argv)
{
    return RunShaderTestProgram(argc, argv, [] {
        Shader::RegisterClass("Shaders");
        ShaderVariantCollection::RegisterClass("Shaders");
        Texture::RegisterClass("Textures");
        RenderTexture::RegisterClass("Textures");
    }, true);
}
