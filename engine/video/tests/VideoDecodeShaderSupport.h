// A "Hidden/VideoDecode" shader with the given pass names, for tests on the recording device.
#pragma once
#include <vector>
#include "engine/objects/ObjectRegistry.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/Shader.h"

inline Shader* NewVideoDecodeShader(const std::vector<const char*>& passNames)
{
    SerializedShader parsed;
    parsed.m_Name = "Hidden/VideoDecode";
    SerializedSubShader& subShader = parsed.m_SubShaders.emplace_back();
    for (const char* name : passNames)
    {
        SerializedPass& pass = subShader.m_Passes.emplace_back();
        pass.m_State.m_Name = name;
        for (int stage : {1, 2})
        {
            pass.m_ProgramMask |= 1u << stage;
            pass.m_Programs[stage].m_SubPrograms.emplace_back().m_GpuProgramType = 5;
        }
    }
    Shader* shader = NewObject<Shader>();
    shader->SetName("Hidden/VideoDecode");
    *shader->GetParsedForm() = parsed;
    shader->Parse();
    shader->SelectSubShaders();
    return shader;
}
