// Settings that vary by platform, and the integer-keyed table they use.
#pragma once
#include "api/core/ISerializationCallbackReceiver.h"
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDictionary.h"

// One variant of a setting, for the platform index it carries.
class PlatformVariantEntry final : public System::Object
{
    REDER_CLASS(PlatformVariantEntry, System::Object);
    int32_t platformIndex;
    Ref<System::Object> value;
};

// PlatformVariant: picks the variant for the selected platform index, else its default entry.
class PlatformVariant final : public RederEngine::ScriptableObject
{
    REDER_CLASS(PlatformVariant, RederEngine::ScriptableObject);
    static constexpr const char* kAssetName = "PlatformVariant";
    struct Statics
    {
        Ref<PlatformVariant> instance;
    };
    static Ref<PlatformVariant> get_Instance();
    // For the index PlatformSelection selected.
    void Select();
    void SelectFor(int32_t platformIndex);
    Ref<PlatformVariantEntry> get_Selected() { return selected; }

    Ref<PlatformVariantEntry> defaultEntry;
    Ref<System::Array<PlatformVariantEntry>> variants;
    Ref<PlatformVariantEntry> selected;
};

// One keyed entry of an IntKeyedTable.
struct IntKeyedEntry
{
    int32_t key;
    Ref<System::Array<System::Object>> value;
    // The same key with a copy of the value array.
    IntKeyedEntry Copy() const;
};
REDER_VALUE_TYPE(IntKeyedEntry);

// IntKeyedTable: serialised integer-keyed entries turned into a lookup table after loading (a later
// entry with the same key wins).
class IntKeyedTable final : public RederEngine::ScriptableObject, public RederEngine::ISerializationCallbackReceiver
{
    REDER_CLASS(IntKeyedTable, RederEngine::ScriptableObject);
    void ctor();
    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override;
    bool TryGetValue(int32_t key, Ref<System::Array<System::Object>>& value);

    Ref<System::Array<IntKeyedEntry>> entries;
    Ref<System::Collections::Generic::Dictionary<int32_t, System::Array<System::Object>>> lookup;
};
