#include "game/world/sound/SoundBankSet.h"

#include "api/core/Application.h"
#include "api/core/Debug.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/audio/SoundKit.h"
#include "game/session/levels/LevelAddress.h"
#include "game/services/plugins/NativeFileHelper.h"
#include "game/world/content/ResourceSelector.h"
#include "game/world/content/ResourceSelectorPlatform.h"

using System::Collections::Generic::Dictionary;
using System::Collections::Generic::HashSet;
using System::Collections::Generic::List;

namespace
{
const char kLinkSubFolder[] = "/SoundPackages";
const char kLinkSeparator[] = "/";

// A link is made only under a name that is one plain path component.
bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}
} // namespace

void SoundBankEntry::Load(Ref<SoundBankSet> set, Ref<ResourceSelector> selector)
{
    if (HasResource() && set->requestedResources->Add(resourceName))
        selector->Load(resourceName, System::ActionOf<System::String>::Bind(set, &SoundBankSet::OnPackageResource));
    AkBankManager::LoadBank(name);
}

void SoundBankEntry::Unload()
{
    AkBankManager::UnloadBank(name);
}

void SoundBankSet::ctor()
{
    entries = New<List<SoundBankEntry>>();
    extraEntries = New<List<SoundBankEntry>>();
    keys = New<List<LevelAddress>>();
    buckets = New<List<SoundBankBucket>>();
    requestedResources = New<HashSet<System::String>>();
    addedFolders = New<HashSet<System::String>>();
    linkFolder = Str("");
}

void SoundBankSet::BuildLookup()
{
    byName = New<Dictionary<System::String, SoundBankEntry>>();
    for (const Ref<SoundBankEntry>& entry : *extraEntries)
        byName->Add(entry->name, entry);
    for (const Ref<SoundBankEntry>& entry : *entries)
        byName->Add(entry->name, entry);
}

int32_t SoundBankSet::BucketOf(Ref<LevelAddress> address)
{
    int32_t low = 0;
    int32_t high = keys->get_Count() - 1;
    while (low <= high)
    {
        const int32_t middle = low + (high - low) / 2;
        const int32_t order = (*keys)[middle]->CompareTo(address);
        if (order == 0)
            return middle;
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return low - 1;
}

template<class F>
void SoundBankSet::ForBucket(Ref<LevelAddress> address, F each)
{
    const int32_t bucket = BucketOf(address);
    if (bucket < 0)
    {
        RederEngine::Debug::LogWarning(System::String::Concat(Str("No sound banks for a level below the first key: "), address->ToString()));
        return;
    }
    for (int32_t position : *(*buckets)[bucket]->positions)
        if (!each((*entries)[position]))
            return;
}

Ref<ResourceSelector> SoundBankSet::GetSelector()
{
    return RederEngine::Object::OperatorBool(resources) ? resources->get_Selected() : nullptr;
}

void SoundBankSet::LoadFor(Ref<LevelAddress> address, Ref<LevelAddress> other)
{
    const Ref<ResourceSelector> selector = GetSelector();
    if (!selector || LevelAddress::OperatorEquals(address, other))
        return;
    Ref<SoundBankSet> self(this);
    ForBucket(address, [&](const Ref<SoundBankEntry>& entry) {
        entry->Load(self, selector);
        return true;
    });
}

void SoundBankSet::UnloadFor(Ref<LevelAddress> address, Ref<LevelAddress> other)
{
    if (!GetSelector() || LevelAddress::OperatorEquals(address, other))
        return;
    ForBucket(address, [](const Ref<SoundBankEntry>& entry) {
        entry->Unload();
        return true;
    });
}

bool SoundBankSet::IsAvailableFor(Ref<LevelAddress> address)
{
    const Ref<ResourceSelector> selector = GetSelector();
    if (!selector)
        return true;
    bool available = true;
    // A bank without a resource ships with the game: it never makes its level unavailable.
    ForBucket(address, [&](const Ref<SoundBankEntry>& entry) {
        available = !entry->HasResource() || selector->IsAvailable(entry->resourceName);
        return available;
    });
    return available;
}

void SoundBankSet::Load(Ref<System::String> name)
{
    const Ref<ResourceSelector> selector = GetSelector();
    Ref<SoundBankEntry> entry;
    if (selector && byName->TryGetValue(name, entry))
        entry->Load(Ref<SoundBankSet>(this), selector);
}

void SoundBankSet::Unload(Ref<System::String> name)
{
    Ref<SoundBankEntry> entry;
    if (GetSelector() && byName->TryGetValue(name, entry))
        entry->Unload();
}

void SoundBankSet::OnPackageResource(Ref<System::String> path)
{
    if (!path || path->get_Length() == 0)
        return;
    Ref<System::String> folder = System::IO::Path::GetDirectoryName(path);
    Ref<System::String> fileName = System::IO::Path::GetFileName(path);
    if (!IsPlainName(fileName->ToUtf8()))
    {
        RederEngine::Debug::LogError(System::String::Concat(Str("Sound package refused, not a plain file name: "), path));
        return;
    }
    LinkPackageFolder(folder, fileName, path);
    uint32_t packageId = 0;
    const int32_t result = AkSoundEngine::LoadFilePackage(fileName, packageId);
    if (result != AkSoundEngine::kSuccess)
        RederEngine::Debug::Log(System::String::Format(Str("Sound package {0} failed to load: {1}"), fileName, Box(result)));
}

void SoundBankSet::LinkPackageFolder(Ref<System::String> folder, Ref<System::String> fileName, Ref<System::String> path)
{
    if (linkFolder->get_Length() == 0)
    {
        linkFolder = System::String::Concat(NativeFileHelper::PersistentDataPath(), Str(kLinkSubFolder));
        if (System::IO::Directory::Exists(linkFolder))
            NativeFileHelper::ClearDirectory(linkFolder);
        else
            System::IO::Directory::CreateDirectory(linkFolder);
    }
    Ref<System::String> chosen = folder;
    if (NativeFileHelper::CreateSymlink(System::String::Concat(linkFolder, Str(kLinkSeparator), fileName), path))
        chosen = linkFolder;
    if (!addedFolders->Add(chosen))
        return;
    const int32_t result = AkSoundEngine::AddBasePath(chosen);
    NativeFileHelper::Echo(System::String::Format(Str("Sound base path {0}: {1}"), chosen, Box(result)));
}

REDER_CLASS_BEGIN(SoundBankEntry, "", "SoundBankEntry")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(name);
    REDER_FIELD(resourceName);
    REDER_METHOD(HasResource);
    REDER_METHOD(Load);
    REDER_METHOD(Unload);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SoundBankBucket, "", "SoundBankBucket")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(positions);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SoundBankSet, "", "SoundBankSet")
    REDER_IMPLEMENTS(IWorldContent);
    REDER_FIELD(resources);
    REDER_FIELD(entries);
    REDER_FIELD(extraEntries);
    REDER_FIELD(keys);
    REDER_FIELD(buckets);
    REDER_FIELD(requestedResources);
    REDER_FIELD(addedFolders);
    REDER_FIELD(linkFolder);
    REDER_FIELD(byName);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnEnable);
    REDER_METHOD(BuildLookup);
    REDER_METHOD(GetSelector);
    REDER_METHOD(LoadFor);
    REDER_METHOD(UnloadFor);
    REDER_METHOD(IsAvailableFor);
    REDER_METHOD(Load);
    REDER_METHOD(Unload);
    REDER_METHOD(OnPackageResource);
    REDER_METHOD(LinkPackageFolder);
    REDER_METHOD(BucketOf);
REDER_CLASS_END()
