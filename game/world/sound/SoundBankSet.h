// SoundBankSet: sound banks by name, some tied to a named resource that carries their file package,
// and the banks of each range of level addresses (a bucket starts at each key). Entering a level
// loads its bucket's banks, leaving unloads them; each resource is requested once, and each
// package's folder (or the link folder that holds links to the packages) becomes a kit base path
// once.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedHashSet.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/session/levels/IWorldContent.h"

class LevelAddress;
class ResourceSelector;
class ResourceSelectorPlatform;
class SoundBankSet;

class SoundBankEntry final : public System::Object
{
    REDER_CLASS(SoundBankEntry, System::Object);
    bool HasResource() { return resourceName && resourceName->get_Length() > 0; }
    void Load(Ref<SoundBankSet> set, Ref<ResourceSelector> selector);
    // The bank only: resources and packages stay.
    void Unload();

    Ref<System::String> name;
    Ref<System::String> resourceName;
};

class SoundBankBucket final : public System::Object
{
    REDER_CLASS(SoundBankBucket, System::Object);
    Ref<System::Array<int32_t>> positions; // into the set's entries
};

class SoundBankSet final : public RederEngine::ScriptableObject, public IWorldContent
{
    REDER_CLASS(SoundBankSet, RederEngine::ScriptableObject);
    void ctor();
    void OnEnable() { BuildLookup(); }
    void BuildLookup();
    Ref<ResourceSelector> GetSelector();
    // The level's contents: nothing when both addresses are equal or no selector is set.
    void LoadFor(Ref<LevelAddress> address, Ref<LevelAddress> other) override;
    void UnloadFor(Ref<LevelAddress> address, Ref<LevelAddress> other) override;
    bool IsAvailableFor(Ref<LevelAddress> address) override;
    void Load(Ref<System::String> name);
    void Unload(Ref<System::String> name);
    // A resource's file arrived: link it and load its package.
    void OnPackageResource(Ref<System::String> path);
    void LinkPackageFolder(Ref<System::String> folder, Ref<System::String> fileName, Ref<System::String> path);
    // The bucket of the address: the key equal to it or the last key below it; -1 below the first.
    int32_t BucketOf(Ref<LevelAddress> address);

    // The platform's resource configuration; the set does nothing while it yields no selector.
    Ref<ResourceSelectorPlatform> resources;
    Ref<System::Collections::Generic::List<SoundBankEntry>> entries;
    Ref<System::Collections::Generic::List<SoundBankEntry>> extraEntries;
    Ref<System::Collections::Generic::List<LevelAddress>> keys; // ascending
    Ref<System::Collections::Generic::List<SoundBankBucket>> buckets;
    Ref<System::Collections::Generic::HashSet<System::String>> requestedResources;
    Ref<System::Collections::Generic::HashSet<System::String>> addedFolders;
    Ref<System::String> linkFolder;
    Ref<System::Collections::Generic::Dictionary<System::String, SoundBankEntry>> byName;

private:
    template<class F>
    void ForBucket(Ref<LevelAddress> address, F each);
};
