#include "engine/shaders/testing/ShaderTestMain.h"
#include "engine/video/tests/VideoTestClasses.h"

int main(int argc, char** argv)
{
    return RunShaderTestProgram(argc, argv, &RegisterVideoTestClasses);
}
