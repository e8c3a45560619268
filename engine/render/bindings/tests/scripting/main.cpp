#include <iterator>
#include "api/core/CoreModule.h"
#include "engine/materials/ComputeShader.h"
#include "engine/materials/Material.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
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
        // Managed exceptions need the runtime's core classes.
        RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
        RuntimeInitialize("Reder Root Domain");
    });
}
