// AssetLocationTable: where each asset bundle lives on the running platform, by its name: 1 the
// streaming folder of the app, 2 and 5 the content server, 3 on-demand resources, 4 nowhere.
// Codes may differ per platform; a resolved code of 0 falls back to the table's default.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "game/world/content/ResourceSelector.h"

class AssetLocationEntry final : public System::Object
{
    REDER_CLASS(AssetLocationEntry, System::Object);
    void ctor() { code = 1; }
    Ref<System::String> key;
    int32_t code;
    Ref<KindOverrideList> platformCodes;
    int32_t resolvedCode;
};

class AssetLocationTable final : public RederEngine::ScriptableObject
{
    REDER_CLASS(AssetLocationTable, RederEngine::ScriptableObject);
    static constexpr int32_t kInApp = 1;
    static constexpr int32_t kUnavailable = 4;
    using Index = System::Collections::Generic::Dictionary<System::String, AssetLocationEntry>;

    void ctor();
    void OnEnable() { Rebuild(); }
    // An entry with the same code on every platform; the index is rebuilt on the next lookup.
    void Add(const Ref<System::String>& key, int32_t code);
    // The resolved code; 4 for a key the table does not list.
    int32_t GetLocation(const Ref<System::String>& key);
    int32_t get_Count() { return entries->get_Length(); }
    int32_t LocationAt(int32_t index) { return (*entries)[index]->resolvedCode; }
    // Resolves for the running platform, then rebuilds the index.
    void Rebuild();
    void ResolveFor(int32_t platform);
    // A repeated key raises the dictionary's duplicate-key error.
    void RebuildIndex();

    int32_t defaultCode;
    Ref<KindOverrideList> defaultPlatformCodes;
    int32_t resolvedDefault;
    Ref<System::Array<AssetLocationEntry>> entries;
    Ref<Index> index;
};
