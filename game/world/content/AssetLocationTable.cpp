#include "game/world/content/AssetLocationTable.h"

#include "game/services/platform/PlatformSelection.h"

void AssetLocationTable::ctor()
{
    RederEngine::ScriptableObject::ctor();
    defaultCode = 1;
    entries = System::Array<AssetLocationEntry>::New(0);
}

void AssetLocationTable::Add(const Ref<System::String>& key, int32_t code)
{
    Ref<AssetLocationEntry> entry = New<AssetLocationEntry>();
    entry->key = key;
    entry->code = code;
    entry->resolvedCode = code;
    Ref<System::Array<AssetLocationEntry>> grown = System::Array<AssetLocationEntry>::New(entries->get_Length() + 1);
    for (int32_t i = 0; i < entries->get_Length(); ++i)
        (*grown)[i] = (*entries)[i];
    (*grown)[entries->get_Length()] = entry;
    entries = grown;
    index = nullptr;
}

int32_t AssetLocationTable::GetLocation(const Ref<System::String>& key)
{
    if (!index)
        RebuildIndex();
    Ref<AssetLocationEntry> entry;
    return key && index->TryGetValue(key, entry) ? entry->resolvedCode : kUnavailable;
}

void AssetLocationTable::Rebuild()
{
    ResolveFor(PlatformSelection::PlatformCode());
    RebuildIndex();
}

void AssetLocationTable::ResolveFor(int32_t platform)
{
    resolvedDefault = ResourceSelector::SelectKind(defaultCode, defaultPlatformCodes, platform);
    for (const Ref<AssetLocationEntry>& entry : *entries)
    {
        const int32_t code = ResourceSelector::SelectKind(entry->code, entry->platformCodes, platform);
        entry->resolvedCode = code == 0 ? resolvedDefault : code;
    }
}

void AssetLocationTable::RebuildIndex()
{
    index = New<Index>();
    for (const Ref<AssetLocationEntry>& entry : *entries)
        index->Add(entry->key, entry);
}

REDER_CLASS_BEGIN(AssetLocationEntry, "", "AssetLocationEntry")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(key);
    REDER_FIELD(code);
    REDER_FIELD(platformCodes);
    REDER_FIELD_ACCESS(resolvedCode, kFieldPublic | kFieldNotSerialized);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(AssetLocationTable, "", "AssetLocationTable")
    REDER_FIELD(defaultCode);
    REDER_FIELD(defaultPlatformCodes);
    REDER_FIELD_ACCESS(resolvedDefault, kFieldPublic | kFieldNotSerialized);
    REDER_FIELD(entries);
    REDER_FIELD_ACCESS(index, kFieldPrivate | kFieldNotSerialized);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnEnable);
    REDER_METHOD(Add);
    REDER_METHOD(GetLocation);
    REDER_METHOD(get_Count);
    REDER_METHOD(LocationAt);
    REDER_METHOD(Rebuild);
    REDER_METHOD(ResolveFor);
    REDER_METHOD(RebuildIndex);
REDER_CLASS_END()
