// Shader tag names and values (LightMode, ForwardBase, Queue ...) as small integers from one
// process-wide, case-insensitive registry. 0 is no tag and the empty text.
#pragma once
#include <cstdint>
#include "engine/core/string/CoreString.h"

typedef int32_t ShaderTagID;

inline constexpr int kShaderPassTypeCount = 15;

// IDs of the names registered at creation.
extern ShaderTagID g_ShaderTagLightMode;
extern ShaderTagID g_ShaderTagShadowCaster;
extern ShaderTagID g_ShaderTagShadowCollector;
extern ShaderTagID g_ShaderTagVertex;
extern ShaderTagID g_ShaderTagVertexLM;
extern ShaderTagID g_ShaderTagVertexLMRGBM;
extern ShaderTagID g_ShaderTagTrue;
extern ShaderTagID g_ShaderTagQueue;
extern ShaderTagID g_ShaderTagRequireOptions;
extern ShaderTagID g_ShaderTagForceNoShadowCasting;
extern ShaderTagID g_ShaderTagIgnoreProjector;
extern ShaderTagID g_ShaderTagShadowSupport;
extern ShaderTagID g_ShaderTagPassFlags;
extern ShaderTagID g_ShaderTagRenderType;
extern ShaderTagID g_ShaderTagDisableBatching;
extern ShaderTagID g_ShaderTagLodFading;
extern ShaderTagID g_ShaderTagRenderPipeline;
// The LightMode value of each pass type.
extern ShaderTagID g_ShaderPassTypeTags[kShaderPassTypeCount];

void CreateShaderTagRegistry();
void DestroyShaderTagRegistry();

// Registers the name when new; "" is 0 and registers nothing.
ShaderTagID GetShaderTagID(const core::string& name);
// "" for 0, the name as first registered, or "<unknown tag>".
core::string GetShaderTagName(ShaderTagID id);

// 'a'..'z' become 'A'..'Z'; every other byte is kept.
core::string ToUpperASCII(const core::string& text);
