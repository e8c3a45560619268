#include "engine/render/batching/ShaderVariantCollection.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/testing/ShaderTestMain.h"

int main(int argc, char** argv)
{
    return RunShaderTestProgram(argc, argv, [] {
        Shader::RegisterClass("Shaders");
        ShaderVariantCollection::RegisterClass("Shaders");
    }, true);
}
