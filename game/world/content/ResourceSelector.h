// ResourceSelector: the configuration asset that answers, for a resource name (levels, sound
// banks, videos), where its file lives (the streaming-assets folder, the content server or
// on-demand resources, chosen per platform), how far it has arrived, and that fetches it and hands
// its local path to a callback. ResourceSelectorPlatform picks one configuration per platform.
// Requests and their results live in the content loader, keyed by the entry's full name.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/world/content/KindOverride.h"

class FileRequest;

class KindOverrideList final : public System::Object
{
    REDER_CLASS(KindOverrideList, System::Object);
    Ref<System::Array<KindOverride>> items;
};

class ResourceEntry final : public System::Object
{
    REDER_CLASS(ResourceEntry, System::Object);
    static Ref<ResourceEntry> Make(const char* name, const char* variant, int32_t kind);
    Ref<System::String> name;
    Ref<System::String> variant;
    Ref<System::String> fileName;
    int32_t unusedValue;
    int32_t kind;
    Ref<KindOverrideList> kindOverrides;
    int32_t resolvedKind;
};

class ResourceEntryList final : public System::Object
{
    REDER_CLASS(ResourceEntryList, System::Object);
    void ctor() { items = New<System::Collections::Generic::List<ResourceEntry>>(); }
    Ref<System::Collections::Generic::List<ResourceEntry>> items;
};

class ResourceSelector final : public RederEngine::ScriptableObject
{
    REDER_CLASS(ResourceSelector, RederEngine::ScriptableObject);
    using PathCallback = System::ActionOf<System::String>;
    // Local files are under streaming-assets + "/" + kLocalPrefix + folder + "/" + full name.
    static constexpr const char* kLocalPrefix = "";

    void ctor();
    static Ref<ResourceSelector> Create();
    // Resolves the kinds for the current platform and rebuilds the lookup.
    void OnEnable();
    void ResolveKinds(int32_t platform);
    // A name that is already present raises the dictionary's duplicate-key error.
    void Rebuild();
    static int32_t SelectKind(int32_t fallback, const Ref<KindOverrideList>& overrides, int32_t platform);
    // name, or name + the loader's version separator + variant.
    static Ref<System::String> FullName(const Ref<ResourceEntry>& entry);
    bool Contains(const Ref<System::String>& name) { return lookup->ContainsKey(name); }
    bool IsAvailable(const Ref<System::String>& name);
    // Kinds 1 and 4 and unlisted names answer at once; 2 and 3 fetch; 5 never answers. The
    // answer is the fetch's load handle, none for the kinds that fetch nothing.
    Ref<FileRequest> Load(const Ref<System::String>& name, const Ref<PathCallback>& onLoaded, const Ref<System::ActionOf<float>>& onProgress, float priority);
    Ref<FileRequest> Load(Ref<System::String> name, Ref<PathCallback> onLoaded) { return Load(name, onLoaded, nullptr, 1.0f); }
    Ref<System::String> GetError(const Ref<System::String>& name);
    bool IsLocal(const Ref<System::String>& name);
    void SetPriority(const Ref<System::String>& name, float priority);
    float GetProgress(const Ref<System::String>& name);

    Ref<System::String> folder;
    Ref<ResourceEntryList> entries;
    bool unusedFlag;
    int32_t defaultKind;
    Ref<KindOverrideList> defaultKindOverrides;
    int32_t resolvedDefaultKind;
    Ref<System::Collections::Generic::Dictionary<System::String, ResourceEntry>> lookup;
    // The bank that plays beside this source's videos; empty for none.
    Ref<System::String> soundBank;

private:
    Ref<ResourceEntry> Find(const Ref<System::String>& name);
};
