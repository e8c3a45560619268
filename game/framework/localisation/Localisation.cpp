#include "game/framework/localisation/Localisation.h"
#include "game/framework/localisation/LocalisationEntry.h"

#include "api/core/Application.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/framework/utils/GameUtils.h"

namespace
{
// RederEngine.SystemLanguage's names by value.
constexpr const char* kLocalisationLanguageNames[] = {
    "Afrikaans", "Arabic",   "Basque",   "Belarusian", "Bulgarian",  "Catalan",    "Chinese",           "Czech",              "Danish",
    "Dutch",     "English",  "Estonian", "Faroese",    "Finnish",    "French",     "German",            "Greek",              "Hebrew",
    "Hungarian", "Icelandic", "Indonesian", "Italian", "Japanese",   "Korean",     "Latvian",           "Lithuanian",         "Norwegian",
    "Polish",    "Portuguese", "Romanian", "Russian",  "SerboCroatian", "Slovak",  "Slovenian",         "Spanish",            "Swedish",
    "Thai",      "Turkish",  "Ukrainian", "Vietnamese", "ChineseSimplified", "ChineseTraditional", "Unknown"};
} // namespace

Ref<System::Collections::Generic::Dictionary<System::String, System::String>> LocalisationLanguage::Table()
{
    if (textTable.Get() != nullptr)
        return textTable;
    using TextTable = System::Collections::Generic::Dictionary<System::String, System::String>;
    if (entries.Get() == nullptr)
        return textTable = New<TextTable>();
    textTable = New<TextTable>(entries->get_Count());
    for (int32_t i = 0; i < entries->get_Count(); ++i)
        textTable->set_Item((*entries)[i]->key, (*entries)[i]->text); // a repeated key keeps the later text
    return textTable;
}

Ref<System::String> LocalisationLanguage::GetText(Ref<System::String> key)
{
    return Table()->get_Item(key);
}

bool LocalisationLanguage::TryGetText(Ref<System::String> key, Ref<System::String>& result)
{
    result = nullptr;
    if (key.Get() == nullptr)
        return false;
    return Table()->TryGetValue(key, result);
}

Ref<System::String> LocalisationLanguage::get_Name()
{
    if (language >= 0 && language < static_cast<int32_t>(std::size(kLocalisationLanguageNames)))
        return Str(kLocalisationLanguageNames[language]);
    return System::Int32{language}.ToString();
}

bool LanguageEnumerator::MoveNext()
{
    if (state == kNotStarted)
        index = 0;
    else if (state == kOnElement)
        ++index;
    else
        return false;
    state = kFinished;
    const int32_t count = owner->languages.Get() != nullptr ? owner->languages->get_Count() : 0;
    if (index >= count)
        return false;
    current = static_cast<RederEngine::SystemLanguage>((*owner->languages)[index]->language);
    state = kOnElement;
    return true;
}

Ref<System::Object> LanguageEnumerator::BoxCurrent()
{
    return Box(current);
}

void LanguageEnumerator::Reset()
{
    ThrowNew<System::NotSupportedException>(Str("The language sequence cannot be reset."));
}

void Localisation::ctor()
{
    ScriptableObject::ctor();
    defaultLanguage = kEnglish;
    fallbackText = Str(kMissingText);
}

Ref<Localisation> Localisation::get_Instance()
{
    Statics& statics = StaticsOf<Localisation>();
    if (!statics.instance)
        statics.instance = GameUtils::LoadAssetByName<Localisation>(Str(kAssetName));
    return statics.instance;
}

Ref<System::Collections::Generic::Dictionary<int32_t, LocalisationLanguage>> Localisation::Table()
{
    if (languageTable.Get() != nullptr || languages.Get() == nullptr)
        return languageTable;
    languageTable = New<System::Collections::Generic::Dictionary<int32_t, LocalisationLanguage>>(languages->get_Count());
    for (int32_t i = 0; i < languages->get_Count(); ++i)
        languageTable->set_Item((*languages)[i]->language, (*languages)[i]);
    return languageTable;
}

Ref<LocalisationLanguage> Localisation::get_Current()
{
    if (current.Get() != nullptr)
        return current;
    Ref<System::Collections::Generic::Dictionary<int32_t, LocalisationLanguage>> table = Table();
    if (table.Get() == nullptr)
        return nullptr;
    Ref<LocalisationLanguage> chosen;
    if (!table->TryGetValue(RederEngine::Application::get_systemLanguage(), chosen))
        chosen = table->get_Item(defaultLanguage);
    return current = chosen;
}

Ref<System::String> Localisation::Lookup(Ref<System::String> key)
{
    Ref<LocalisationLanguage> language = get_Current();
    return language.Get() ? language->GetText(key) : Str(kMissingText);
}

bool Localisation::TryLookup(Ref<System::String> key, Ref<System::String>& text)
{
    Ref<LocalisationLanguage> language = get_Current();
    if (language.Get() == nullptr)
    {
        text = Str(kMissingText);
        return false;
    }
    return language->TryGetText(key, text);
}

Ref<System::String> Localisation::LookupOr(Ref<System::String> key, Ref<System::String> fallback)
{
    Ref<System::String> text;
    return TryLookup(key, text) ? text : fallback;
}

bool Localisation::SetLanguage(int32_t language)
{
    Ref<LocalisationLanguage> found;
    Ref<System::Collections::Generic::Dictionary<int32_t, LocalisationLanguage>> table = Table();
    if (table.Get() == nullptr || !table->TryGetValue(language, found))
        return false;
    current = found;
    return true;
}

Ref<LanguageEnumerator> LanguageIdSequence::GetEnumerator()
{
    Ref<LanguageEnumerator> walk = New<LanguageEnumerator>();
    walk->owner = owner;
    walk->state = LanguageEnumerator::kNotStarted;
    return walk;
}

Ref<LanguageIdSequence> Localisation::get_LanguageIds()
{
    Ref<LanguageIdSequence> ids = New<LanguageIdSequence>();
    ids->owner = this;
    return ids;
}

Ref<LocalisationLanguage> Localisation::AddLanguage()
{
    if (languages.Get() == nullptr)
        languages = New<System::Collections::Generic::List<LocalisationLanguage>>();
    Ref<LocalisationLanguage> language = New<LocalisationLanguage>();
    languages->Add(language);
    ClearTable();
    return language;
}

void Localisation::RemoveLanguageAt(int32_t index)
{
    languages->RemoveAt(index);
    ClearTable();
}

REDER_CLASS_BEGIN(LocalisationLanguage, "", "LocalisationLanguage")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(language);
    REDER_FIELD(noWordWrap);
    REDER_FIELD(entries);
    REDER_FIELD_ACCESS(textTable, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetText);
    REDER_METHOD(TryGetText).Out(1);
    REDER_METHOD(get_Name);
    REDER_METHOD(ClearTable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LanguageEnumerator, "", "LanguageEnumerator")
    REDER_IMPLEMENTS(System::Collections::IEnumerator);
    REDER_FIELD_ACCESS(state, kFieldPrivate);
    REDER_FIELD_ACCESS(current, kFieldPrivate);
    REDER_FIELD_ACCESS(owner, kFieldPrivate);
    REDER_FIELD_ACCESS(index, kFieldPrivate);
    REDER_METHOD(get_Current);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LanguageIdSequence, "", "LanguageIdSequence")
    REDER_FIELD_ACCESS(owner, kFieldPrivate);
    REDER_METHOD(GetEnumerator);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Localisation, "", "Localisation")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD(defaultLanguage);
    REDER_FIELD(languages);
    REDER_FIELD_ACCESS(languageTable, kFieldPrivate);
    REDER_FIELD_ACCESS(current, kFieldPrivate);
    REDER_FIELD(fallbackText);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Instance);
    REDER_METHOD(Lookup);
    REDER_METHOD(TryLookup).Out(1);
    REDER_METHOD(LookupOr);
    REDER_METHOD(get_Current);
    REDER_METHOD(get_CurrentLanguage);
    REDER_METHOD(get_WrapsWords);
    REDER_METHOD(SetLanguage);
    REDER_METHOD(get_Languages);
    REDER_METHOD(GetLanguageAt);
    REDER_METHOD(get_LanguageIds);
    REDER_METHOD(AddLanguage);
    REDER_METHOD(RemoveLanguageAt);
    REDER_METHOD(ClearTable);
REDER_CLASS_END()
