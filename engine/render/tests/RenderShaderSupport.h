// Shaders with a given pass count on a recording device, for the tests that make materials.
#pragma once
#include <gtest/gtest.h>
#include <vector>
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/Shader.h"
#include "engine/textures/RenderBufferManager.h"

class RenderShaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Device.SetRendererCode(GfxDeviceRenderer(4));
        SetRealGfxDevice(&m_Device);
        SetGfxDevice(&m_Device);
        SetErrorShader(ShaderWithPasses("Hidden/InternalErrorShader", 1));
    }
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObject(*it);
        // Pooled render textures made on this device go with it: a later test's device must not
        // be the one to free their surfaces.
        DestroyRenderBufferManager();
        SetErrorShader(nullptr);
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
    }
    // With textureProperty, the shader also declares that texture property.
    Shader* ShaderWithPasses(const char* name, int passCount, const char* textureProperty = nullptr)
    {
        SerializedShader parsed;
        parsed.m_Name = name;
        if (textureProperty != nullptr)
        {
            SerializedProperty& texture = parsed.m_PropInfo.m_Props.emplace_back();
            texture.m_Name = textureProperty;
            texture.m_Type = kSerializedPropertyTexture;
        }
        SerializedSubShader& subShader = parsed.m_SubShaders.emplace_back();
        for (int i = 0; i < passCount; ++i)
        {
            SerializedPass& pass = subShader.m_Passes.emplace_back();
            for (int stage : {1, 2})
            {
                pass.m_ProgramMask |= 1u << stage;
                pass.m_Programs[stage].m_SubPrograms.emplace_back().m_GpuProgramType = 5;
            }
        }
        Shader* shader = NewObject<Shader>();
        shader->SetName(name);
        *shader->GetParsedForm() = parsed;
        shader->Parse();
        shader->SelectSubShaders();
        return Track(shader);
    }
    template<class T>
    T* Track(T* object)
    {
        m_Objects.push_back(object);
        return object;
    }

    RecordingGfxDevice m_Device;
    std::vector<Object*> m_Objects;
};
