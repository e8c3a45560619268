#include <iterator>
#include "api/core/CoreModule.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/shaders/testing/ShaderTestMain.h"
#include "engine/textures/Texture2D.h"

int main(int argc, char** argv)
{
    return RunShaderTestProgram(argc, argv, [] {
        Texture::RegisterClass("Core");
        Texture2D::RegisterClass("Core");
        MonoManager::RegisterClass("Core");
        RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
        RuntimeInitialize("Reder Root Domain");
    });
}
