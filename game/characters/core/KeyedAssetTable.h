// An asset mapping whole-number keys to objects: edited as a list of entries, looked up through a
// dictionary rebuilt from that list whenever the asset is enabled (after it loads).
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDictionary.h"

struct KeyedAssetEntry
{
    int32_t key;
    Ref<RederEngine::Object> value;
};
REDER_VALUE_TYPE(KeyedAssetEntry);

class KeyedAssetTable final : public RederEngine::ScriptableObject
{
    REDER_CLASS(KeyedAssetTable, RederEngine::ScriptableObject);
    using Lookup = System::Collections::Generic::Dictionary<int32_t, RederEngine::Object>;

    void ctor();
    // Engine message.
    void OnEnable() { Rebuild(); }
    // A later entry of the same key wins; a missing list leaves the table empty.
    void Rebuild();
    // Reflects the entries as of the last rebuild.
    bool TryGetValue(int32_t key, Ref<RederEngine::Object>& value);

    Ref<System::Array<KeyedAssetEntry>> entries;

private:
    Ref<Lookup> lookup;
};
