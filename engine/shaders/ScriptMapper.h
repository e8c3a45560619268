// The registry of shaders by name, stored with the global managers: scripts' Shader.Find, the
// engine's built-in shaders and the runtime shader build's use-passes, fallbacks and
// dependencies look shaders up here. Names older content used are translated once.
#pragma once
#include <map>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/PPtr.h"

class Shader;

class ScriptMapper : public GlobalGameManager
{
    REDER_DECLARE_CLASS(ScriptMapper, GlobalGameManager)
    REDER_DECLARE_TRANSFER()
public:
    explicit ScriptMapper(MemLabelId label) : GlobalGameManager(label) {}

    // The last loadable shader of that name that is not hidden and unsaved (flags 61), else the
    // first; then the same for the name's current name when it is a legacy one.
    Shader* FindShader(const core::string& name) const;
    // Registers a shader under a name (tools and tests; data fills the registry on read).
    void AddShader(const Shader& shader, const core::string& name);

    bool m_PreloadShaders = false;

private:
    template<class TransferFunction>
    void TransferShaders(TransferFunction& transfer);
    Shader* FindShaderExactly(const core::string& name) const;
    void RebuildNameIndex();

    std::map<InstanceID, core::string> m_ObjectToName;
    std::multimap<core::string, InstanceID> m_NameToObject;
};

// The manager of slot 4; null before the global managers exist.
ScriptMapper* GetScriptMapper();
// The current name of a legacy shader name, or null.
const char* MapLegacyShaderName(const core::string& name);
// A shader named by a use-pass, fallback or dependency: among the dependencies when baked, else
// through the script mapper (its ID then joins the dependencies). Built first when it needs it.
Shader* FindReferencedShader(const core::string& name, dynamic_array<PPtr<Shader>>& dependencies, bool baked);
