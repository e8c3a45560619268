// Shader values from outside: a flattened property sheet as the render thread receives it, read
// and then looked up, bound and copied; and keyword lists as materials store them. The first
// byte picks the parser, the rest is its input.
#include <cstring>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/shaders/ShaderValueBinding.h"
#include "fuzz/FuzzSupport.h"

namespace
{
GpuProgramParameters* s_Parameters = nullptr;
BuiltinShaderParamValues s_Builtins;

void WriteSeeds()
{
    ShaderPropertySheet sheet(kMemShader);
    sheet.SetFloat(GetShaderPropertyID("_Float"), 1.0f);
    sheet.SetVector(GetShaderPropertyID("_Color"), Vector4f(1, 0, 0, 1), kShaderPropFlagColor);
    sheet.SetMatrix(GetShaderPropertyID("_Matrix"), Matrix4x4f());
    sheet.AddTextureProperty({GetShaderPropertyID("_MainTex")});
    sheet.SetBuffer(GetShaderPropertyID("_Buffer"), 3);
    sheet.ComputeHash();
    std::vector<uint8_t> block(1 + sheet.GetFlattenedSize());
    block[0] = 0;
    std::vector<uint32_t> aligned(sheet.GetFlattenedSize() / 4);
    sheet.WriteFlattened(aligned.data());
    std::memcpy(block.data() + 1, aligned.data(), aligned.size() * 4);
    WriteFuzzSeed("sheet", block.data(), block.size());
    const char keywords[] = "\x01  SPOT _NORMALMAP  FOG_LINEAR ";
    WriteFuzzSeed("keywords", keywords, sizeof(keywords) - 1);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    CreateShaderPropertyNameTable();
    InitializeBuiltinShaderKeywords();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    InitBuiltinShaderParamValues(s_Builtins);
    s_Parameters = new GpuProgramParameters();
    s_Parameters->AddValueParam("_Float", 0, 4, kShaderParamFloat, 1, -1, -1, nullptr);
    s_Parameters->AddValueParam("_Color", 16, 0, kShaderParamFloat, 4, -1, -1, nullptr);
    s_Parameters->AddMatrixParam("_Matrix", 32, 2, kShaderParamFloat, 4, 4, -1, -1, 0, nullptr);
    s_Parameters->AddTextureParam("_MainTex", 0, 0, false, 2, nullptr);
    s_Parameters->AddBufferParam("_Buffer", 0, nullptr);
    s_Parameters->Finalize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    LogCapture quiet;
    if (data[0] == 1)
    {
        std::vector<char> text(data + 1, data + size);
        text.push_back('\0');
        ShaderKeywordSet set;
        set.EnableKeywordsFromString(text.data());
        set.ToString();
        return 0;
    }
    // Flattened sheets arrive 4-byte aligned.
    std::vector<uint32_t> block((size - 1 + 3) / 4 + 1);
    std::memcpy(block.data(), data + 1, size - 1);
    ShaderPropertySheet sheet(kMemShader);
    if (!sheet.ReadFlattened(block.data(), size - 1))
        return 0;
    for (int i = 0; i < sheet.GetPropertyCount(); ++i)
        sheet.HasProperty(sheet.GetName(i));
    dynamic_array<uint8_t> stream(kMemShader);
    PrepareShaderValues(*s_Parameters, &sheet, nullptr, s_Builtins, stream, 0, nullptr, nullptr);
    PrepareShaderValuesFromSheet(*s_Parameters, sheet, stream);
    const int texture = sheet.FindTextureOffset(GetShaderPropertyID("_MainTex"));
    if (texture >= 0)
    {
        sheet.GetTextureCompanion(texture, 0);
        ShaderPropertySheet copy(kMemShader);
        copy.CopyTextureFrom({GetShaderPropertyID("_MainTex")}, sheet);
        sheet.SetTextureScaleOffset({GetShaderPropertyID("_MainTex")}, Vector2f(2, 2), Vector2f(0, 0));
    }
    sheet.SetFloat(GetShaderPropertyID("_Float"), 2.0f);
    sheet.ComputeHash();
    return 0;
}
