// GLSL program texts as asset bundles carry them: cutting into stages, inserting defines behind
// the leading directives and rewriting the version line. Seeds are combined program texts with
// stage blocks, comments in the preamble and the versions the cutter treats apart.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include "engine/gfx/gles/GlslCompilerGLES.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (FuzzSeedFolder() != nullptr)
    {
        const std::string program = "#version 300 es\n// shared\n#define SHARED 1\n"
                                    "#ifdef VERTEX\n/* vertex */\nin vec4 p;\nvoid main() { gl_Position = p; }\n#endif\n"
                                    "#ifdef FRAGMENT\nprecision mediump float;\n#ifdef GL_FRAGMENT_PRECISION_HIGH\n#endif\n"
                                    "out vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n";
        const std::string old = "#version 100\n#ifdef VERTEX\nattribute vec4 p;\nvoid main() { gl_Position = p; }\n#endif\n"
                                "#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(0.0); }\n#endif\n";
        const std::string stages = "#ifdef GEOMETRY\n#endif\n#ifdef HULL\n#endif\n#ifdef DOMAIN\n#version 310 es\n#endif\n";
        WriteFuzzSeed("program", program.data(), program.size());
        WriteFuzzSeed("version-100", old.data(), old.size());
        WriteFuzzSeed("stages", stages.data(), stages.size());
        std::exit(0);
    }
    return 0;
}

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
