#include "engine/materials/Material.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/flares/Flare.h"
#include "engine/render/targets/CustomRenderTexture.h"
#include "engine/render/flares/FlareLayer.h"
#include "engine/render/probes/ReflectionProbe.h"
#include "engine/render/mesh/MeshFilter.h"
#include "engine/render/renderer/LineRenderer.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/render/scenelighting/LightProbes.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/render/renderer/TrailRenderer.h"
#include "engine/render/skinning/SkinnedMeshRenderer.h"
#include "engine/render/sprites/SpriteAtlas.h"
#include "engine/render/tests/RendererTestSupport.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/testing/ShaderTestMain.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/Cubemap.h"
#include "engine/textures/CubemapArray.h"
#include "engine/textures/Texture2DArray.h"
#include "engine/textures/Texture3D.h"
#include "engine/render/layers/GUILayer.h"
#include "engine/render/layers/GUIElement.h"
void RegisterGUITestElementClass();

void RegisterSortingGroupTestClasses();

int main(int argc, char** argv)
{
    return RunShaderTestProgram(argc, argv, [] {
        Shader::RegisterClass("Shaders");
        ScriptMapper::RegisterClass("Shaders");
        Texture::RegisterClass("Textures");
        Texture2D::RegisterClass("Textures");
        RenderTexture::RegisterClass("Textures");
        Material::RegisterClass("Shaders");
        Camera::RegisterClass("Core");
        Renderer::RegisterClass("Core");
        MeshRenderer::RegisterClass("Core");
        SpriteRenderer::RegisterClass("Core");
        RendererMessageProbe::RegisterClass("Test");
        RegisterSortingGroupTestClasses();
        Mesh::RegisterClass("Core"), MeshFilter::RegisterClass("Core");
        Sprite::RegisterClass("Core"), SpriteAtlas::RegisterClass("Core");
        SkinnedMeshRenderer::RegisterClass("Core");
        LineRenderer::RegisterClass("Core");
        TrailRenderer::RegisterClass("Core");
        RenderSettings::RegisterClass("Core");
        LightmapSettings::RegisterClass("Core");
        LightProbes::RegisterClass("Core");
        LayeredTexture::RegisterClass("Textures");
        Texture3D::RegisterClass("Textures");
        Cubemap::RegisterClass("Textures");
        Texture2DArray::RegisterClass("Textures"), CubemapArray::RegisterClass("Textures");
        FlareLayer::RegisterClass("Core"), Flare::RegisterClass("Core");
        CustomRenderTexture::RegisterClass("Core");
        ReflectionProbe::RegisterClass("Core");
        GUIElement::RegisterClass("Core"), GUILayer::RegisterClass("Core"), RegisterGUITestElementClass();
    });
}
