#include "engine/materials/ComputeShader.h"
#include "engine/materials/Material.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/testing/ShaderTestMain.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"

int main(int argc, char** argv)
{
    return RunShaderTestProgram(argc, argv, [] {
        Shader::RegisterClass("Shaders");
        ScriptMapper::RegisterClass("Shaders");
        Texture::RegisterClass("Textures");
        Texture2D::RegisterClass("Textures");
        RenderTexture::RegisterClass("Textures");
        Material::RegisterClass("Shaders");
        ComputeShader::RegisterClass("Shaders");
    });
}
