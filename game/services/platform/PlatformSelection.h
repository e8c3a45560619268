// PlatformSelection: the asset that maps the engine's run-time platform to one of the game's
// platform indices (an override, else the first matching mapping, else the default); other assets
// pick their entry for that index. Loaded by name on first use, when it selects the index for the
// running platform.
#pragma once
#include "api/core/ISerializationCallbackReceiver.h"
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "game/framework/containers/SlotList.h"

// One known platform of the selection.
class PlatformEntry final : public System::Object
{
    REDER_CLASS(PlatformEntry, System::Object);
    Ref<System::String> get_Name() { return name; }

    Ref<System::String> name;
};

class PlatformEntryList final : public SlotList<PlatformEntry>
{
    REDER_CLASS(PlatformEntryList, SlotList<PlatformEntry>);
};

struct PlatformMapping
{
    int32_t runtimePlatform;
    int32_t platformIndex;
};
REDER_VALUE_TYPE(PlatformMapping);

class PlatformSelection final : public RederEngine::ScriptableObject
{
    REDER_CLASS(PlatformSelection, RederEngine::ScriptableObject);

    static constexpr const char* kAssetName = "PlatformSelection";

    struct Statics
    {
        Ref<PlatformSelection> instance;
    };

    // Null when the asset is missing; a freshly loaded asset has selected its index.
    static Ref<PlatformSelection> get_Instance();
    // The platform code; 0 when there is no selection asset.
    static int32_t PlatformCode();

    void ctor();
    // The index for the running platform, stored as the selected one.
    int32_t Select();
    int32_t Resolve(int32_t runtimePlatform);
    Ref<PlatformEntry> get_SelectedEntry();
    // True when the override names no occupied slot.
    bool get_OverrideMissing();
    int32_t get_SelectedIndex() { return SelectedIndex; }
    Ref<PlatformEntryList> get_Entries() { return entries; }
    int32_t get_OverrideIndex() { return overrideIndex; }
    void set_OverrideIndex(int32_t value) { overrideIndex = value; }

    int32_t overrideIndex;
    Ref<PlatformEntryList> entries;
    int32_t SelectedIndex;
    Ref<System::Array<PlatformMapping>> mappings;
    int32_t defaultIndex;
};
