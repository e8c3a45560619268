#include "engine/shaders/tests/ShaderAssetTestSupport.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderProgramWriter.h"

void ShaderAssetTest::SetUp()
{
    ClearLogStringOnce();
    SetRenderer(4);
    SetRealGfxDevice(&m_Device);
    SetGfxDevice(&m_Device);
}

void ShaderAssetTest::TearDown()
{
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
}

Shader* ShaderAssetTest::LoadStoredShader(const StoredShaderProgramData& data, const char* name, const SerializedShader* parsed)
{
    Shader* source = NewObject<Shader>();
    source->SetName(name);
    if (parsed != nullptr)
        *source->GetParsedForm() = *parsed;
    dynamic_array<uint8_t> bytes = WriteShaderWithProgramData(*source, data, 0);
    DestroyObject(source);
    Shader* shader = NewObject<Shader>();
    EXPECT_TRUE(ReadBinaryBytes(*shader, bytes));
    return shader;
}
