// reder-shader-pack DESCRIPTION OUTPUT: writes the shaders of a text description (see
// ShaderPackDescription.h) as one serialized file.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "tools/shaders/ShaderPackDescription.h"
#include "tools/shaders/ShaderPackWriter.h"

int main(int argc, char** argv)
{
    if (argc != 3 || std::string(argv[1]) == "--help")
    {
        std::fprintf(stderr, "usage: reder-shader-pack DESCRIPTION OUTPUT\n"
                             "Writes the shaders of a text description as one serialized file.\n");
        return argc == 2 ? 0 : 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    if (!input)
    {
        std::fprintf(stderr, "reder-shader-pack: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << input.rdbuf();
    ShaderPackDescription description;
    std::vector<std::string> errors;
    if (!ParseShaderPackDescription(text.str(), description, errors))
    {
        for (const std::string& error : errors)
            std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }

    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    CreateShaderPropertyNameTable();
    InitializeBuiltinShaderKeywords();
    CreateShaderTagRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    Shader::RegisterClass("Shaders");
    InitializeTypeRegistry();
    CallTypeInitializeCallbacks();
    CallTypePostInitializeCallbacks();

    std::vector<PackedShader> shaders = PackShaders(description);
    dynamic_array<uint8_t> bytes = WriteShaderPackFile(shaders);
    DestroyPackedShaders(shaders);
    std::ofstream output(argv[2], std::ios::binary);
    output.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!output)
    {
        std::fprintf(stderr, "reder-shader-pack: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("reder-shader-pack: %zu shaders, %zu bytes\n", description.shaders.size(), bytes.size());
    return 0;
}
