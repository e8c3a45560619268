// MaterialSet: template materials (one per drawing style, each with its render queue) and, for any
// texture, a cached set of clones showing that texture, so that pieces of one texture and style
// share one material and merge in a mesh batch.
#pragma once
#include "api/core/Material.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/Texture.h"
#include "engine/scripting/runtime/ManagedDictionary.h"

class MaterialSet final : public RederEngine::ScriptableObject
{
    REDER_CLASS(MaterialSet, RederEngine::ScriptableObject);
    using Materials = System::Array<RederEngine::Material>;

    class QueueSetting final : public System::Object
    {
        REDER_CLASS(QueueSetting, System::Object);
        int32_t renderQueue;
    };

    void ctor();
    // Style index outside the templates: an index error. Without a live texture, the default set.
    Ref<RederEngine::Material> Get(Ref<RederEngine::Texture> texture, int32_t index);
    int32_t get_Count() const { return templates->get_Length(); }
    // -1 when no template has the material's shader.
    int32_t IndexOfShader(Ref<RederEngine::Material> material);
    Ref<System::String> ShaderName(int32_t index);
    // Destroys every material the set made.
    void Clear();
    void OnDestroy() { Clear(); }
    Ref<System::Array<QueueSetting>> ResizedQueueSettings();
    void OnValidate() {}

    bool built;
    Ref<Materials> templates;
    Ref<System::Array<QueueSetting>> queueSettings;
    Ref<Materials> defaultMaterials;
    Ref<System::Collections::Generic::Dictionary<RederEngine::Texture, Materials>> cache;

private:
    Ref<Materials> Create(const Ref<RederEngine::Texture>& texture);
    static bool IsAlive(const Ref<Materials>& set) { return RederEngine::Object::OperatorBool((*set)[0]); }
};
