#include <gtest/gtest.h>
#include <cstdlib>
#include "api/core/CoreModule.h"
#include "engine/files/FileSystem.h"
#include "engine/materials/Material.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/shaders/Shader.h"
#include "engine/textures/RenderTexture.h"
#include "engine/render/gi/GIKitModule.h"
#include "engine/render/scenelighting/LightProbes.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/shaders/testing/ShaderTestMain.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/Texture3D.h"

int main(int argc, char** argv)
{
    // The META pass test draws on Mesa's software rasteriser, without a display.
    setenv("EGL_PLATFORM", "surfaceless", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    const int result = RunShaderTestProgram(argc, argv, [] {
        // Real-time GI asks the managed render-pipeline features whether it may run.
        RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
        RuntimeInitialize("Reder Root Domain");
        CreateFileSystem();
        InstallGIKit();
        Texture::RegisterClass("Textures");
        Texture2D::RegisterClass("Textures");
        Texture3D::RegisterClass("Textures");
        RenderTexture::RegisterClass("Textures");
        Shader::RegisterClass("Shaders");
        Material::RegisterClass("Shaders");
        Mesh::RegisterClass("Core");
        Renderer::RegisterClass("Core");
        MeshRenderer::RegisterClass("Core");
        LightmapSettings::RegisterClass("Core");
        LightProbes::RegisterClass("Core");
        RenderSettings::RegisterClass("Core");
        MonoManager::RegisterClass("Core");
    });
    RemoveGIKit();
    DestroyFileSystem();
    return result;
}
