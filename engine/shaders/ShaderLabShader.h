// The runtime shader built from a shader's parsed form: subshaders in order of preference, each
// a list of passes shared by reference (use-passes and fallbacks reuse other shaders' passes),
// with the subshader chosen for each render path, the active subshader and the render queue.
#pragma once
#include <cstdint>
#include <map>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/PPtr.h"
#include "engine/shaders/PerDrawLayout.h"
#include "engine/shaders/ShaderTags.h"

class Shader;
class ShaderLabPass;
class ShaderPropertySheet;
class ShaderUsedPropertyNames;
struct SerializedShader;

inline constexpr int kRenderPathCount = 6;

class ShaderLabSubShader
{
public:
    ShaderLabSubShader() { ResetPerDrawLayoutInfo(perDrawLayout); }
    ~ShaderLabSubShader();
    ShaderLabSubShader(const ShaderLabSubShader&) = delete;
    ShaderLabSubShader& operator=(const ShaderLabSubShader&) = delete;

    // False when the subshader cannot be used; unsupported passes of a render path or pass type
    // take every pass of theirs with them.
    bool RemoveUnsupportedPasses(const char* shaderName);
    void BuildPassIndexByLightMode();
    int16_t GetPassIndexByLightMode(int32_t value) const;
    ShaderTagID GetTag(ShaderTagID tag) const;
    void AppendPass(ShaderLabPass* pass);

    PerDrawLayoutInfo perDrawLayout;
    int32_t compatibilityCode = 1;
    dynamic_array<ShaderLabPass*> passes{kMemShader};
    dynamic_array<int16_t> passByLightMode{kMemShader};
    std::map<ShaderTagID, ShaderTagID> tags;
    int32_t lod = 0;
    int32_t renderPaths = 0;
    bool fromFallback = false;
    bool forwardAdd = false;
    bool forwardBaseOnlyDirectional = false;
    bool forwardAddShadows = false;
    bool litPath = false;
    bool castsShadows = true;
    int32_t shadowCasterPass = -1;
    int32_t queue = -1;
};

class ShaderLabShader
{
public:
    ShaderLabShader();
    ~ShaderLabShader();
    ShaderLabShader(const ShaderLabShader&) = delete;
    ShaderLabShader& operator=(const ShaderLabShader&) = delete;

    void SelectSubShaders(const Shader* shader);
    void RemoveUnsupportedSubShaders();
    ShaderTagID GetTag(ShaderTagID tag, bool activeOnly) const;
    int32_t GetSubShaderQueue(int index) const;

    dynamic_array<ShaderLabSubShader*> subShaders{kMemShader};
    dynamic_array<ShaderLabSubShader*> removedSubShaders{kMemShader};
    int32_t subShaderPerRenderPath[kRenderPathCount] = {-1, -1, -1, -1, -1, -1};
    int32_t activeSubShader = 0;
    int32_t queue = 2000;
    int32_t maximumLOD = -1;
    bool ignoreProjector = false;
    int32_t disableBatching = 0;
    bool anyLitPath = false;
    dynamic_array<int32_t> stateProperties{kMemShader};
    ShaderPropertySheet* defaultProperties = nullptr;
    // What the programs read; shared with their sub-programs.
    ShaderUsedPropertyNames* usedPropertyNames;
    core::string name;
    core::string customEditorName;
    core::string fallbackName;
    dynamic_array<std::pair<core::string, core::string>> dependencies{kMemShader};
};

// The runtime shader of a parsed form, or null (after printing why) when nothing is usable.
ShaderLabShader* BuildShaderLabShader(SerializedShader& parsed, dynamic_array<PPtr<Shader>>& dependencies, bool baked, Shader* shader);
// The render queue a "QUEUE" tag text names ("Transparent+1" is 3001); false when it names none.
bool ParseRenderQueue(const core::string& text, int32_t& queue);
