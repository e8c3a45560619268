// GLSL program texts as asset bundles carry them: cutting into stages, inserting defines behind
// the leading directives and rewriting the version line.
#include <cstddef>
#include <cstdint>
#include <string>
#include "engine/gfx/gles/GlslCompilerGLES.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string stages[6];
    CutGlslStages(text, stages);
    for (std::string& stage : stages)
    {
        std::string patched = InsertDefineAfterPreamble(stage, "#define FUZZ 1\n");
        PatchGlslVersion(patched, 3, 2);
    }
    return 0;
}
