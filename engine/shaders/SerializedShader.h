// The parsed form of a shader as stored in a Shader asset: properties with their defaults,
// subshaders, passes with render state, tags and the program variants of each stage. Property
// names are held as property IDs and tags as tag IDs; both are stored as text.
#pragma once
#include <cstdint>
#include <map>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/shaders/SerializedSubProgram.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"

struct SerializedShaderFloatValue
{
    float val = 0.0f;
    ShaderPropertyName name;   // the material property that supplies the value, -1 none
    REDER_SHADER_STORED("SerializedShaderFloatValue")
};

struct SerializedShaderVectorValue
{
    SerializedShaderFloatValue x, y, z, w;
    ShaderPropertyName name;
    REDER_SHADER_STORED("SerializedShaderVectorValue")
};

struct SerializedShaderRTBlendState
{
    SerializedShaderRTBlendState();
    SerializedShaderFloatValue srcBlend, destBlend, srcBlendAlpha, destBlendAlpha, blendOp, blendOpAlpha, colMask;
    REDER_SHADER_STORED("SerializedShaderRTBlendState")
};

struct SerializedStencilOp
{
    SerializedShaderFloatValue pass, fail, zFail, comp;
    REDER_SHADER_STORED("SerializedStencilOp")
};

struct SerializedTagMap
{
    std::map<ShaderTagID, ShaderTagID> tags;
    REDER_SHADER_STORED("SerializedTagMap")
};

struct SerializedShaderState
{
    core::string m_Name;
    SerializedShaderFloatValue zClip, zTest, zWrite, culling, offsetFactor, offsetUnits, alphaToMask;
    SerializedShaderRTBlendState rtBlend[8];
    SerializedStencilOp stencilOp, stencilOpFront, stencilOpBack;
    SerializedShaderFloatValue stencilReadMask, stencilWriteMask, stencilRef;
    SerializedShaderFloatValue fogStart, fogEnd, fogDensity;
    SerializedShaderVectorValue fogColor;
    int32_t fogMode = -1;
    int32_t gpuProgramID = -1;
    SerializedTagMap m_Tags;
    int32_t m_LOD = 0;
    bool lighting = false;
    bool rtSeparateBlend = false;
    REDER_SHADER_STORED("SerializedShaderState")
};

enum SerializedPassType : int32_t
{
    kSerializedPassNormal = 0,
    kSerializedPassUse = 1,
    kSerializedPassGrab = 2,
};

inline constexpr int kShaderProgramStageCount = 6;

struct SerializedPass
{
    int32_t m_Type = kSerializedPassNormal;
    SerializedShaderState m_State;
    uint32_t m_ProgramMask = 0;
    SerializedProgram m_Programs[kShaderProgramStageCount];   // stage 0 is never stored
    bool m_HasInstancingVariant = false;
    bool m_HasProceduralInstancingVariant = false;
    core::string m_UseName;
    core::string m_Name;
    core::string m_TextureName;
    SerializedTagMap m_Tags;
    std::map<core::string, int32_t> m_NameIndices;
    REDER_SHADER_STORED("SerializedPass")

    // Before a write: renumbers the name table from 0 in first use and every record's index.
    void BuildNameIndices();
    // After a read: record names and keyword sets from the name table.
    void ResolveNameIndices();
    // The position of the "LIGHTMODE" tag's value among the fifteen light modes, 13 for another
    // value, the caller's default without the tag.
    int GetLightModeIndex(int defaultIndex) const;
};

struct SerializedTextureProperty
{
    core::string m_DefaultName;
    int32_t m_TexDim = 1;
    REDER_SHADER_STORED("SerializedTextureProperty")
};

enum SerializedPropertyType : int32_t
{
    kSerializedPropertyColor = 0,
    kSerializedPropertyVector = 1,
    kSerializedPropertyFloat = 2,
    kSerializedPropertyRange = 3,
    kSerializedPropertyTexture = 4,
};

struct SerializedProperty
{
    core::string m_Name;
    core::string m_Description;
    dynamic_array<core::string> m_Attributes{kMemShader};
    int32_t m_Type = 0;
    uint32_t m_Flags = 0;
    float m_DefValue[4] = {};
    SerializedTextureProperty m_DefTexture;
    REDER_SHADER_STORED("SerializedProperty")
};

struct SerializedProperties
{
    dynamic_array<SerializedProperty> m_Props{kMemShader};
    REDER_SHADER_STORED("SerializedProperties")
};

struct SerializedSubShader
{
    dynamic_array<SerializedPass> m_Passes{kMemShader};
    SerializedTagMap m_Tags;
    int32_t m_LOD = 0;
    REDER_SHADER_STORED("SerializedSubShader")
};

struct SerializedShaderDependency
{
    core::string from;
    core::string to;
    REDER_SHADER_STORED("SerializedShaderDependency")
};

struct SerializedShader
{
    SerializedProperties m_PropInfo;
    dynamic_array<SerializedSubShader> m_SubShaders{kMemShader};
    core::string m_Name;
    core::string m_CustomEditorName;
    core::string m_FallbackName;
    dynamic_array<SerializedShaderDependency> m_Dependencies{kMemShader};
    bool m_DisableNoSubshadersMessage = false;
    REDER_SHADER_STORED("SerializedShader")
};
