// Localisation: the game's texts in every shipped language, one asset loaded by name on first
// use. The current language is the device's when shipped, else the configured default, and can be
// switched at run time. The tables are run-time caches built on first use.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/SystemLanguage.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedInterfaces.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/framework/containers/TypedEnumerator.h"
#include "game/framework/localisation/LocalisationEntry.h"

class Localisation;

class LocalisationLanguage final : public System::Object
{
    REDER_CLASS(LocalisationLanguage, System::Object);

    // KeyNotFoundException for a key the language lacks.
    Ref<System::String> GetText(Ref<System::String> key);
    // False with a null text for a null or missing key.
    bool TryGetText(Ref<System::String> key, Ref<System::String>& result);
    // The RederEngine.SystemLanguage name ("English" for 10).
    Ref<System::String> get_Name();
    void ClearTable() { textTable = nullptr; }

    int32_t language;
    bool noWordWrap;
    // Authored; a language made at run time has none.
    Ref<System::Collections::Generic::List<LocalisationEntry>> entries;
    Ref<System::Collections::Generic::Dictionary<System::String, System::String>> textTable;

private:
    Ref<System::Collections::Generic::Dictionary<System::String, System::String>> Table();
};

// Walks the languages' numbers in list order, reading the list anew on every step; once it has
// run past the end it stays finished. Reset is not supported.
class LanguageEnumerator final : public System::Object, public TypedEnumerator<LanguageEnumerator>
{
    REDER_CLASS(LanguageEnumerator, System::Object);
    static constexpr int32_t kNotStarted = 0;
    static constexpr int32_t kOnElement = 1;
    static constexpr int32_t kFinished = -1;
    bool MoveNext() override;
    RederEngine::SystemLanguage get_Current() const { return current; }
    // The untyped Current: the language boxed as a RederEngine.SystemLanguage.
    Ref<System::Object> BoxCurrent();
    void Reset() override;

    int32_t state;
    RederEngine::SystemLanguage current;
    Ref<Localisation> owner;
    int32_t index;
};

// The languages' numbers, evaluated as they are walked; each enumeration starts again.
class LanguageIdSequence final : public System::Object
{
    REDER_CLASS(LanguageIdSequence, System::Object);
    Ref<LanguageEnumerator> GetEnumerator();
    Ref<Localisation> owner;
};

class Localisation final : public RederEngine::ScriptableObject
{
    REDER_CLASS(Localisation, RederEngine::ScriptableObject);

    static constexpr const char* kAssetName = "Localisation";
    // What look-ups answer while there is no language to look in.
    static constexpr const char* kMissingText = "#MISSING#";
    static constexpr int32_t kEnglish = 10;

    struct Statics
    {
        Ref<Localisation> instance;
    };

    void ctor();
    static Ref<Localisation> get_Instance();

    Ref<System::String> Lookup(Ref<System::String> key);
    bool TryLookup(Ref<System::String> key, Ref<System::String>& text);
    Ref<System::String> LookupOr(Ref<System::String> key, Ref<System::String> fallback);
    // Chosen on first use and kept until SetLanguage: the system language, else the default
    // (KeyNotFoundException when neither is shipped). Null without a language list.
    Ref<LocalisationLanguage> get_Current();
    int32_t get_CurrentLanguage() { return get_Current()->language; }
    bool get_WrapsWords() { return !get_Current()->noWordWrap; }
    bool SetLanguage(int32_t language);
    Ref<System::Collections::Generic::List<LocalisationLanguage>> get_Languages() { return languages; }
    Ref<LocalisationLanguage> GetLanguageAt(int32_t index) { return (*languages)[index]; }
    Ref<LanguageIdSequence> get_LanguageIds();

    // Authoring; each drops the language table so that it is rebuilt on next use.
    Ref<LocalisationLanguage> AddLanguage();
    void RemoveLanguageAt(int32_t index);
    void ClearTable() { languageTable = nullptr; }

    int32_t defaultLanguage;
    Ref<System::Collections::Generic::List<LocalisationLanguage>> languages;
    Ref<System::Collections::Generic::Dictionary<int32_t, LocalisationLanguage>> languageTable;
    Ref<LocalisationLanguage> current;
    Ref<System::String> fallbackText;

private:
    Ref<System::Collections::Generic::Dictionary<int32_t, LocalisationLanguage>> Table();
};
