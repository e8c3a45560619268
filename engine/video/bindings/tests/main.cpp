#include "engine/scripting/MonoManager.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/shaders/testing/ShaderTestMain.h"
#include "engine/video/tests/VideoTestClasses.h"

int main(int argc, char** argv)
{
    return RunShaderTestProgram(argc, argv, [] {
        RegisterVideoTestClasses();
        MonoManager::RegisterClass("Core");
        RegisterScriptComponentClasses();
    });
}
