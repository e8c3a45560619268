#include "engine/materials/Material.h"
#include "engine/render/mesh/MeshFilter.h"
#include "engine/render/renderer/LineRenderer.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/render/renderer/TrailRenderer.h"
#include "engine/render/skinning/SkinnedMeshRenderer.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/scripting/MonoManager.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/testing/ShaderTestMain.h"
#include "engine/textures/Texture2D.h"

int main(int argc, char** argv)
{
    return RunShaderTestProgram(argc, argv, [] {
        MonoManager::RegisterClass("Core");
        Shader::RegisterClass("Core");
        Texture::RegisterClass("Core");
        Texture2D::RegisterClass("Core");
        Material::RegisterClass("Core");
        Renderer::RegisterClass("Core");
        MeshRenderer::RegisterClass("Core");
        SpriteRenderer::RegisterClass("Core");
        SkinnedMeshRenderer::RegisterClass("Core");
        LineRenderer::RegisterClass("Core");
        TrailRenderer::RegisterClass("Core");
        Mesh::RegisterClass("Core");
        MeshFilter::RegisterClass("Core");
        Sprite::RegisterClass("Core");
    });
}
