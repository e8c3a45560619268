#include "game/world/content/ResourceSelector.h"
#include "api/core/ScriptAttributes.h"

#include "api/core/Application.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/content/ContentLoader.h"
#include "game/services/platform/PlatformSelection.h"

using System::String;

Ref<ResourceEntry> ResourceEntry::Make(const char* name, const char* variant, int32_t kind)
{
    Ref<ResourceEntry> entry = New<ResourceEntry>();
    entry->name = Str(name);
    entry->variant = Str(variant);
    entry->kind = kind;
    return entry;
}

void ResourceSelector::ctor()
{
    RederEngine::ScriptableObject::ctor();
    folder = Str("Resources");
    entries = New<ResourceEntryList>();
    unusedFlag = true;
    defaultKind = 1;
    lookup = New<System::Collections::Generic::Dictionary<String, ResourceEntry>>();
}

Ref<ResourceSelector> ResourceSelector::Create()
{
    return Cast<ResourceSelector>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<ResourceSelector>()));
}

void ResourceSelector::OnEnable()
{
    ResolveKinds(PlatformSelection::PlatformCode());
    Rebuild();
}

int32_t ResourceSelector::SelectKind(int32_t fallback, const Ref<KindOverrideList>& overrides, int32_t platform)
{
    if (overrides.Get() == nullptr || overrides->items.Get() == nullptr)
        return fallback;
    for (int32_t i = 0; i < overrides->items->get_Length(); ++i)
        if ((*overrides->items)[i]->platform == platform)
            return (*overrides->items)[i]->kind;
    return fallback;
}

void ResourceSelector::ResolveKinds(int32_t platform)
{
    resolvedDefaultKind = SelectKind(defaultKind, defaultKindOverrides, platform);
    for (int32_t i = 0; i < entries->items->get_Count(); ++i)
    {
        Ref<ResourceEntry> entry = (*entries->items)[i];
        const int32_t kind = SelectKind(entry->kind, entry->kindOverrides, platform);
        entry->resolvedKind = kind == 0 ? resolvedDefaultKind : kind;
    }
}

void ResourceSelector::Rebuild()
{
    lookup->Clear();
    for (int32_t i = 0; i < entries->items->get_Count(); ++i)
    {
        Ref<ResourceEntry> entry = (*entries->items)[i];
        lookup->Add(entry->name, entry);
        if (entry->variant.Get() != nullptr && entry->variant->get_Length() > 0)
            lookup->Add(FullName(entry), entry);
    }
}

Ref<String> ResourceSelector::FullName(const Ref<ResourceEntry>& entry)
{
    if (entry->variant.Get() == nullptr || entry->variant->get_Length() == 0)
        return entry->name;
    return String::Concat(entry->name, Str(ContentLoader::kVersionSeparator), entry->variant);
}

Ref<ResourceEntry> ResourceSelector::Find(const Ref<String>& name)
{
    Ref<ResourceEntry> entry;
    if (name.Get() != nullptr)
        lookup->TryGetValue(name, entry);
    return entry;
}

bool ResourceSelector::IsAvailable(const Ref<String>& name)
{
    Ref<ResourceEntry> entry = Find(name);
    if (entry.Get() == nullptr)
        return false;
    switch (entry->resolvedKind)
    {
        case 1:
        case 4: return true;
        case 5: return false;
        default: return ContentLoader::get_Instance()->IsFileReady(FullName(entry));
    }
}

Ref<FileRequest> ResourceSelector::Load(const Ref<String>& name, const Ref<PathCallback>& onLoaded, const Ref<System::ActionOf<float>>& onProgress, float priority)
{
    Ref<ResourceEntry> entry = Find(name);
    if (entry.Get() == nullptr)
    {
        onLoaded->Invoke(nullptr);
        return nullptr;
    }
    Ref<String> full = FullName(entry);
    switch (entry->resolvedKind)
    {
        case 1:
            onLoaded->Invoke(String::Concat(String::Concat(RederEngine::Application::get_streamingAssetsPath(), Str("/"), Str(kLocalPrefix)),
                                            String::Concat(folder, Str("/"), full)));
            break;
        case 2: return ContentLoader::get_Instance()->FetchFile(full, onLoaded, false, onProgress, priority);
        case 3: return ContentLoader::get_Instance()->FetchFile(full, onLoaded, true, onProgress, priority);
        case 4: onLoaded->Invoke(nullptr); break;
        default: break;
    }
    return nullptr;
}

Ref<String> ResourceSelector::GetError(const Ref<String>& name)
{
    Ref<ResourceEntry> entry = Find(name);
    if (entry.Get() == nullptr || (entry->resolvedKind != 2 && entry->resolvedKind != 3))
        return nullptr;
    return ContentLoader::get_Instance()->GetFileError(FullName(entry));
}

bool ResourceSelector::IsLocal(const Ref<String>& name)
{
    Ref<ResourceEntry> entry = Find(name);
    return entry.Get() != nullptr && entry->resolvedKind == 1;
}

void ResourceSelector::SetPriority(const Ref<String>& name, float priority)
{
    Ref<ResourceEntry> entry = Find(name);
    if (entry.Get() != nullptr && (entry->resolvedKind == 2 || entry->resolvedKind == 3))
        ContentLoader::get_Instance()->SetFilePriority(FullName(entry), priority);
}

float ResourceSelector::GetProgress(const Ref<String>& name)
{
    Ref<ResourceEntry> entry = Find(name);
    if (entry.Get() == nullptr)
        return 0.0f;
    switch (entry->resolvedKind)
    {
        case 1:
        case 4: return 1.0f;
        case 2:
        case 3: return ContentLoader::get_Instance()->GetFileProgress(FullName(entry));
        default: return 0.0f;
    }
}

REDER_CLASS_BEGIN(KindOverrideList, "", "KindOverrideList")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(items);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ResourceEntry, "", "ResourceEntry")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(name);
    REDER_FIELD(variant);
    REDER_FIELD(fileName);
    REDER_FIELD(unusedValue);
    REDER_FIELD(kind);
    REDER_FIELD(kindOverrides);
    REDER_FIELD_ACCESS(resolvedKind, kFieldPrivate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ResourceEntryList, "", "ResourceEntryList")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(items);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(ResourceSelector, "", "ResourceSelector")
    d.template Attribute<RederEngine::CreateAssetMenuAttribute>("ZinTra/Resource Selector/Configuration");
    REDER_FIELD(folder);
    REDER_FIELD(entries);
    REDER_FIELD(unusedFlag);
    REDER_FIELD(defaultKind);
    REDER_FIELD(defaultKindOverrides);
    REDER_FIELD_ACCESS(resolvedDefaultKind, kFieldPrivate);
    REDER_FIELD_ACCESS(lookup, kFieldPrivate);
    REDER_FIELD(soundBank);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnEnable);
    REDER_METHOD(ResolveKinds);
    REDER_METHOD(Rebuild);
    REDER_METHOD(SelectKind);
    REDER_METHOD(FullName);
    REDER_METHOD(Contains);
    REDER_METHOD(IsAvailable);
    REDER_METHOD_SIGNATURE(Load, Ref<FileRequest>(const Ref<String>&, const Ref<ResourceSelector::PathCallback>&, const Ref<System::ActionOf<float>>&, float));
    REDER_METHOD(GetError);
    REDER_METHOD(IsLocal);
    REDER_METHOD(SetPriority);
    REDER_METHOD(GetProgress);
REDER_CLASS_END()
