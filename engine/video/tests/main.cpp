#include "engine/materials/Material.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/testing/ShaderTestMain.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture.h"
#include "engine/textures/Texture2D.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"

int main(int argc, char** argv)
{
    return RunShaderTestProgram(argc, argv, [] {
        Shader::RegisterClass("Shaders");
        ScriptMapper::RegisterClass("Shaders");
        Material::RegisterClass("Shaders");
        Texture::RegisterClass("Textures");
        Texture2D::RegisterClass("Textures");
        RenderTexture::RegisterClass("Textures");
        VideoClip::RegisterClass("Video");
        VideoPlayer::RegisterClass("Video");
        Camera::RegisterClass("Core");
        Renderer::RegisterClass("Core");
        MeshRenderer::RegisterClass("Core");
    });
}
