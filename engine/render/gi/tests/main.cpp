#include <gtest/gtest.h>
#include "engine/files/FileSystem.h"
#include "engine/render/gi/GIKitModule.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/shaders/testing/ShaderTestMain.h"
#include "engine/textures/Texture2D.h"

int main(int argc, char** argv)
{
    const int result = RunShaderTestProgram(argc, argv, [] {
        CreateFileSystem();
        InstallGIKit();
        Texture::RegisterClass("Textures");
        Texture2D::RegisterClass("Textures");
        LightmapSettings::RegisterClass("Core");
        RenderSettings::RegisterClass("Core");
    });
    RemoveGIKit();
    DestroyFileSystem();
    return result;
}
