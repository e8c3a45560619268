#include <iterator>
#include "api/core/CoreModule.h"
#include "engine/materials/ComputeShader.h"
#include "engine/materials/Material.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/render/sprites/SpriteAtlas.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/testing/ShaderTestMain.h"
#include "engine/textures/Cubemap.h"
#include "engine/textures/CubemapArray.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/Texture2DArray.h"
#include "engine/textures/Texture3D.h"

int main(int argc, char** argv)
{
    return RunShaderTestProgram(argc, argv, [] {
        Shader::RegisterClass("Shaders");
        ScriptMapper::RegisterClass("Shaders");
        Texture::RegisterClass("Textures");
        Texture2D::RegisterClass("Textures");
        RenderTexture::RegisterClass("Textures");
        LayeredTexture::RegisterClass("Textures");
        Texture3D::RegisterClass("Textures");
        Cubemap::RegisterClass("Textures");
        Texture2DArray::RegisterClass("Textures");
        CubemapArray::RegisterClass("Textures");
        Material::RegisterClass("Shaders");
        ComputeShader::RegisterClass("Shaders");
        Camera::RegisterClass("Core");
        Sprite::RegisterClass("Core");
        SpriteAtlas::RegisterClass("Core");
        MonoManager::RegisterClass("Core");
        RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
        RuntimeInitialize("Reder Root Domain");
    });
}
