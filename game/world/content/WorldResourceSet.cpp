#include "game/world/content/WorldResourceSet.h"
#include "game/world/content/PictureTable.h"

#include "api/core/Debug.h"
#include "api/core/Sprite.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/localisation/Localisation.h"
#include "game/framework/utils/ScreenFiles.h"
#include "game/world/content/ResourceSelector.h"
#include "game/world/content/BundleRequest.h"

void WorldResourceSet::ctor()
{
    languageEntries = System::Array<LanguageSourceEntry>::New(0);
    nameEntries = System::Array<NameTextEntry>::New(0);
    suffix = Str(kDefaultSuffix);
}

void WorldResourceSet::OnEnable()
{
    languageLookup = New<System::Collections::Generic::Dictionary<int32_t, LanguageSourceEntry>>();
    for (int32_t i = 0; languageEntries.Get() && i < languageEntries->get_Length(); ++i)
        if ((*languageEntries)[i].Get() != nullptr)
            languageLookup->set_Item((*languageEntries)[i]->language, (*languageEntries)[i]);
    nameLookup = nullptr;
    if (skipNames)
        return;
    nameLookup = New<System::Collections::Generic::Dictionary<System::String, NameTextEntry>>();
    for (int32_t i = 0; nameEntries.Get() && i < nameEntries->get_Length(); ++i)
    {
        Ref<NameTextEntry> entry = (*nameEntries)[i];
        if (entry.Get() == nullptr || entry->name.Get() == nullptr || entry->text.Get() == nullptr || entry->text->get_Length() == 0)
            continue;
        if (nameLookup->ContainsKey(entry->name))
        {
            // One repeated name must not leave the rest of the table unread.
            RederEngine::Debug::LogError(System::String::Concat(Str("WorldResourceSet: the name "), entry->name, Str(" is listed twice; the first is kept.")));
            continue;
        }
        nameLookup->Add(entry->name, entry);
    }
}

Ref<System::String> WorldResourceSet::CompanionName(const Ref<System::String>& name, const Ref<System::String>& suffix)
{
    const int32_t at = name->LastIndexOf(kSeparator[0]);
    const Ref<System::String> base = at < 0 ? name : name->Substring(0, at);
    return System::String::Concat(base, Str(kSeparator), suffix);
}

Ref<FileRequest> WorldResourceSet::LoadCompanion(const Ref<System::String>& name, const Ref<System::ActionOf<System::String>>& callback, Ref<System::String>& text)
{
    if (languageLookup.Get() == nullptr)
        OnEnable();
    text = nullptr;
    if (!skipNames && nameLookup.Get() != nullptr)
    {
        Ref<NameTextEntry> entry;
        if (nameLookup->TryGetValue(name, entry))
            text = entry->text;
    }
    Ref<LanguageSourceEntry> language;
    const Ref<System::String> companion = CompanionName(name, suffix);
    if (!languageLookup->TryGetValue(Localisation::get_Instance()->get_CurrentLanguage(), language) || language->source.Get() == nullptr ||
        !ScreenFiles::IsPlainName(companion))
    {
        callback->Invoke(nullptr);
        return nullptr;
    }
    return language->source->Load(companion, callback, nullptr, 1.0f);
}

REDER_CLASS_BEGIN(NameTextEntry, "", "NameTextEntry")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(name);
    REDER_FIELD(text);
REDER_CLASS_END()

REDER_CLASS_BEGIN(WorldResourceSet, "", "WorldResourceSet")
    REDER_FIELD(languageEntries);
    REDER_FIELD(nameEntries);
    REDER_FIELD(skipNames);
    REDER_FIELD(suffix);
    REDER_FIELD(levelSource);
    REDER_FIELD_ACCESS(languageLookup, kFieldPrivate);
    REDER_FIELD_ACCESS(nameLookup, kFieldPrivate);
    REDER_METHOD(OnEnable);
    REDER_METHOD(LoadCompanion);
    REDER_METHOD(CompanionName);
    REDER_METHOD(get_LevelSource);
REDER_CLASS_END()
